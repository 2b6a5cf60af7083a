/*
 * Checks how exponent vectors are ordered, stored and combined, and that their packed integer
 * forms behave the same way. Hand-picked pairs fix the result for individual order codes, and
 * random vectors then test the laws of a strict total order. The storage checks follow a vector
 * from its inline form to the heap and through copy, move and resize. The packed words are judged
 * against monomial_less, the product and is_divisor_of, so a mistake in those vector operations
 * shows up there too.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "poly/monomial.h"
#include "poly/packed_exponents.h"
#include "poly_test_util.h"

namespace orvanel {
namespace {

using V = std::vector<int>;

TEST(MonomialOrder, KnownComparisons) {
    struct Case {
        int code;
        int block;
        V a, b;
        bool a_before_b, b_before_a;
    };
    // Code 1 puts {1, 0} before {0, 2}, totals 1 and 2, and with equal totals {0, 1} before {1,
    // 0}. Code 2 has a tie at total 2, where {1, 0, 1} with the larger last exponent ranks lower.
    // With code 5 and block 1 the first position outranks the rest, so {0, 5} precedes {1, 0};
    // when it ties, as in {1, 3} and {1, 0}, the smaller remaining exponent ranks higher.
    const Case cases[] = {
        {0, 0, {0, 2}, {1, 0}, true, false},
        {0, 0, {1}, {1, 0}, false, false},  // missing positions read as 0
        {1, 0, {1, 0}, {0, 2}, true, false},
        {1, 0, {0, 1}, {1, 0}, true, false},
        {2, 0, {1, 0, 1}, {0, 2, 0}, true, false},
        {3, 0, {1, 0}, {0, 2}, true, false},
        {4, 0, {0, 2}, {1, 0}, true, false},
        {5, 1, {0, 5}, {1, 0}, true, false},
        {5, 1, {1, 3}, {1, 0}, true, false},
        {6, 0, {0, 2}, {1, 0}, true, false},
        {100, 0, {0, 2}, {1, 0}, true, false},
        {-1, 0, {0, 2}, {1, 0}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "code " << c.code << " block " << c.block);
        const MonomialOrder ord{c.code, c.block};
        // Both directions are needed: a pair that the order cannot tell apart must give false
        // twice, as {1} and {1, 0} do.
        EXPECT_EQ(monomial_less(ord, Monomial(c.a), Monomial(c.b)), c.a_before_b);
        EXPECT_EQ(monomial_less(ord, Monomial(c.b), Monomial(c.a)), c.b_before_a);
    }
    // Equality does compare lengths, unlike monomial_less. "Neither is less" therefore means
    // "equal" only between vectors of one length, which is why the random test below draws a
    // single length at a time.
    EXPECT_FALSE(Monomial(V{1}) == Monomial(V{1, 0}));
}

// Every code is a strict total order on vectors of one length, and the block
// order degenerates to codes 4 and 2 at the extreme block sizes.
TEST(MonomialOrder, StrictTotalOrdersAndBlockLimits) {
    std::mt19937_64 rng(test::seed("MonomialOrder.StrictTotalOrders"));
    std::uniform_int_distribution<int> e(0, 3);
    std::vector<Monomial> ms;
    for (int k = 0; k < 40 * test::iterations(); ++k) ms.push_back(Monomial(V{e(rng), e(rng), e(rng)}));
    for (int code = -1; code <= 6; ++code) {
        // The vectors have three positions, so block size 5 also covers a block longer than the
        // vector.
        for (int block : {0, 1, 2, 5}) {
            const MonomialOrder ord{code, block};
            for (const auto& a : ms)
                for (const auto& b : ms) {
                    const bool ab = monomial_less(ord, a, b), ba = monomial_less(ord, b, a);
                    ASSERT_FALSE(ab && ba);
                    ASSERT_EQ(!ab && !ba, a == b) << "code " << code;
                    // The triple loop tests transitivity and grows with the cube of the sample: 40
                    // vectors give 64000 triples for each of the 32 pairs of code and block size.
                    for (const auto& c : ms) {
                        if (ab && monomial_less(ord, b, c)) {
                            ASSERT_TRUE(monomial_less(ord, a, c));
                        }
                    }
                }
        }
    }
    // With two positions, block size 2 already spans the whole vector, and 9 must act no
    // differently.
    std::vector<Monomial> two;
    for (int k = 0; k < 40; ++k) two.push_back(Monomial(V{e(rng), e(rng)}));
    for (const auto& a : two)
        for (const auto& b : two) {
            EXPECT_EQ(monomial_less({5, 0}, a, b), monomial_less({4, 0}, a, b));
            EXPECT_EQ(monomial_less({5, 2}, a, b), monomial_less({2, 0}, a, b));
            EXPECT_EQ(monomial_less({5, 9}, a, b), monomial_less({2, 0}, a, b));
            EXPECT_EQ(monomial_less({-1, 0}, a, b), monomial_less({0, 0}, a, b));
        }
}

TEST(Monomial, InlineAndHeapStorage) {
    // Six exponents are the most that stay inline here; the seventh moves them to the heap, with
    // room for at least twice six.
    Monomial m(V{1, 2, 3, 4, 5, 6});
    EXPECT_FALSE(m.on_heap());
    m.push_back(7);
    EXPECT_TRUE(m.on_heap());
    EXPECT_GE(m.heap_capacity(), 12u);
    EXPECT_EQ(m.size(), 7u);
    EXPECT_EQ(m[6], 7);

    Monomial copy(m);
    EXPECT_TRUE(copy.on_heap());
    EXPECT_GE(copy.heap_capacity(), 12u);
    EXPECT_TRUE(copy == m);

    // A moved-from monomial must be empty and inline again, whether its exponents were on the heap
    // or, as with small below, inline.
    Monomial moved(std::move(copy));
    EXPECT_EQ(copy.size(), 0u);
    EXPECT_FALSE(copy.on_heap());
    EXPECT_TRUE(moved == m);

    Monomial small(V{1, 2});
    Monomial small_moved = std::move(small);
    EXPECT_EQ(small.size(), 0u);
    EXPECT_TRUE(small_moved == Monomial(V{1, 2}));

    Monomial r(V{1, 1, 1, 1, 1, 1});
    r.resize(7, 9);
    EXPECT_TRUE(r.on_heap());
    EXPECT_EQ(r[6], 9);
    // Shrinking keeps the heap buffer, so the comparison that follows sets a heap vector against
    // an inline one: equality must look at the exponents and not at where they are stored.
    r.resize(3);
    EXPECT_TRUE(r.on_heap());
    EXPECT_TRUE(r == Monomial(V{1, 1, 1}));
}

TEST(Monomial, Arithmetic) {
    EXPECT_TRUE(Monomial(V{1, 2}) * Monomial(V{0, 0, 3}) == Monomial(V{1, 2, 3}));
    EXPECT_TRUE(Monomial(V{1, 2, 5}) * Monomial(V{1}) == Monomial(V{2, 2, 5}));
    // Position by position this is 3 - 1, 2 - 2 and 5 - 0; the zero stays, so the result keeps
    // length three.
    EXPECT_TRUE(Monomial(V{3, 2, 5}) / Monomial(V{1, 2}) == Monomial(V{2, 0, 5}));
    // The missing third position of {1, 1} reads as 0, which is less than 2.
    EXPECT_FALSE(Monomial(V{1, 0, 2}).is_divisor_of(Monomial(V{1, 1})));
    EXPECT_TRUE(Monomial(V{1}).is_divisor_of(Monomial(V{2, 5})));
    EXPECT_EQ(Monomial(V{1, 2, 3, 4, 5, 6, 7}).total_degree(), 28u);
    // Sums wrap as 32-bit unsigned values.
    EXPECT_EQ(Monomial(V{0x7fffffff, 0x7fffffff, 2}).total_degree(), 0u);
}

// Packed words against the exponent vectors they stand for: the order of
// the words is monomial_less's, sums of words are products, unpacking
// inverts packing, and divisibility matches for the layouts that test it.
TEST(PackedExponents, WordsFollowVectors) {
    std::mt19937_64 rng(test::seed("PackedExponents.WordsFollowVectors"));
    for (int it = 0; it < 200 * test::iterations(); ++it) {
        const std::size_t n = 1 + rng() % 5;
        // Exponents run from 0 to top - 1, so those of a product reach at most 2 * top - 2. The
        // limits given to both key types below leave room for that.
        const int top = 1 + static_cast<int>(rng() % 6);
        const auto draw = [&] {
            V e(n);
            for (auto& x : e) x = static_cast<int>(rng() % static_cast<unsigned>(top));
            return Monomial(e);
        };
        const Monomial a = draw(), b = draw();
        SCOPED_TRACE(std::to_string(n) + " variables");
        for (int code = 0; code <= 6; ++code) {
            // OrderedKeys refuses the block order, as the end of this test confirms.
            if (code == MonomialOrder::block) continue;
            const MonomialOrder order{code, 0};
            OrderedKeys keys;
            // The bound covers the total degree of a * b: with n = 2 and top = 3, exponents reach
            // 2, those of the product 4 and its total 8, under the bound of 12.
            ASSERT_TRUE(keys.assign(order, n, 2 * top * static_cast<int>(n)));
            const auto ka = keys.pack(a), kb = keys.pack(b);
            EXPECT_EQ(keys.less(ka, kb), monomial_less(order, a, b)) << code;
            EXPECT_EQ(keys.less(kb, ka), monomial_less(order, b, a)) << code;
            EXPECT_TRUE(keys.fits(ka + kb));
            EXPECT_EQ(ka + kb, keys.pack(a * b)) << code;
            // Starts empty, so the comparison after unpacking also proves that the length is
            // restored.
            Monomial back;
            keys.unpack(ka, back);
            EXPECT_TRUE(back == a) << code;
            // Running sums of exponents would not decide divisibility: {0, 1} has sums 0, 1 and
            // {1, 0} has 1, 1, yet the first does not divide the second.
            if (!keys.partial_sums()) {
                EXPECT_EQ(keys.divides(ka, kb), a.is_divisor_of(b)) << code;
                EXPECT_TRUE(keys.divides(ka, ka + kb));
            }
        }
        RadixKeys radix;
        // Each radix exceeds the largest exponent of a product, so adding two keys never carries
        // from one position into the next.
        std::vector<std::uint64_t> radices(n, static_cast<std::uint64_t>(2 * top));
        ASSERT_TRUE(radix.assign(radices));
        const auto ra = radix.pack(a), rb = radix.pack(b);
        EXPECT_EQ(ra < rb, monomial_lex_less(a, b));
        EXPECT_EQ(ra + rb, radix.pack(a * b));
        Monomial back;
        radix.unpack(ra + rb, back);
        EXPECT_TRUE(back == a * b);
    }
    OrderedKeys none;
    EXPECT_FALSE(none.assign(MonomialOrder{MonomialOrder::block, 1}, 3, 10));
    EXPECT_FALSE(none.assign(MonomialOrder{MonomialOrder::lex, 0}, 20, 1000));  // 20 fields of 11 bits
    RadixKeys wide;
    EXPECT_FALSE(wide.assign(std::vector<std::uint64_t>(5, std::uint64_t{1} << 13)));  // 2^65 keys
}

}  // namespace
}  // namespace orvanel
