// test_utils.cpp -- the numeric utilities: array extremes, the pairwise sum
// and its order of additions, the mean, angle conversions, byte flags.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <vector>

#include "zoltest.h"

namespace {

// The sum the pairwise scheme defines: the array splits into blocks of the
// powers of two that make up n, largest first; each block is a balanced tree;
// the block sums are added to 0 from the last (smallest) block on.
double tree(const double *a, long len)
{
    return len == 1 ? a[0] : tree(a, len / 2) + tree(a + len / 2, len / 2);
}

double pairwise(const std::vector<double> &a)
{
    long n = (long)a.size();
    std::vector<std::pair<long, long>> blocks;       // start, length
    long at = 0;
    for (int b = 62; b >= 0; --b)
        if ((n >> b) & 1) {
            blocks.push_back({at, 1L << b});
            at += 1L << b;
        }
    double s = 0;
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        s = s + tree(a.data() + it->first, it->second);
    return s;
}

double sum(const std::vector<double> &a)
{
    double s = -1;
    lgfsum(a.data(), (long)a.size(), &s);
    return s;
}

} // namespace

TEST(Utils, MinMaxMean)
{
    const double a[] = {3, -1, 2}, m[] = {2, 4, 9};
    double v = 9;
    lgfmin(a, 0, &v);
    EXPECT_EQ(v, 0);
    lgfmax(a, -4, &v);
    EXPECT_EQ(v, 0);
    lgfmin(a, 3, &v);
    EXPECT_EQ(v, -1);
    lgfmax(a, 3, &v);
    EXPECT_EQ(v, 3);
    lgfmed(m, 3, &v);
    EXPECT_EQ(v, 5);
    lgfmed(m, 0, &v);
    EXPECT_TRUE(std::isnan(v)) << "n = 0: 0 / 0";
    lgfsum(m, 0, &v);
    EXPECT_EQ(v, 0);
}

TEST(Utils, PairwiseSumOrder)
{
    zol_reset();
    // 1, 2, 3: levels 1 and 2 both hold 3; 0 + 3, then + (1 + 2).
    EXPECT_EQ(sum({1, 2, 3}), 6);
    EXPECT_EQ(sump[1], 3);
    EXPECT_EQ(sump[2], 3);
    // Eight elements: level 4 holds them all.
    EXPECT_EQ(sum({1, 2, 3, 4, 5, 6, 7, 8}), 36);
    EXPECT_EQ(sump[4], 36);
    // The order shows where rounding differs: 0 + 1 + (1e16 + 1) loses both
    // ones, 1e16 + (1 + 1) keeps them.
    EXPECT_EQ(sum({1e16, 1, 1}), 1e16);
    // 1 .. 5: 0 + 5, then + ((1 + 2) + (3 + 4)); n = 6: 0 + (a4 + a5) + (a0..a3).
    EXPECT_EQ(sum({1e16, 1, 1, 1, 1}), (0 + 1.0) + ((1e16 + 1) + (1.0 + 1)));
    EXPECT_EQ(sum({1e16, 1, 1, 1, 1, 1}), (0 + (1.0 + 1)) + ((1e16 + 1) + (1.0 + 1)));

    // Every count up to 1100 (a stale level of an earlier call must not
    // count), on values of very different sizes: bit for bit the scheme's sum.
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> mant(-1, 1);
    std::uniform_int_distribution<int> expo(-30, 30);
    std::vector<double> big(1100);
    for (double &x : big)
        x = std::ldexp(mant(rng), expo(rng));
    for (long n = 1; n <= 1100; n += (n < 70 ? 1 : 37)) {
        std::vector<double> a(big.begin(), big.begin() + n);
        ASSERT_EQ(sum(a), pairwise(a)) << n;
    }

    // A long array: the pairwise sum of a million tenths is nearer the truth
    // than adding them one after the other.
    std::vector<double> tenths(1000000, 0.1);
    double naive = 0;
    for (double x : tenths)
        naive += x;
    double p = sum(tenths);
    EXPECT_NE(p, naive);
    EXPECT_LT(std::fabs(p - 1e5), std::fabs(naive - 1e5) / 1000);
}

TEST(Utils, Angles)
{
    zol_start();                                     // degrees, the data file's constants
    EXPECT_DOUBLE_EQ(gmsgra(10, 15, 0, 0), 10.25);
    EXPECT_DOUBLE_EQ(gmsgra(-10, -30, 0, 0), -10.5);
    EXPECT_DOUBLE_EQ(gmsgra(1, 2, 3, 40), 1 + (2 + 3.4 / 60) / 60);
    EXPECT_DOUBLE_EQ(gmsrad(10, 15, 0, 0), 10.25 * lgbccs.deg_to_rad);
    EXPECT_DOUBLE_EQ(gradi(lgbccs.pi), 180);
    EXPECT_DOUBLE_EQ(radian(180), lgbccs.pi);

    struct Case { double value; bool rad; int d, m, s, c; const char *why; };
    const Case kCases[] = {
        {10.25, false, 10, 15, 0, 0, "degrees"},
        {-10.5, false, -10, -30, 0, 0, "negative: every part 0 or below"},
        {10.515625, false, 10, 30, 56, 25, "seconds and hundredths"},
        {1.5125, false, 1, 30, 44, 99, "truncated, not rounded: 0.75 x 60 is 44.99.."},
        {0.5, true, 28, 38, 52, 40, "half a radian: 28.6478897565 degrees"},
        {1e20, false, INT_MAX, 0, 0, 0, "beyond the ints: saturated"},
        {std::nan(""), false, 0, 0, 0, 0, "not a number: zeros"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.why);
        int d = 99, m = 99, s = 99, cs = 99;
        (c.rad ? radgms : gragms)(c.value, &d, &m, &s, &cs);
        EXPECT_EQ(d, c.d);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(s, c.s);
        EXPECT_EQ(cs, c.c);
    }

    EXPECT_EQ(angrid(-90), 270);
    EXPECT_EQ(angrid(720), 0);
    EXPECT_EQ(angrid(359.5), 359.5);
    EXPECT_EQ(angrid(-1e-20), 0) << "rounds to a full turn: 0, inside [0, 360)";
    angoli(0);
    EXPECT_DOUBLE_EQ(angrid(-lgbccs.pi / 2), 1.5 * lgbccs.pi);
    EXPECT_DOUBLE_EQ(angrid(7 * lgbccs.pi), lgbccs.pi);
}

TEST(Utils, ByteFlags)
{
    unsigned char f[4] = {0xF0, 0x01, 0xFE, 0xFF};
    EXPECT_EQ(lgsetb(f, 0), 0);
    EXPECT_EQ(f[0], 0xF1) << "bit 0 only";
    EXPECT_EQ(lgsetb(f, 0), 1);
    EXPECT_EQ(f[0], 0xF1);
    EXPECT_EQ(lgclrb(f, 1), 1);
    EXPECT_EQ(f[1], 0x00);
    EXPECT_EQ(lgclrb(f, 1), 0);
    EXPECT_EQ(lgclrb(f, 3), 1);
    EXPECT_EQ(f[3], 0xFE);
    EXPECT_EQ(lgstab(f, 2), 0);
    EXPECT_EQ(lgstab(f, 0), 1);
    EXPECT_EQ(f[2], 0xFE);
    for (long k : {-1L, LONG_MIN}) {
        EXPECT_EQ(lgsetb(f, k), -1);
        EXPECT_EQ(lgclrb(f, k), -1);
        EXPECT_EQ(lgstab(f, k), -1);
    }
    EXPECT_EQ(f[0], 0xF1);
}
