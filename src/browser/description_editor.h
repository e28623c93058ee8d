// Typing a new description for the current entry.
#pragma once

void editDescription();
