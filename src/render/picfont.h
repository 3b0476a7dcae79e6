// picfont.h -- where the picture writers set a character of alpha text in
// its cell: as xterm draws it in its Tek window of the standard size (750
// pixels across inside its border), its large font of 9 x 15 pixels at the
// left of each 14 x 22 cell, standing on the cell's lower edge; here as
// shares of the cell, whatever the cell's size. The face's letter "M" is
// scaled to the advance and its "H" to the capitals' height (the two
// scales differ: a face is made to fit, not kept in its proportions).
#pragma once

constexpr double RP_TEXT_ADV  = 9 * 1024.0 / 750 / 14;    // advance, of the cell's width (0.878)
constexpr double RP_TEXT_CAP  = 10 * 1024.0 / 750 / 22;   // capitals' height, of its height (0.621)
constexpr double RP_TEXT_BASE = 3 * 1024.0 / 750 / 22;    // baseline above its lower edge (0.186)
