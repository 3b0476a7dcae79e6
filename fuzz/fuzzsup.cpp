// fuzzsup.cpp -- support of the fuzz targets: start-up, snapshot, exits
// caught, a page to draw. See fuzzsup.h.
#include "fuzzsup.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "api/start.h"
#include "core/genrle.h"
#include "core/zolcmn.h"
#include "tek/tek.h"
#include "core/gfile.h"
#include "viewer/zolint.h"
#include "zolfa-gf.h"

//-----------------------------------------------------------------------------
// [SECTION] Exits
//-----------------------------------------------------------------------------
// The run-time ends the process for fatal errors, a refused data file and
// the dialogue's abort keys. Inside fz_call those exits jump back instead.

namespace {
jmp_buf g_jump;
bool g_catching = false;
int g_status = 0;
}  // namespace

extern "C" [[noreturn]] void __real_exit(int status);

extern "C" [[noreturn]] void __wrap_exit(int status)
{
    if (g_catching) {
        g_catching = false;
        g_status = status;
        longjmp(g_jump, 1);
    }
    __real_exit(status);
}

bool fz_call(void (*fn)(void *), void *arg, int *status)
{
    if (setjmp(g_jump) != 0) {
        if (status)
            *status = g_status;
        return false;
    }
    g_catching = true;
    fn(arg);
    g_catching = false;
    return true;
}

//-----------------------------------------------------------------------------
// [SECTION] Records
//-----------------------------------------------------------------------------
namespace {

struct Snapshot {
    lgbcer_rec er; lgbccs_rec cs; lgbcge_rec ge; lgbc2d_rec d2; lgbcsa_rec sa;
    lgbcsg_rec sg; lgbccf_rec cf; lgbcpn_rec pn; lgbccr_rec cr; lggraf_rec gr;
    lgctek_rec tk; lgbcfi_rec fi; lgfile_rec fl; lgbcbc_rec bc; zolhdr_rec hd;
    lgbcio_rec io;
};
Snapshot g_snap;
FILE *g_open[8];
int g_nopen = 0;

}  // namespace

FILE *fz_open(const void *p, size_t n)
{
    if (n == 0 || g_nopen == (int)(sizeof g_open / sizeof g_open[0]))
        return nullptr;
    FILE *f = fmemopen(const_cast<void *>(p), n, "rb");
    if (f)
        g_open[g_nopen++] = f;
    return f;
}

static void fz_start(void (*setup)())
{
    int null_in = open("/dev/null", O_RDONLY);   // no terminal on descriptor 0
    if (null_in >= 0 && null_in != 0) {
        dup2(null_in, 0);
        close(null_in);
    }
    setenv("ZOLFA", ZOL_DATA_DIR, 1);
    FILE *null = std::fopen("/dev/null", "w");
    lg_start(START_VIEWER, lg_tek_device(null));
    lgbcio.out = lgbcio.err = lgbcio.tek = null;
    lgbcio.in = std::fopen("/dev/null", "r");
    if (!std::freopen("/dev/null", "w", stdout))  // the line editor echoes on stdout
        std::abort();
    stderr = null;                              // start-up complaints; libFuzzer kept its own
    if (setup)
        setup();
    g_snap = {lgbcer, lgbccs, lgbcge, lgbc2d, lgbcsa, lgbcsg, lgbccf, lgbcpn, lgbccr, lggraf,
              lgctek, lgbcfi, lgfile, lgbcbc, zolhdr, lgbcio};
}

static void fz_restore()
{
    const Snapshot &s = g_snap;
    lgbcer = s.er; lgbccs = s.cs; lgbcge = s.ge; lgbc2d = s.d2; lgbcsa = s.sa;
    lgbcsg = s.sg; lgbccf = s.cf; lgbcpn = s.pn; lgbccr = s.cr; lggraf = s.gr;
    lgctek = s.tk; lgbcfi = s.fi; lgfile = s.fl; lgbcbc = s.bc; zolhdr = s.hd;
    lgbcio = s.io;
    std::memset(&lginbf, 0, sizeof lginbf);
    while (g_nopen > 0)
        std::fclose(g_open[--g_nopen]);
}

bool fz_input(size_t size, size_t min, void (*setup)())
{
    static bool started = false;
    if (!started) {
        started = true;
        fz_start(setup);
    }
    if (size < min)
        return false;
    fz_restore();
    return true;
}

//-----------------------------------------------------------------------------
// [SECTION] Pages
//-----------------------------------------------------------------------------
namespace {

// Every kind of record once: page size, lines and dashes, dots and markers,
// pens, text with control codes, tab stops, margins, pitches, slant, shape.
const char *const kPage =
    "page 1\n"
    "  size 250 190\n"
    "  pen 1\n"
    "  move 0 0\n"
    "  line 2500 0 2500 1900 0 1900 0 0\n"
    "  ltype 8 -4 1 -2\n"
    "  move 200 1500\n"
    "  dash 2300 1500 1800 200 200 1500\n"
    "  pen 2\n"
    "  dots 300 300 400 400 500 300\n"
    "  marker 3 8192 1000\n"
    "  marks 600 600 700 700 800 600\n"
    "  textsize 4915 800\n"
    "  htab 100 600 1200\n"
    "  margins 100 2400 100 1800\n"
    "  cpitch 9\n"
    "  lpitch 18\n"
    "  slant 4500\n"
    "  shape 5\n"
    "  alphabet 0 1 2 0 0 0 0 0\n"
    "  move 100 1000\n"
    "  text \"A\\{tab}x\\{sup}2\\{esup}y\\{sub}i\\{esub}\\{nl}abc\\{big}Z\\{small}\\{alf1}ab\\{alf0}\\{cr}!\"\n"
    "  end 7\n";

}  // namespace

const std::vector<uint8_t> &fz_page()
{
    static const std::vector<uint8_t> bytes = gf_assemble(kPage);
    return bytes;
}

void fz_show_pages(const std::vector<uint8_t> &file)
{
    FILE *f = fz_open(file.data(), file.size());
    static const char keys[] = "  q";            // between tiles: two more, then stop
    FILE *in = fz_open(keys, sizeof keys - 1);
    if (!f || !in)
        return;
    FILE *saved_in = lgbcio.in;
    lgbcio.in = in;
    lggraf.batch = 0;
    lggraf.auto_advance = 0;
    lgbcio.gfile = f;
    lgfile.next_block = 1;
    lglegf();
    const uint8_t *h = lgfile.block;
    lgbcfi.page_count = (int64_t)gf_load4(h + GF_HDR_PAGES);
    for (int pages = 0; pages < 16; ++pages) {
        if (lg_page_header() < 0)
            break;
        int r = lgcflg();
        if (r <= 0 || r == GF_CMD_LAST || lg_stream_end())
            break;
    }
    lgbcio.gfile = nullptr;
    lgbcio.in = saved_in;
}
