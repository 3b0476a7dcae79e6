// test_dialog.cpp -- the options dialogue in-process: separators, every
// keyword's effect, refusals with the marker, and the value readers.
// Lines come through the plain reader (ansi_input 0); every run ends with FIN,
// since the end of input ends the viewer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "zoltest.h"

namespace {

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zol_start();
        lggraf.ansi_input = 0;
    }
    void TearDown() override { zol_reset(); }
    // Runs the dialogue over the lines and FIN; returns what it printed.
    std::string run(const std::string &lines)
    {
        zol_input(lines + "FIN\n");
        zol_clear();
        lgopz();
        return zol_out();
    }
};

// The marker line up to its "?"; the reason follows.
std::string marker(int pos)
{
    return "         " + std::string((size_t)pos, '.') + "?";
}

TEST_F(DialogTest, SeparatorsAndCase)
{
    const char *kLines[] = {"FAT:2", "FAT=2", "FAT 2", "FAT : 2", "FAT  2", "fat 2",
                            "FAT\t2", "Fat= 2"};
    for (const char *l : kLines) {
        SCOPED_TRACE(l);
        deffat(1.0);
        std::string out = run(std::string(l) + "\n");
        EXPECT_EQ(lgbccf.fac_x, 2.0);
        EXPECT_EQ(lgbccf.fac_y, 2.0);
        EXPECT_EQ(out.find("Refused"), std::string::npos) << out;
    }
}

// Each refusal says why beside the marker.
TEST_F(DialogTest, RefusalsPutTheMarkerUnderTheFault)
{
    struct Case { const char *typed, *shown; int pos; const char *why; };
    const Case kCases[] = {
        {"FAT 0", "FAT 0", 5, "value out of range"},              // just after the value
        {"FAT -1", "FAT -1", 6, "value out of range"},
        {"FATx", "FATx", 4, "a blank, : or ="},                // no separator
        {"XYZ 1", "XYZ 1", 3, "unknown keyword"},              // no such keyword
        {"   ", "", 3, "unknown keyword"},                     // blanks only
        {" FAT 2", " FAT 2", 4, "unknown keyword"},            // a leading blank is kept: " FA" then "T"
        {"FAT", "FAT", 3, "bad value"},                  // no value: no digit, at its start
        {"FAT 2x", "FAT 2x", 5, "bad value"},
        {"ROT 90 G", "ROT 90 G", 6, "bad value"},        // the blank stops the number
        {"ROT 90X", "ROT 90X", 6, "bad value"},
        {"DIM 0", "DIM 0", 5, "value out of range"},
        {"DIM 11", "DIM 11", 6, "value out of range"},
        {"SVR 100", "SVR 100", 7, "value out of range"},
        {"SVR -1", "SVR -1", 6, "value out of range"},
        {"BAT X", "BAT X", 5, "bad value"},
        {"bat", "BAT", 4, "bad value"},
        {"OPZ", "OPZ", 3, "OPZ is never accepted"},
        {"OPZ 1", "OPZ 1", 4, "OPZ is never accepted"},
        {"MGX 1.5", "MGX 1.5", 5, "bad value"},
        {"SEC -1", "SEC -1", 6, "value out of range"},            // no negative wait
        {"SEC 1e30", "SEC 1e30", 8, "value out of range"},        // nor one no timer can hold
        {"PEN 1:9", "PEN 1:9", 7, "value out of range"},          // above the pen limit (8)
        {"PEN 0:1", "PEN 0:1", 5, "value out of range"},
        {"PEN 3-2:1", "PEN 3-2:1", 7, "value out of range"},
        {"PEN 1;2", "PEN 1;2", 5, "bad value"},
        {"PEN 1:2;", "PEN 1:2;", 7, "bad value"},
        {"PEN x", "PEN x", 5, "bad value"},              // offset 0 reads as -1
        {"PUN X", "PUN X", 5, "bad value"},
        {"PUN Y3", "PUN Y3", 5, "bad value"},
        {"PUN Y,0", "PUN Y,0", 7, "value out of range"},
        {"PUN Y,3,2,45X", "PUN Y,3,2,45X", 12, "bad value"},
        {"SCH 1,2,3", "SCH 1,2,3", 9, "bad value"},      // one short: at the end
        {"SCH 1,2,3,4,5", "SCH 1,2,3,4,5", 11, "bad value"},
        {"SCH 1,,3,4", "SCH 1,,3,4", 6, "bad value"},
        {"SCH", "SCH", 4, "bad value"},
        {"OUT", "OUT", 3, "value missing or too long"},
        // A number without a digit is refused at the value's start, never read as 0.
        {"SEC x", "SEC x", 4, "bad value"},
        {"SEC abc", "SEC abc", 4, "bad value"},
        {"SEC", "SEC", 3, "bad value"},
        {"SEC .", "SEC .", 4, "bad value"},
        {"FAT +", "FAT +", 4, "bad value"},
        {"MGX x", "MGX x", 4, "bad value"},
        {"MGY -", "MGY -", 4, "bad value"},
        {"PNS x", "PNS x", 4, "bad value"},
        {"QLT x", "QLT x", 4, "bad value"},
        {"XFI x", "XFI x", 4, "bad value"},
        {"YFI e5", "YFI e5", 4, "bad value"},
        {"DIM x", "DIM x", 4, "bad value"},
        {"SVR x", "SVR x", 4, "bad value"},
        {"ROT R", "ROT R", 4, "bad value"},
        {"ROT G", "ROT G", 4, "bad value"},
        {"PEN 13:x", "PEN 13:x", 7, "bad value"},        // at the device pen's start
        {"PEN 11:,12:3", "PEN 11:,12:3", 7, "bad value"},
        {"PUN Y,3,2,X", "PUN Y,3,2,X", 10, "bad value"},
        {"PUN Y,6,,45", "PUN Y,6,,45", 8, "bad value"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.typed);
        std::string out = run(std::string(c.typed) + "\n");
        std::string want = std::string("Refused: ") + c.shown + "\n" + marker(c.pos) + " " + c.why;
        EXPECT_NE(out.find(want), std::string::npos) << out;
    }
}

// ? and HELP list every keyword, one a line, within the Tek screen's width,
// then the prompt comes again.
TEST_F(DialogTest, KeywordList)
{
    std::string out;
    for (const char *ask : {"?", "help", "HELP", "?  "}) {
        SCOPED_TRACE(ask);
        out = run(std::string(ask) + "\n");
        EXPECT_EQ(out.find("Refused"), std::string::npos) << out;
        size_t list = out.find("Keywords, one a line");
        ASSERT_NE(list, std::string::npos) << out;
        std::string rest = out.substr(list);
        for (int k = 0; k < LGTOPZ_NKEY; ++k) {
            std::string key(lgtopz.key[k], 3);
            EXPECT_NE(rest.find("\n" + key + " "), std::string::npos) << key;
        }
        EXPECT_EQ(rest.find("Option: "), rest.find("output quality\nOption: ") + 15)
            << "the prompt after the list";
        for (size_t at = 0, nl; (nl = out.find('\n', at)) != std::string::npos; at = nl + 1)
            EXPECT_LE(nl - at, 72u) << out.substr(at, nl - at);
    }
    out = run("?x\n");
    EXPECT_NE(out.find("unknown keyword"), std::string::npos) << out;
}

TEST_F(DialogTest, RefusedLineChangesNothing)
{
    deffat(1.5);
    lggraf.dim_index = 0;
    run("FAT 0\nDIM 11\nSVR 100\n");
    EXPECT_EQ(lgbccf.fac_x, 1.5);
    EXPECT_EQ(lggraf.dim_index, 0);
}

TEST_F(DialogTest, KeywordEffects)
{
    lggraf.end_park = 1;
    lgbccf.fit_mode = -2;
    run("FIN N\n");
    EXPECT_EQ(lggraf.end_park, 0);

    run("STR Y\n");
    EXPECT_EQ(lgbccf.fit_mode, -1);              // the sign stays
    lgbccf.fit_mode = 3;
    run("STR N\n");
    EXPECT_EQ(lgbccf.fit_mode, 2);

    run("SVR 0\n");
    EXPECT_EQ(lgbccf.tile_step, 2.0);
    run("SVR 50\n");
    EXPECT_DOUBLE_EQ(lgbccf.tile_step, 1.0);

    run("SEC 2.5\n");
    EXPECT_EQ(lggraf.wait_sec, 2);
    EXPECT_EQ(lggraf.wait_nsec, 500000000);
    for (const char *zero : {"SEC 0\n", "SEC 0.0\n", "SEC .0\n"}) {
        SCOPED_TRACE(zero);
        lggraf.wait_sec = 7;
        EXPECT_EQ(run(zero).find("Refused"), std::string::npos);
        EXPECT_EQ(lggraf.wait_sec, 0);
        EXPECT_EQ(lggraf.wait_nsec, 0);
    }

    run("DIM 1\n");
    EXPECT_EQ(lggraf.dim_index, 0);
    EXPECT_EQ(lggraf.scr_w, lggraf.dim_table[0].w);
    EXPECT_EQ(lggraf.scr_h, lggraf.dim_table[0].h);

    run("SMX Y\nSMY N\n");
    EXPECT_EQ(lgbccf.mirror_x, -1.0);
    EXPECT_EQ(lgbccf.mirror_y, 1.0);

    run("BAT YES\nANI 1\nSPO T\nMGX 3\nMGY -4\nXFI 10.5\nYFI 2E1\n");
    EXPECT_EQ(lggraf.batch, 1);
    EXPECT_EQ(lggraf.auto_advance, 1);
    EXPECT_EQ(lggraf.spo, 1);
    EXPECT_EQ(lggraf.mag_x, 3);
    EXPECT_EQ(lggraf.mag_y, -4);
    EXPECT_EQ(lggraf.end_x, 10.5);
    EXPECT_EQ(lggraf.end_y, 20.0);

    run("OUT plot.out\n");
    EXPECT_STREQ(lggraf.out_name, "plot.out");
    EXPECT_EQ(lggraf.out_len, 8);

    run("PNS 5\n");
    EXPECT_EQ(lgbcsg.text_pen, 5);

    run("FTX 3\nFTY 4\n");
    EXPECT_EQ(lgbccf.fac_x, 3.0);
    EXPECT_EQ(lgbccf.fac_y, 4.0);

    run("SCH 10, 500 ,20 400\n");
    EXPECT_EQ(lgbccf.scr_win[0], 10.0);
    EXPECT_EQ(lgbccf.scr_win[1], 500.0);
    EXPECT_EQ(lgbccf.scr_win[2], 20.0);
    EXPECT_EQ(lgbccf.scr_win[3], 400.0);
}

TEST_F(DialogTest, TransformInputsClearTheValidFlag)
{
    const char *kLines[] = {"STR Y", "SVR 10", "SMX Y", "SMY Y", "DIM 2", "FAT 2", "ROT 10",
                            "SCH 0,100,0,100"};
    for (const char *l : kLines) {
        SCOPED_TRACE(l);
        lgbccf.xform_ok = 1;
        run(std::string(l) + "\n");
        EXPECT_EQ(lgbccf.xform_ok, 0);
    }
}

TEST_F(DialogTest, RotationReachesDefrotInTheCurrentUnit)
{
    const double q = std::acos(0.0);             // a quarter turn
    struct Case { const char *line; double rad; };
    const Case kCases[] = {
        {"ROT 90", q}, {"ROT 90G", q}, {"ROT 90g", q}, {"ROT 1.5R", 1.5}, {"ROT -45", -q / 2},
    };
    for (int radians : {0, 1}) {
        angoli(radians ? 0 : 1);
        for (const Case &c : kCases) {
            SCOPED_TRACE(std::string(c.line) + (radians ? " in radian mode" : " in degree mode"));
            run(std::string(c.line) + "\n");
            EXPECT_NEAR(lgbccf.rot_angle, c.rad, 1e-12);
        }
    }
    angoli(1);
    run("ROT 90\n");
    EXPECT_EQ(lgbccf.rot_cos, 0.0);
    EXPECT_EQ(lgbccf.rot_sin, 1.0);
}

TEST_F(DialogTest, PenItems)
{
    run("PEN 1:2,3-5:4\n");
    EXPECT_EQ(lgbcpn.pen_map[1], 2);
    EXPECT_EQ(lgbcpn.pen_map[2], 2);             // untouched (initial map)
    for (int p = 3; p <= 5; ++p)
        EXPECT_EQ(lgbcpn.pen_map[p], 4);
    EXPECT_EQ(lgbcpn.pen_map[6], 6);

    run("PEN 1:0 7:-1\n");
    EXPECT_EQ(lgbcpn.pen_map[1], lggraf.pen_limit + 1);   // not drawn
    EXPECT_EQ(lgbcpn.pen_map[7], lggraf.pen_limit + 1);

    // Items before a fault stay applied.
    std::string out = run("PEN 2:3,4:99\n");
    EXPECT_EQ(lgbcpn.pen_map[2], 3);
    EXPECT_EQ(lgbcpn.pen_map[4], 4);
    EXPECT_NE(out.find("Refused"), std::string::npos);

    run("PEN 9\nPEN 9-10\n");                    // a lone pen: nothing to map
    EXPECT_EQ(lgbcpn.pen_map[9], 1);

    // A device pen without a digit is refused before its item is applied.
    const int32_t was11 = lgbcpn.pen_map[11], was12 = lgbcpn.pen_map[12];
    run("PEN 10:3,11:,12:3\n");
    EXPECT_EQ(lgbcpn.pen_map[10], 3);
    EXPECT_EQ(lgbcpn.pen_map[11], was11);
    EXPECT_EQ(lgbcpn.pen_map[12], was12);
}

TEST_F(DialogTest, PointSymbol)
{
    lgbccf.pt_code = 7;
    lggraf.pt_symbol = 1;
    run("PUN N\n");
    EXPECT_EQ(lggraf.pt_symbol, 0);
    EXPECT_EQ(lgbccf.pt_code, 7);                // defpun not called

    const double r45 = std::atan(1.0);
    for (int radians : {0, 1}) {
        SCOPED_TRACE(radians ? "radian mode" : "degree mode");
        angoli(radians ? 0 : 1);
        run("PUN Y,3,2,45G\n");
        EXPECT_EQ(lggraf.pt_symbol, 1);
        EXPECT_EQ(lgbccf.pt_code, 3);
        EXPECT_EQ(lgbccf.pt_size, 2.0);
        EXPECT_NEAR(lgbccf.pt_angle, r45, 1e-12);
        EXPECT_NEAR(lgbccf.pt_cos, std::cos(r45), 1e-12);
        run("PUN Y 4 3 0.5r\n");
        EXPECT_EQ(lgbccf.pt_code, 4);
        EXPECT_NEAR(lgbccf.pt_angle, 0.5, 1e-12);
        run("PUN Y,5,1,90\n");                   // no letter: degrees
        EXPECT_NEAR(lgbccf.pt_angle, 2 * r45, 1e-12);
    }
    angoli(1);
    run("PUN Y\n");
    EXPECT_EQ(lgbccf.pt_code, 1);
    EXPECT_EQ(lgbccf.pt_size, 1.0);

    // A setting with a number without a digit changes nothing.
    run("PUN Y,3,2,X\nPUN Y,6,,45\n");
    EXPECT_EQ(lgbccf.pt_code, 1);
    EXPECT_EQ(lgbccf.pt_size, 1.0);
}

TEST_F(DialogTest, MarkerPastTheLastColumn)
{
    std::string line = "FAT " + std::string(75, '0');   // 79 characters: the value is 0
    std::string out = run(line + "\n");
    EXPECT_NE(out.find(marker(79)), std::string::npos) << out;
}

TEST_F(DialogTest, FileNameClosesTheOpenFile)
{
    lgbcio.gfile = fopen("/dev/null", "rb");
    lgbcfi.file_open = 1;
    run("FIL other.dat\n");
    EXPECT_STREQ(lgbcfi.file_name, "other.dat");
    EXPECT_EQ(lgbcfi.file_open, 0);
    EXPECT_EQ(lgbcio.gfile, nullptr);

    std::string name(60, 'a');
    std::string out = run("FIL " + name + "\n");
    EXPECT_NE(out.find(marker(68)), std::string::npos) << out;   // 64 characters: refused
    EXPECT_STREQ(lgbcfi.file_name, "other.dat");
}

TEST_F(DialogTest, EndsAndEcho)
{
    // FIN ends: the line after it is left for the next reader.
    run("FAT 3\nFIN\nFAT 4\n");   // and the helper's FIN
    EXPECT_EQ(lgbccf.fac_x, 3.0);
    char line[20], t;
    EXPECT_EQ(noansi_lgrdst(line, 20, &t), 5);

    // With the prompt off every line with a valid separator is echoed.
    lggraf.opt_prompt = 0;
    std::string out = run("fat 6\nFATx\n");
    EXPECT_NE(out.find("Option: FAT 6\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Option: FATx\n"), std::string::npos) << out;
    lggraf.opt_prompt = 1;
    out = run("FAT 6\n");
    EXPECT_NE(out.find("Option: "), std::string::npos);
    EXPECT_EQ(out.find("Option: FAT"), std::string::npos);
}

TEST(DialogDeathTest, AboEndsWithStatus0)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            zol_start();
            lggraf.ansi_input = 0;
            lgbcio.err = stderr;
            zol_input("ABO\nFAT 2\n");
            lgopz();
        },
        ::testing::ExitedWithCode(0), "user's request");
}

TEST(DialogDeathTest, EndOfInputEndsWithStatus0AfterTheLastLine)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            zol_start();
            lggraf.ansi_input = 0;
            lgbcio.err = stderr;
            std::atexit([] { std::fprintf(stderr, "factor %g\n", lgbccf.fac_x); });
            zol_input("FAT 5");              // no line end: carried out, then the end
            lgopz();
        },
        ::testing::ExitedWithCode(0), "End of input(.|\n)*factor 5\n");
}

TEST(ValueReaderTest, YesNo)
{
    const char *kYes = "1STVYstvy", *kNo = "0FNfn";
    uint8_t f = 9;
    for (const char *c = kYes; *c; ++c) {
        EXPECT_EQ(lgvrfs(c, 0, &f), 1) << *c;
        EXPECT_EQ(f, 1) << *c;
    }
    for (const char *c = kNo; *c; ++c) {
        EXPECT_EQ(lgvrfs(c, 0, &f), 1) << *c;
        EXPECT_EQ(f, 0) << *c;
    }
    f = 1;
    EXPECT_EQ(lgvrfs("x", 0, &f), -1);
    EXPECT_EQ(f, 0);
    EXPECT_EQ(lgvrfs("", 0, &f), -1);
}

// The point-symbol reader stops at its field's end: the bytes after it (here
// a flag and an angle letter) are not its own.
TEST(ValueReaderTest, PointSymbolReadsOnlyItsField)
{
    zol_start();
    lggraf.pt_symbol = 0;
    EXPECT_EQ(lgdpun("Y", 0, -1), -1) << "an empty field";
    EXPECT_EQ(lggraf.pt_symbol, 0);
    EXPECT_EQ(lgdpun("Y,3,2,45eR", 0, 8), -9) << "an exponent letter at the end, no unit letter";
    EXPECT_EQ(lgdpun("Y,3,2,45eR", 0, 9), 10) << "the same with the letter inside";
    EXPECT_EQ(lgdpun("Y,1,   ,0", 0, 6), -4) << "a size of blanks is no number";
    EXPECT_EQ(lgdpun("Y,1,0,   R", 0, 8), -6) << "an angle of blanks: the letter after is not read";
}

TEST(ValueReaderTest, RealList)
{
    struct Case { const char *text; int result; double v[3]; };
    const Case kCases[] = {
        {"1,2,3", 5, {1, 2, 3}},
        {"1 2 3", 5, {1, 2, 3}},
        {"1 , 2, 3", 8, {1, 2, 3}},
        {"-1.5,2e1,.5", 11, {-1.5, 20, 0.5}},
        {"1,2", -3, {}},
        {"1,2,3,", -5, {}},
        {"1;2,3", -1, {}},
        {",1,2", -1, {}},
        {"", -1, {}},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.text);
        double v[3] = {0, 0, 0};
        int end = (int)std::string(c.text).size() - 1;
        EXPECT_EQ(lgdtbr(c.text, 0, end, v, 3), c.result);
        if (c.result > 0) {
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(v[i], c.v[i]);
        }
    }
}

} // namespace
