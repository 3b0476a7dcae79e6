// output.h -- the library's output device, chosen by defusc or ZOLFA_OUT
// (output.cpp).
#pragma once

// inizio, after the settings kept before it are applied and before its first
// pause: the device of the name defusc kept, else of ZOLFA_OUT, opened and
// bound (the terminal's Tek stream, bound by the start-up door, stays when
// neither names a file). A name that names no device raises its error
// (fatal as the data file has it: nothing drawn, status 2); a file that
// cannot be made ends the run with message 105 and status 2.
void lg_out_choose();
// fine, after the end of the picture: a file device ends and its files take
// their names (a failure: message 105, status 2); the terminal stays.
void lg_out_finish();
// The output as messages name it: the file's name, or "the terminal".
const char *lg_out_shown();
