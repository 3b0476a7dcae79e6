// api_check.cpp -- the public header and its routine table, compiled as C++.
#include "api_check.c"
