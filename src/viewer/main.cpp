// main.cpp -- the viewer executable: zolfa [graphics-file]
#include "viewer/zolint.h"

int main(int argc, char **argv) { return zolfa_main(argc, argv); }
