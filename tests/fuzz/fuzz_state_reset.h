// The reset of the program's state that a fuzz target of the store or the browser starts every input from.
#pragma once

// Everything a store or browser run touches back to a program's start, with
// the screen model in full-screen mode as the browser has it (standard output
// drawn into the model, wrap advance 0, the cursor hidden), the picture
// directory settled on fuzzDirectory(), no block limit, no armed file fault,
// and seams that neither sound, wait, nor write to the fuzzer's own output.
// A key wait gets `waitKey`.
void resetForFuzzing(int waitKey = 'n');
