// gfdev.h -- the graphics-file device: the library's drawing recorded as a
// graphics file of this system (gfdev.cpp), chosen by a name ending in .gf.
#pragma once

#include "core/device.h"
#include "core/outfil.h"

// Opens the file of name into o (lg_out_open: a temporary name beside it,
// renamed at the end; a device written in place) and starts the graphics
// file on it; the device. The device's end completes the file and gives it
// its name (keep), or abandons it. A name that cannot be written ends the
// run here: message 105 with the reason, or message 161 for a pipe, a socket
// or a terminal (the writer positions its stream), status 2, nothing left.
const lg_device *lg_gf_device(lg_outfile *o, const char *name);
