// The browser's command level: one key at a time.
#pragma once

void runKeyLoop();
