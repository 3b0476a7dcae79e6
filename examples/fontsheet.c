/* fontsheet.c -- every glyph of the data file's stroke font on one page.
**
** A grid of 16 by 16 cells, one per glyph code 0..255, each with its code
** written beside it. Codes 1..31 are drawn as markers (grsim), so the marker
** symbols show centred on their point; codes 32..255 are drawn as text.
**
**   fontsheet [-b]     -b: batch mode, no pause at the end of the page
**
** Without -b the program waits for a key before it starts and after the page
** (the library's page pause). */
#include <stdio.h>
#include <string.h>

#include "zolfa.h"

#define COLS   16
#define ROWS   16
#define LEFT   8.0      /* page margins, mm */
#define TOP    183.0
#define CELL_W 15.0
#define CELL_H 10.8
#define GLYPH_SIZE 0.55 /* mm per font unit: capitals 4.4 mm */
#define LABEL_SIZE 0.2

static void label(double x, double y, double size, const char *text)
{
    grmov(x, y);
    stralf(text, (int)strlen(text), size, 0);
}

int main(int argc, char **argv)
{
    int batch = argc > 1 && strcmp(argv[1], "-b") == 0;
    const int grid[] = {1, -1, 0};
    char buf[16];
    int row, col, code;

    if (inizio() != 0)
        return 1;
    if (batch)
        defbat(1);

    label(LEFT, TOP + 4, 0.45, "ZoLfA stroke font: glyph codes 0 to 255");

    /* the cell grid, dotted, inside a solid frame */
    for (col = 1; col < COLS; ++col) {
        grmov(LEFT + col * CELL_W, TOP);
        grtra(LEFT + col * CELL_W, TOP - ROWS * CELL_H, grid);
    }
    for (row = 1; row < ROWS; ++row) {
        grmov(LEFT, TOP - row * CELL_H);
        grtra(LEFT + COLS * CELL_W, TOP - row * CELL_H, grid);
    }
    grmov(LEFT, TOP);
    grseg(LEFT + COLS * CELL_W, TOP);
    grseg(LEFT + COLS * CELL_W, TOP - ROWS * CELL_H);
    grseg(LEFT, TOP - ROWS * CELL_H);
    grseg(LEFT, TOP);

    for (code = 0; code < 256; ++code) {
        double x = LEFT + (code % COLS) * CELL_W;
        double y = TOP - (code / COLS + 1) * CELL_H;
        snprintf(buf, sizeof buf, "%d", code);
        label(x + 9.0, y + 1.0, LABEL_SIZE, buf);
        if (code == 0)
            continue;
        if (code < 32) {                    /* markers: centred on the point */
            defsim(code, GLYPH_SIZE, 0);
            grsim(x + 4.0, y + 5.5);
        } else {                            /* text: origin on the baseline */
            buf[0] = (char)code;
            buf[1] = 0;
            label(x + 1.5, y + 3.0, GLYPH_SIZE, buf);
        }
    }
    grmov(0, 1);                            /* the pause's prompt goes bottom left */
    fine();
    return 0;
}
