// zolint.h -- the viewer and the graphics-file reader and interpreter.
#pragma once

#include <cstdint>

// Viewer driver, options dialogue, opening files.
int     zolfa_main(int argc, char **argv);   // the viewer's main; never returns
int     lgcpst(const char *src, char *dst, int n);
void    lgopz();
int     lgvrfs(const char *text, int pos, uint8_t *flag);
int     lgdtbr(const char *text, int start, int end, double *values, int count);
int     lgdpnu(const char *text, int start, int end);
int     lgdpun(const char *text, int start, int end);
int     lgapre();
int     lg2cti(const uint8_t *p);
int64_t lg4ctl(const uint8_t *p);
void    lgit2c(int n, uint8_t *p);
void    lgli4c(int64_t n, uint8_t *p);

// Block reader, page search, interpreter and record decoders.
void lglegf();
int  lgcar();
// 0 while the command stream goes on; 1 the file has ended at a block
// boundary (where the next page would begin: no more pages, no error); 2 a
// short read or a page cut by the end of the file (error 51 raised). Once it
// is not 0, lgcar returns 0 and every reading loop ends; a full block read
// (after a seek) clears it. Same as lgfile.ended.
int  lgfinf();
void lgdcmp(double *values, int count);
int  lgppag();
int  lgtpag(int n);
int  lgdcom();
int  lgcflg();
void lglepg();
void lgmes();
void lgcnpn(int mode);
void lglmtr();
void lgdfs();
void lglpen();
void lgldrs();
void lgsalf();
void lgswan();
void lgtab(int code);
void lgspm(int code);
