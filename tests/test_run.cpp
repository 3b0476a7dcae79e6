// test_run.cpp -- the drawing run: routines before inizio and after fine, a
// new drawing after fine, the pauses of a run and where the beam waits during
// them, fine in timed advance, and the data file read again by a refused
// inizio.
#include <gtest/gtest.h>

#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "pty.h"
#include "tekdec.h"
#include "api/axes.h"
#include "api/kept.h"
#include "zoltest.h"

namespace {

const std::string kStart = "A key starts the drawing. ";   // message 140: inizio's pause
const std::string kPrompt = "Page command: ";   // message 53: one per later pause

int count_of(const std::string &s, const std::string &what)
{
    int n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1))
        ++n;
    return n;
}

// In a pseudo-terminal's child: a drawing opened with the data file as built
// (its pauses wait for keys), not with a variant an earlier test chose.
bool open_drawing()
{
    zol_reset();
    setenv("ZOLFA", ZOL_DATA_DIR, 1);
    return inizio() == 0;
}

int open_fds()
{
    int n = 0;
    if (DIR *d = opendir("/proc/self/fd")) {
        while (readdir(d))
            ++n;
        closedir(d);
    }
    return n;
}

} // namespace

TEST(Run, NothingBeforeTheStartNorAfterTheEnd)
{
    zol_reset();                                     // no drawing open
    zol_input("abc");
    {
        StdoutCapture cap;
        pagina();
        canpag();
        svuota();
        retpag();
        fine();
        EXPECT_EQ(cap.text(), "") << "nothing sent";
    }
    EXPECT_EQ(lgbcge.page, -1);
    EXPECT_EQ(lggraf.last_page, 0);
    EXPECT_EQ(std::fgetc(lgbcio.in), 'a') << "no pause read a key";

    setenv("ZOLFA", zol_variant("batch").c_str(), 1);
    ASSERT_EQ(inizio(), 0);
    zol_clear();
    grmov(10, 10);
    fine();
    EXPECT_EQ(tek_decode(zol_tek()).clears, 1);
    zol_clear();
    pagina();
    canpag();
    retpag();
    svuota();
    EXPECT_EQ(zol_tek(), "") << "after fine: nothing sent";
    EXPECT_EQ(lgbcge.page, 1);
    EXPECT_DOUBLE_EQ(lgbc2d.cur[0][0], 0) << "parked at the end, not moved by retpag since";
    fine();                                          // fine itself ends the drawing again
    EXPECT_EQ(tek_decode(zol_tek()).clears, 1);
}

// After fine, inizio opens a new drawing as the first one was opened: the
// data file read again (not held twice), the records from it again with no
// time axis left over, the settings made since fine applied, and a stream
// that starts as the first one's; inizio still refuses while it is open.
TEST(Run, ANewDrawingAfterFine)
{
    zol_reset();
    setenv("ZOLFA", zol_variant("batch").c_str(), 1);
    std::string dir = testing::TempDir() + "zolrun" + std::to_string(getpid()) + "_";
    std::string tek[2] = {dir + "a.tek", dir + "b.tek"};
    auto draw = [] {
        grmov(10, 10);
        grseg(100, 50);
        grmov(20, 100);
        stralf("drawn", 5, 0.5, 0);
        pagina();
        retpag();
    };
    int fds = 0, coord_type = 0, pen = 0;
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(defusc(tek[k].c_str()), 0);
        ASSERT_EQ(inizio(), 0);
        if (k == 0) {
            fds = open_fds();
            coord_type = lgbc2d.coord_type;
            pen = lgbcge.cur_pen;
        }
        EXPECT_EQ(open_fds(), fds);
        EXPECT_EQ(lgbcge.page, 1);
        EXPECT_EQ(lgbc2d.coord_type, coord_type);
        EXPECT_EQ(lgbcge.cur_pen, pen);
        EXPECT_EQ(lgbcax.time[0], 0);
        draw();
        coord(2);                                    // left behind by the first drawing
        penna(3);
        EXPECT_EQ(deftem('x', "%H"), 0);
        fine();
    }
    EXPECT_EQ(zol_read_file(tek[1]), zol_read_file(tek[0]));
    EXPECT_EQ(tek_decode(zol_read_file(tek[1])).clears, 3);

    EXPECT_EQ(defpag(-1, 5), 0) << "kept for the next drawing";
    EXPECT_EQ(defpag(100, 80), 0);
    ASSERT_EQ(inizio(), 0);
    zol_clear();
    EXPECT_EQ(numerr(ERR_PAGE_SIZE), 1) << "raised when inizio applied it";
    double w, h;
    paglim(&w, &h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 80);
    EXPECT_EQ(inizio(), 9) << "a drawing is open";
    EXPECT_EQ(lgbcge.page, 1);
    fine();
    for (const std::string &f : tek)
        std::remove(f.c_str());
}

TEST(Run, RefusedStartReadsTheDataFileAgainWithoutLeaking)
{
    zol_reset();
    setenv("ZOLFA", zol_variant("batch").c_str(), 1);
    ASSERT_EQ(inizio(), 0);
    zol_clear();
    int fds = open_fds();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(inizio(), 9);
    EXPECT_EQ(open_fds(), fds);
    EXPECT_EQ(numerr(9), 20);
    EXPECT_EQ(lgbcge.page, 1);
    char msg[8];                                     // the catalogue still reads
    EXPECT_EQ(std::fseek(lgbcio.data, 0, SEEK_SET), 0);
    EXPECT_EQ(std::fread(msg, 1, 8, lgbcio.data), 8u);
}

// One pause at the start (before anything is sent), none at the first page,
// one per later page and one at the end; the beam waits at the parking point
// (the page origin in the data file) with the pen lifted.
TEST(Run, PausesOfARun)
{
    Pty t;
    ASSERT_TRUE(t.start([] {
        if (!open_drawing())
            return 3;
        std::printf("<open>");
        std::fflush(stdout);
        grmov(50, 50);
        grseg(100, 100);
        pagina();
        std::printf("<page 2>");
        std::fflush(stdout);
        grmov(50, 50);
        grseg(60, 100);
        canpag();
        std::printf("<page 3>");
        std::fflush(stdout);
        fine();
        std::printf("<end>");
        std::fflush(stdout);
        return lgbcge.page == 3 ? 0 : 4;
    }));
    for (const char *mark : {"<open>", "<page 2>", "<page 3>", "<end>"}) {
        SCOPED_TRACE(mark);
        ASSERT_TRUE(t.expect(mark == std::string("<open>") ? kStart : kPrompt)) << t.output();
        ASSERT_TRUE(t.wait_lflag(ECHO));             // the pause reads keys now
        t.send("k");
        ASSERT_TRUE(t.expect(mark)) << "one pause, then the mark";
    }
    EXPECT_EQ(t.wait_exit(), 0);
    const std::string &out = t.output();
    EXPECT_EQ(count_of(out, kStart), 1);
    EXPECT_EQ(count_of(out, kPrompt), 3);
    EXPECT_LT(out.find(kStart), out.find((char)TEK_GS)) << "the first pause before any Tek byte";

    TekPic p = tek_decode(out);
    EXPECT_EQ(p.clears, 4) << "page 1, 2, 3 and the end";
    int pauses = 0;
    std::pair<int, int> last_move{-1, -1};
    bool drawn_since = false;
    for (const TekEvent &e : p.events) {
        if (e.kind == TekEvent::MOVE) {
            last_move = {e.x, e.y};
            drawn_since = false;
        } else if (e.kind == TekEvent::DRAW) {
            drawn_since = true;
        } else if (e.kind == TekEvent::TEXT && e.text.find("Page command") != std::string::npos) {
            ++pauses;                                // after the start's, which draws nothing yet
            EXPECT_EQ(last_move, std::make_pair(0, 0)) << "pause " << pauses;
            EXPECT_FALSE(drawn_since) << "the pen was lifted";
        }
    }
    EXPECT_EQ(pauses, 3);
}

// The library's Tek stream is written in large pieces, but each pause's
// prompt and the cursor's request come after everything drawn before them:
// 40,000 vectors (about 100 KB) before the page's pause, as many again
// before the cursor is read.
TEST(Run, PictureWholeBeforeEachPauseAndTheCursor)
{
    Pty t;
    ASSERT_TRUE(t.start([] {
        if (!open_drawing())
            return 3;
        for (int page = 0; page < 2; ++page) {
            grmov(10, 10);
            for (int i = 1; i <= 40000; ++i)
                grseg(10 + i % 200, 10 + (i / 200) % 150 + i % 2);
            if (page == 0)
                pagina();
        }
        double x, y;
        char key;
        grcur(&x, &y, &key);                         // the request, then the report
        fine();
        return 0;
    }));
    ASSERT_TRUE(t.expect(kStart));
    ASSERT_TRUE(t.wait_lflag(ECHO));
    t.send("k");
    ASSERT_TRUE(t.expect(kPrompt));
    std::string before = t.output().substr(0, t.output().rfind(kPrompt));
    EXPECT_EQ(tek_decode(before).vecs.size(), 40000u) << "the page whole before its pause";
    ASSERT_TRUE(t.wait_lflag(ECHO));
    t.send("k");
    ASSERT_TRUE(t.expect("\x1b\x1a"));              // the cursor's request
    before = t.output().substr(0, t.output().rfind("\x1b\x1a"));
    EXPECT_EQ(tek_decode(before).vecs.size(), 80000u) << "the drawing whole before the cross-hair";
    t.send("\x41\x2f\x50\x23\x64\r");              // a key and the position
    ASSERT_TRUE(t.expect(kPrompt));                  // fine's pause
    ASSERT_TRUE(t.wait_lflag(ECHO));
    t.send("k");
    EXPECT_EQ(t.wait_exit(), 0);
}

// In timed advance the pages go on without a key; the end waits for one all
// the same and leaves timed advance on.
TEST(Run, EndWaitsInTimedAdvance)
{
    Pty t;
    ASSERT_TRUE(t.start([] {
        if (!open_drawing())
            return 3;
        lggraf.auto_advance = 1;
        lggraf.wait_sec = 0;
        lggraf.wait_nsec = 0;
        pagina();
        pagina();
        std::printf("<pages>");
        std::fflush(stdout);
        fine();
        pty_report(std::to_string(lggraf.auto_advance));
        return 0;
    }));
    ASSERT_TRUE(t.expect(kStart));                   // the pause of inizio
    ASSERT_TRUE(t.wait_lflag(ECHO));
    t.send("k");
    ASSERT_TRUE(t.expect("<pages>"));
    EXPECT_EQ(count_of(t.output().substr(0, t.output().find("<pages>")), kPrompt), 0)
        << "the timed pages did not ask";
    ASSERT_TRUE(t.expect(kPrompt)) << "fine waits";
    ASSERT_TRUE(t.wait_lflag(ECHO));
    t.send("k");
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_EQ(t.report(), "1");
}

// Settings made before inizio take effect: kept in their order and applied
// once the data file is loaded, batch mode before the start's pause, the
// others over the default page; their errors are raised then.
TEST(Run, SettingsBeforeInizioTakeEffect)
{
    Pty t;                                           // the built data file: its pauses wait
    ASSERT_TRUE(t.start([] {
        zol_reset();
        setenv("ZOLFA", ZOL_DATA_DIR, 1);
        defbat(1);                                   // the natural order
        if (inizio() != 0)
            return 3;
        grmov(10, 10);
        grseg(20, 20);
        fine();
        std::printf("<end>");
        std::fflush(stdout);
        return 0;
    }));
    EXPECT_TRUE(t.expect("<end>")) << "no pause waited for a key";
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_EQ(t.output().find(kStart), std::string::npos);
    EXPECT_EQ(t.output().find(kPrompt), std::string::npos);

    zol_reset();
    setenv("ZOLFA", zol_variant("batch").c_str(), 1);
    const int dots[] = {1, -1, 0};
    defpag(100, 50);
    angoli(0);
    defrot(1.5707963267948966);                      // radians: angoli came first
    deftrt(dots);
    penna(3);
    defpag(0, 0);                                    // refused, once applied
    ASSERT_EQ(inizio(), 0);
    zol_clear();
    double w, h;
    paglim(&w, &h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 50);
    EXPECT_EQ(lgbccf.rot_cos, 0);
    EXPECT_EQ(lgbccf.rot_sin, 1);
    EXPECT_EQ(lgbcge.dash[0], 1);
    EXPECT_EQ(lgbcge.cur_pen, 3);
    EXPECT_EQ(numerr(ERR_PAGE_SIZE), 1);
    fine();

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT({                                    // more than the table holds
        zol_reset();
        setenv("ZOLFA", zol_variant("batch").c_str(), 1);
        for (int i = 0; i < LG_KEPT_MAX + 2; ++i)
            deffat(1 + i);
        if (inizio() != 0)
            std::exit(3);
        std::exit(lgbccf.fac_x == LG_KEPT_MAX ? 0 : 4);   // the kept ones, in order
    }, ::testing::ExitedWithCode(0), "2 settings made before inizio are left out: at most 64 are kept");
}

// A program started with standard input or error closed: the data file that
// inizio opens does not take the closed descriptor, which now reads as the
// end of input (/dev/null).
TEST(Run, ClosedStandardDescriptorsAreNotTakenByTheDataFile)
{
    for (int fd : {0, 2}) {
        SCOPED_TRACE(fd);
        EXPECT_EXIT(
            {
                int null = open("/dev/null", O_WRONLY);
                dup2(null, 1);                       // the picture goes nowhere
                close(null);
                close(fd);
                setenv("ZOLFA", zol_variant("batch").c_str(), 1);   // no pause reads a key
                zol_reset();
                inizio();
                char c;
                bool ok = fileno(lgbcio.data) > 2 && fcntl(fd, F_GETFD) != -1 &&
                          (fd != 0 || read(0, &c, 1) == 0);
                _exit(ok ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}
