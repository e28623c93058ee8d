// The build at start-up and the rebuild command.
#pragma once

void buildCatalogue();
void rebuildCatalogue();
