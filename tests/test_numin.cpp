// test_numin.cpp -- number readers over a field, powers of ten, blank
// compaction, and the prompted entries with their default and error 54.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "pty.h"
#include "zoltest.h"

namespace {

constexpr int kEmpty = INT_MIN;   // field end = start - 1

// The prompted entries read with the line editor (the keys are typed as on
// a raw keyboard, CR ends a line) unless a test switches to the plain input.
class NumberTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zol_start();
        lggraf.ansi_input = 1;
    }
};

int count_of(const std::string& s, const std::string& part)
{
    int n = 0;
    for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Readers
//-----------------------------------------------------------------------------

TEST(NumberReaderTest, Integers)
{
    struct Case { const char *text; int start, end; int r; int64_t value; const char *why; };
    const Case kCases[] = {
        {" -42", 0, 3, 4, -42, "blank, sign, digits"},
        {"12x", 0, 2, -2, 12, "stops at x"},
        {"-12x", 0, 3, -3, -12, "the value read so far keeps its sign"},
        {"x", 0, 0, 0, 0, "first character bad"},
        {"5", 0, kEmpty, -1, 0, "empty field"},
        {"   ", 0, 2, 3, 0, "blanks read as 0"},
        {"-", 0, 0, 1, 0, "a lone sign reads as 0"},
        {"+7", 0, 1, 2, 7, "plus sign"},
        {"ab123cd", 2, 4, 3, 123, "a field inside the text"},
        {"ab 1 2", 2, 5, -2, 1, "failure offset counts from the field start"},
        {"  9", 2, 2, 1, 9, "field starts past the blanks"},
        {"9223372036854775807", 0, 18, 19, INT64_MAX, "largest"},
        {"-9223372036854775808", 0, 19, 20, INT64_MIN, "smallest"},
        {"99999999999999999999", 0, 19, 20, 7766279631452241919LL, "overlong: wraps modulo 2^64"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        int end = c.end == kEmpty ? c.start - 1 : c.end;
        int64_t v = 99;
        EXPECT_EQ(lgdlng(c.text, c.start, end, &v), c.r);
        EXPECT_EQ(v, c.value);
    }
}

TEST(NumberReaderTest, ThirtyTwoBitsAndDigitRuns)
{
    struct Case { const char *text; int r; int32_t value; };
    const Case kInt[] = {
        {"-1", 2, -1}, {"4294967297", 10, 1}, {"2147483648", 10, INT32_MIN}, {"7q", -1, 7},
    };
    for (const Case& c : kInt) {
        SCOPED_TRACE(c.text);
        int32_t v = 99;
        EXPECT_EQ(lgdint(c.text, 0, (int)strlen(c.text) - 1, &v), c.r);
        EXPECT_EQ(v, c.value);
    }

    struct Run { const char *text; int start, end; int r; double value; };
    const Run kRun[] = {
        {"123", 0, 2, 3, 123.0}, {"12a", 0, 2, -2, 12.0}, {"-1", 0, 1, 0, 0.0},
        {" 1", 0, 1, 0, 0.0},    {"7", 0, -1, -1, 0.0},   {"x45", 1, 2, 2, 45.0},
    };
    for (const Run& c : kRun) {
        SCOPED_TRACE(c.text);
        double v = 99;
        EXPECT_EQ(lgddbb(c.text, c.start, c.end, &v), c.r);
        EXPECT_EQ(v, c.value);
    }
}

TEST(NumberReaderTest, Reals)
{
    const double milli = 1.0 / 10 / 10 / 10;   // the readers divide, one step at a time
    struct Case { const char *text; int r; double value; const char *why; };
    const Case kCases[] = {
        {"2E3", 3, 2e3, "exponent letter"},
        {"1d2", 3, 100.0, "D as exponent letter"},
        {"-2.5e-2", 7, -(2.0 + 5 * 0.1) * (1.0 / 10 / 10), "all parts"},
        {"1.5R", -3, 1.5, "stops at R"},
        {"1.5-3", 5, 1.5 * milli, "exponent written with its sign only"},
        {"2+4", 3, 2e4, "plus exponent without a letter"},
        {"12.", 3, 12.0, "point at the end"},
        {".5", 2, 0.5, "no integer part"},
        {"1.E3", 4, 1e3, "point, then exponent"},
        {"3 4", -1, 3.0, "a blank stops"},
        {"1.5 ", -3, 1.5, "a trailing blank stops"},
        {"1,2", -1, 1.0, "a comma stops"},
        {" 7", 2, 7.0, "leading blank"},
        {"-", -1, 0.0, "a lone sign fails"},
        {"+x", -1, 0.0, "a sign without digits fails"},
        {"2E", -2, 2.0, "letter with no digits fails after it"},
        {"2Ex", -2, 2.0, "letter then garbage fails at the garbage"},
        {"2E3x", -3, 2e3, "garbage after the exponent"},
        {"1E400", 5, INFINITY, "beyond the range: infinite"},
        {"1E-400", 6, 0.0, "below the range: zero"},
        {"1E2147483647", 12, INFINITY, "a huge exponent returns"},
        {"1E-2147483648", 13, 0.0, "a huge negative exponent returns"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        double v = 99;
        EXPECT_EQ(lgddbl(c.text, 0, (int)strlen(c.text) - 1, &v), c.r);
        EXPECT_DOUBLE_EQ(v, c.value);
    }

    double v = 99;
    EXPECT_EQ(lgddbl("5", 0, -1, &v), -1) << "empty field";
    EXPECT_EQ(lgddbl("1.5E3", 0, 2, &v), 3) << "the field ends before the exponent";
    EXPECT_EQ(v, 1.5);
    float f = 0;
    EXPECT_EQ(lgdrea("0.1", 0, 2, &f), 3);
    EXPECT_EQ(f, 0.1f);
}

TEST(NumberReaderTest, PowersOfTen)
{
    EXPECT_EQ(lgpow10(0), 1.0);
    EXPECT_EQ(lgpow10(3), 1000.0);
    EXPECT_EQ(lgpow10(-2), 1.0 / 10 / 10);
    EXPECT_EQ(lgpow10(400), INFINITY);
    EXPECT_EQ(lgpow10(-400), 0.0);
    EXPECT_EQ(lgpow10(INT_MAX), INFINITY);
    EXPECT_EQ(lgpow10(INT_MIN), 0.0);
}

TEST(NumberReaderTest, BlankCompaction)
{
    struct Case { std::string text; std::string out; const char *why; };
    const Case kCases[] = {
        {"  a\t\tb  ", " a b", "runs to one blank, TAB to blank, trailing removed"},
        {"\ta", " a", "a leading TAB is a single leading blank"},
        {"   ", "", "all blanks"},
        {"a b", "a b", "nothing to do"},
        {"a \t b", "a b", "blank, TAB, blank"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        char buf[32];
        memcpy(buf, c.text.c_str(), c.text.size() + 1);
        EXPECT_EQ(lgelbl(buf, (int)c.text.size()), (int)c.out.size());
        EXPECT_STREQ(buf, c.out.c_str());
    }
    char buf[4] = "x";
    EXPECT_EQ(lgelbl(buf, 0), 0);
    EXPECT_STREQ(buf, "x") << "nothing written for an empty line";
}

//-----------------------------------------------------------------------------
// [SECTION] Prompted entry
//-----------------------------------------------------------------------------

TEST_F(NumberTest, IntegerEntry)
{
    struct Case { std::string keys; int r; int64_t value; int prompts, errors; const char *why; };
    const Case kCases[] = {
        {"\r", 0, 5, 1, 0, "empty answer keeps the default"},
        {"12\r", 2, 12, 1, 0, "a number"},
        {"-3\r", 2, -3, 1, 0, "negative"},
        {"abc\r12\r", 2, 12, 2, 1, "bad answer: error 54, asked again"},
        {"1 2\r\r", 0, 5, 2, 1, "a number not filling the line"},
        {"1234567890\r", 9, 123456789, 1, 0, "at most nine characters"},
        {"abc", 0, 5, 2, 1, "bad answer, then end of input"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        zol_clear();
        lgbcer.entries[53].count = 0;
        zol_input(c.keys);
        int64_t v = 5;
        StdoutCapture cap;
        EXPECT_EQ(lgldln("count", &v), c.r);
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(count_of(cap.text(), "count (5) : "), c.prompts);
        EXPECT_EQ(lgbcer.entries[53].count, c.errors);
    }
}

// With the terminal's own line input the answers come line by line; an
// answer longer than the entry's buffer is cut there and the rest of its
// line dropped, so that it is not taken for the next answer.
TEST_F(NumberTest, EntryThroughThePlainInput)
{
    struct Case { std::string keys; int r; int64_t value; int prompts; const char *why; };
    const Case kCases[] = {
        {"\n", 0, 5, 1, "empty answer keeps the default"},
        {"12\n", 2, 12, 1, "a number"},
        {"abc\n-3\n", 2, -3, 2, "bad answer, asked again"},
        {"1234567890123\n", 9, 123456789, 1, "cut to nine characters"},
        {"", 0, 5, 1, "end of input"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        lggraf.ansi_input = 0;
        zol_input(c.keys.empty() ? "" : c.keys + "7\n");
        int64_t v = 5;
        StdoutCapture cap;
        EXPECT_EQ(lgldln("count", &v), c.r);
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(count_of(cap.text(), "count (5) : "), c.prompts);
        EXPECT_EQ(cap.text().find("\x1b"), std::string::npos) << "no cursor sequence";
        if (!c.keys.empty()) {
            EXPECT_EQ(lgldln("next", &v), 1) << "the next answer is the next line";
        }
    }
}

TEST_F(NumberTest, RealEntry)
{
    struct Case { std::string keys; int r; double value; int prompts; const char *why; };
    const Case kCases[] = {
        {"\r", 0, 1.0, 1, "empty answer keeps the default"},
        {"2.5\r", 3, 2.5, 1, "a number"},
        {"1.5-3\r", 5, 1.5 * (1.0 / 10 / 10 / 10), 1, "exponent without a letter"},
        {"1.5R\r2\r", 1, 2.0, 2, "bad answer, asked again"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        zol_input(c.keys);
        double v = 1.0;
        StdoutCapture cap;
        EXPECT_EQ(lglddb("size", &v), c.r);
        EXPECT_DOUBLE_EQ(v, c.value);
        EXPECT_EQ(count_of(cap.text(), "size (1.000000e+00) : "), c.prompts) << cap.text();
    }
}

TEST_F(NumberTest, NarrowEntries)
{
    StdoutCapture cap;
    zol_input("-7\r");
    int32_t i = 3;
    EXPECT_EQ(lgldin("n", &i), 2);
    EXPECT_EQ(i, -7);
    zol_input("\r");
    EXPECT_EQ(lgldin("n", &i), 0);
    EXPECT_EQ(i, -7);

    zol_input("0.25\r");
    float f = 0.5f;
    EXPECT_EQ(lgldre("f", &f), 4);
    EXPECT_EQ(f, 0.25f);
    zol_input("\r");
    EXPECT_EQ(lgldre("f", &f), 0);
    EXPECT_EQ(f, 0.25f);
    std::string out = cap.text();
    EXPECT_NE(out.find("n (3) : "), std::string::npos);
    EXPECT_NE(out.find("n (-7) : "), std::string::npos);
    EXPECT_NE(out.find("f (5.000000e-01) : "), std::string::npos);
    EXPECT_NE(out.find("f (2.500000e-01) : "), std::string::npos);
}

TEST_F(NumberTest, LabelIsTextNotFormat)
{
    StdoutCapture cap;
    zol_input("\r");
    int64_t v = 1;
    lgldln("%s%n%d", &v);
    zol_input("\r");
    lgldln(std::string(70, 'L').c_str(), &v);
    std::string out = cap.text();
    EXPECT_NE(out.find("%s%n%d (1) : "), std::string::npos);
    EXPECT_NE(out.find(std::string(60, 'L') + " (1) : "), std::string::npos) << "cut to 60";
    EXPECT_EQ(out.find(std::string(61, 'L')), std::string::npos);
}
