// test_numbers.cpp -- number writing: the conversions digit for digit, the
// texts numrea, numint and numesp draw, and their justification.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "tekdec.h"
#include "text/numeri.h"
#include "zoltest.h"

namespace {

const std::string SUP(1, (char)TXT_SUP);   // the raise code before an exponent
const std::string E = "x10" + SUP;         // the multiplication sign, then the exponent

// A conversion's result: the text when the length is positive, else "#" and
// the length.
std::string text_of(int n, const char *buf)
{
    return n > 0 ? std::string(buf, (size_t)n) : "#" + std::to_string(n);
}

// What a drawing call sends to the terminal from a fresh start, decoded
// (the encoder leaves out address bytes the terminal has already).
std::vector<TekVec> drawn(const std::function<void()> &fn, double ratio = 1)
{
    zol_start();
    defcar(8, 16, ratio, 0);
    fn();
    return tek_decode(zol_tek_flush()).vecs;
}

// The same text drawn by stralf from (x, y).
std::vector<TekVec> text_at(const std::string &s, double x, double y, double size, double angle,
                            double ratio = 1)
{
    return drawn([&] {
        grmov(x, y);
        stralf(s.data(), (int)s.size(), size, angle);
    }, ratio);
}

} // namespace

void PrintTo(const TekVec &v, std::ostream *os) { *os << tek_show(v); }

TEST(Numbers, Conversions)
{
    struct Case { std::function<int(char *)> conv; std::string want; const char *why; };
    const double nan = std::nan("");
    const Case kCases[] = {
        {[](char *b) { return lgcint(-305, b, 20); }, "-305", "a negative integer"},
        {[](char *b) { return lgcint(0, b, 20); }, "0", "zero"},
        {[](char *b) { return lgcint(123, b, 2); }, "#-2", "too many digits"},
        {[](char *b) { return lgcint(-5, b, 1); }, "#-1", "no room for the sign"},
        {[](char *b) { return lgcint(5, b, 0); }, "#-1", "no room at all"},
        {[](char *b) { return lgcint(LLONG_MIN, b, 20); }, "-9223372036854775808", "the most negative"},
        {[](char *b) { return lgcint(LLONG_MIN, b, 19); }, "#-19", "the most negative, one short"},
        {[](char *b) { return lgcint(LLONG_MAX, b, 20); }, "9223372036854775807", "the largest"},
        {[](char *b) { return lgcreb(b, 20, 3, 7); }, "007", "leading zeros"},
        {[](char *b) { return lgcreb(b, 20, 0, -42.9); }, "-42", "integer part and sign"},
        {[](char *b) { return lgcreb(b, 2, 3, 7); }, "#-2", "no room for the zeros"},
        {[](char *b) { return lgcrea(1, b, 40, 1.25); }, "1.3", "the half goes up"},
        {[](char *b) { return lgcrea(2, b, 40, -1.5); }, "-1.50", "negative, zero filled"},
        {[](char *b) { return lgcrea(3, b, 40, 0.05); }, "0.050", "leading zero of the decimals"},
        {[](char *b) { return lgcrea(0, b, 40, 2.5); }, "3", "no decimals, half up"},
        {[](char *b) { return lgcrea(2, b, 40, 2.999); }, "3.00", "the carry reaches the integer"},
        {[](char *b) { return lgcrea(0, b, 40, -0.4); }, "-0", "the sign stays"},
        {[](char *b) { return lgcrea(-1, b, 40, 7.9); }, "7", "decimals below 0: fraction dropped"},
        {[](char *b) { return lgcrea(2, b, 4, 1.5); }, "1.50", "fits exactly"},
        {[](char *b) { return lgcrea(2, b, 3, 1.5); }, "#-3", "one short"},
        {[](char *b) { return lgcrea(2, b, 2, 12); }, "#-2", "no room for the point"},
        {[nan](char *b) { return lgcrea(2, b, 40, nan); }, "#-40", "not a number writes nothing"},
        {[](char *b) { return lgcrea(1, b, 40, HUGE_VAL); }, "#-40", "infinity writes nothing"},
        {[](char *b) { return lgcrex(2, b, 40, 250); }, "2.50" + E + "2", "exponent form"},
        {[](char *b) { return lgcrex(1, b, 40, 0.05); }, "5.0" + E + "-2", "negative exponent"},
        {[](char *b) { return lgcrex(1, b, 40, 9.96); }, "10.0" + E + "0", "rounded after the exponent"},
        {[](char *b) { return lgcrex(1, b, 40, 0); }, "0.0" + E + "0", "zero"},
        {[](char *b) { return lgcrex(1, b, 40, -5e-324); }, "-4.9" + E + "-324", "the smallest double"},
        {[](char *b) { return lgcrex(2, b, 3, 250); }, "#0", "the mantissa does not fit"},
        {[](char *b) { return lgcrex(2, b, 8, 250); }, "#-8", "the exponent does not fit"},
        {[](char *b) { return lgcrex(2, b, 6, 250); }, "#-4", "nor does the sign x10"},
        {[](char *b) { return lgcrex(1, b, 40, -HUGE_VAL); }, "#0", "infinity"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.why);
        char buf[48];
        std::memset(buf, '?', sizeof buf);
        EXPECT_EQ(text_of(c.conv(buf), buf), c.want);
    }
}

TEST(Numbers, TextsDrawn)
{
    struct Case { std::function<int(int *)> call; std::string want; const char *why; };
    const Case kCases[] = {
        {[](int *l) { return numrea(1, 2, l, 20, 50, 0, 1, 0); }, "0.0", "zero, positive n"},
        {[](int *l) { return numrea(1, 0, l, 20, 50, 0, 1, 0); }, "0", "zero, n = 0"},
        {[](int *l) { return numrea(1, -3, l, 20, 50, 0, 1, 0); }, "0", "zero, exponent form asked"},
        {[](int *l) { return numrea(1, 2, l, 20, 50, 3.14159, 1, 0); }, "3.14", "fixed point"},
        {[](int *l) { return numrea(1, -3, l, 20, 50, 150, 1, 0); }, "1.50" + E + "2", "n = -3"},
        {[](int *l) { return numrea(1, -1, l, 20, 50, 150, 1, 0); }, "2" + E + "2", "n = -1: no decimals"},
        {[](int *l) { return numrea(1, -40, l, 20, 50, 1, 1, 0); }, "1.000000000000000" + E + "0",
         "n below -14: 15 decimals"},
        {[](int *l) { return numrea(1, 3, l, 20, 50, 2e13, 1, 0); }, "2.00000000000000" + E + "13",
         "beyond 15 digits: exponent form with 14 decimals"},
        {[](int *l) { return numrea(1, 3, l, 20, 50, 9.9e11, 1, 0); }, "990000000000.000",
         "just below: fixed point"},
        {[](int *l) { return numrea(1, 20, l, 20, 50, 12, 1, 0); }, "1.20000000000000" + E + "1",
         "15 - n below 1: the bound is 10"},
        {[](int *l) { return numint(1, -7, l, 20, 50, 1, 0); }, "-7", "integer"},
        {[](int *l) { return numint(1, LLONG_MIN, l, 20, 50, 1, 0); }, "-9223372036854775808",
         "the most negative integer"},
        {[](int *l) { return numesp(1, 10, 3, l, 20, 50, 1, 0); }, "10" + SUP + "3", "a power"},
        {[](int *l) { return numesp(1, 10, -3, l, 20, 50, 1, 0); }, "10" + SUP + "-3", "a negative power"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.why);
        int len = -99, r = -1;
        std::vector<TekVec> got = drawn([&] { r = c.call(&len); });
        EXPECT_EQ(r, 0);
        EXPECT_EQ(len, (int)c.want.size());
        EXPECT_EQ(got, text_at(c.want, 20, 50, 1, 0));
        EXPECT_FALSE(got.empty());
    }
}

TEST(Numbers, Justification)
{
    const double w = 8 * 1.5;                    // one character: pitch 8 at size 1.5
    struct Case { int just; double angle, x, y; const char *why; };
    const Case kCases[] = {
        {1, 0, 100, 80, "left: starts at the point"},
        {0, 0, 100 - w, 80, "centred: two characters"},
        {-1, 0, 100 - 2 * w, 80, "right: ends at the point"},
        {-1, 90, 100, 80 - 2 * w, "right, written upwards"},
        {0, 30, 100 - w * std::cos(M_PI / 6), 80 - w * std::sin(M_PI / 6), "centred at 30 degrees"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.why);
        int len = 0;
        // The shape factor 2 does not count in the width.
        std::vector<TekVec> got = drawn([&] { numint(c.just, -7, &len, 100, 80, 1.5, c.angle); }, 2);
        EXPECT_EQ(got, text_at("-7", c.x, c.y, 1.5, c.angle, 2));
    }
    // The width counts the raise code too: numesp 10^3 right-aligned starts
    // four characters back.
    int len = 0;
    std::vector<TekVec> got = drawn([&] { numesp(-1, 10, 3, &len, 100, 80, 1.5, 0); });
    EXPECT_EQ(got, text_at("10" + SUP + "3", 100 - 4 * w, 80, 1.5, 0));
}

TEST(Numbers, ResultsOfTheDrawing)
{
    int len = 0, r = -1;
    EXPECT_TRUE(drawn([&] { r = numint(-1, 123, &len, 1, 10, 1, 0); }).empty());
    EXPECT_EQ(r, 14) << "starts left of the page: nothing drawn";
    EXPECT_FALSE(drawn([&] { r = numrea(1, 1, &len, 20, 20, 2.5, 0, 0); }).empty());
    EXPECT_EQ(r, 16) << "size 0: drawn at size 1, 16";
    EXPECT_EQ(lgbcsa.text_size, 1);
    EXPECT_TRUE(drawn([&] { r = numrea(1, 2, &len, 20, 20, std::nan(""), 1, 0); }).empty());
    EXPECT_EQ(r, 0);
    EXPECT_LE(len, 0) << "not a number: no text";
}
