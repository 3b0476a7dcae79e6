// outfil.h -- files written whole or not at all.
// A regular file (or a name not there yet) is written under a private
// temporary name in its directory and renamed onto its name only when all of
// it is written and on the disk: a failure leaves the old file as it was, and
// two writers of one name never see each other's half. A device or a pipe is
// written in place, never removed, truncated or replaced; a symlink is
// followed and its target is the file written. Used by the tools and by the
// library's file outputs; no exceptions, fixed buffers.
//
//   lg_out_open(o, path)  0, or an errno value (nothing made then)
//   lg_out_close(o)       flush, fsync, rename onto exactly the name; 0 or
//                         an errno value (the temporary file gone, the old
//                         file as it was)
//   lg_out_abandon(o)     closes; removes only the temporary file it made
//   lg_out_rename(o, path)  the file being written is to take the name path
//                         instead, what was written kept: 0, or an errno
//                         value (o is then abandoned)
#pragma once

#include <cstddef>
#include <cstdio>

struct lg_outfile {
    FILE *f;              //    0 the stream to write; null when closed
    int   direct;         //    8 1 a device or a pipe, written in place
    char  path[4096];     //   12 the name written (symlinks followed)
    char  tmp[4096];      // 4108 the temporary name beside it; "" when direct
};
static_assert(sizeof(lg_outfile) == 8208 && offsetof(lg_outfile, path) == 12 &&
              offsetof(lg_outfile, tmp) == 4108);

int  lg_out_open(lg_outfile *o, const char *path);
int  lg_out_close(lg_outfile *o);
void lg_out_abandon(lg_outfile *o);
int  lg_out_rename(lg_outfile *o, const char *path);
