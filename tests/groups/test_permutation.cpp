/*
 * Checks permutations of 0..n-1 built from image lists or by factories: which input is refused, in
 * which order products apply, how cycles print and how the order follows from them. Two helpers
 * turn a thrown Error into its code or its text, so that tests of failures compare plain values.
 */
#include <gtest/gtest.h>

#include "groups/permutation.h"
#include "kernel/error.h"

namespace orvanel {
namespace {

// Gives 0 when f returns normally, so a missing throw shows up as 0 against the expected code.
// Exceptions of other types pass through to the test framework.
int error_code_of(auto&& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.code();
    }
    return 0;
}

std::string error_text_of(auto&& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

TEST(Permutation, ConstructorRejectsNonBijections) {
    struct Case {
        std::vector<std::uint64_t> images;
        const char* message;
    };
    // The messages also pin which fault wins: {5, 5} is reported for its range although it repeats
    // a value, while in {1, 1, 7} the repeated 1 is met before the 7.
    const Case cases[] = {
        {{0, 0}, "Permutation: not a bijection"},
        {{0, 5}, "Permutation: image out of range"},
        {{5, 5}, "Permutation: image out of range"},
        {{1, 1, 7}, "Permutation: not a bijection"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_text_of([&] { Permutation p(c.images); }), c.message);
    EXPECT_TRUE(Permutation(std::vector<std::uint64_t>{}).is_identity());
}

TEST(Permutation, CompositionAppliesTheRightFactorFirst) {
    const Permutation a = Permutation::transposition(3, 0, 1), b = Permutation::transposition(3, 1, 2);
    const Permutation ab = compose(a, b);
    // Traced with b first: 0 stays 0 and a sends it to 1; 1 goes to 2 and stays; 2 goes to 1, then
    // to 0.
    EXPECT_EQ(ab.images(), (std::vector<std::uint64_t>{1, 2, 0}));
    EXPECT_EQ(ab.to_string(), "(0 1 2)");
    EXPECT_EQ(compose(b, a).to_string(), "(0 2 1)");
    EXPECT_EQ(error_code_of([] { compose(Permutation::identity(3), Permutation::identity(4)); }), 102);
    // p * p^-1 and p^-1 * p are the identity.
    const Permutation p(std::vector<std::uint64_t>{3, 0, 4, 1, 2});
    EXPECT_TRUE(compose(p, p.inverse()).is_identity());
    EXPECT_TRUE(compose(p.inverse(), p).is_identity());
}

TEST(Permutation, CyclesTextAndOrder) {
    struct Case {
        Permutation p;
        const char* text;
        std::uint64_t order;
    };
    // The order is the lcm of the cycle lengths, so (0 1 2)(3 4) has 6. A printed cycle starts at
    // its least point: 3 -> 1 -> 4 -> 3 reads (1 4 3).
    const Case cases[] = {
        {Permutation(std::vector<std::uint64_t>{1, 0, 2}), "(0 1)", 2},
        {Permutation(std::vector<std::uint64_t>{1, 2, 0, 4, 3}), "(0 1 2)(3 4)", 6},
        {Permutation::cycle(5, {3, 1, 4}), "(1 4 3)", 3},
        {Permutation::transposition(4, 2, 2), "()", 1},
        {Permutation::identity(0), "()", 1},
        {Permutation::cycle(4, {}), "()", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.p.to_string(), c.text);
        EXPECT_EQ(c.p.order(), c.order);
    }
    const Permutation c = Permutation::cycle(5, {3, 1, 4});
    EXPECT_EQ(c.image(3), 1u);
    EXPECT_EQ(c.image(1), 4u);
    EXPECT_EQ(c.image(4), 3u);
    EXPECT_TRUE(Permutation::identity(0).cycles().empty());
}

TEST(Permutation, FactoriesRejectPointsOutOfRange) {
    EXPECT_EQ(error_text_of([] { Permutation::cycle(3, {0, 3}); }), "Permutation::cycle: point out of range");
    EXPECT_EQ(error_text_of([] { Permutation::transposition(3, 0, 3); }),
              "Permutation::transposition: point out of range");
}

TEST(Permutation, OrderBeyondSixtyFourBitsIsAnError) {
    // Cycles of the primes 2 .. 61 and 67 .. 73: the lcm is about 2^97.
    std::vector<std::uint64_t> images;
    const std::uint64_t primes[] = {2,  3,  5,  7,  11, 13, 17, 19, 23, 29, 31, 37,
                                    41, 43, 47, 53, 59, 61, 67, 71, 73};
    for (std::uint64_t p : primes) {
        const std::uint64_t start = images.size();
        // Each block is one cycle on its own p points: for p = 3 after p = 2, start is 2 and the
        // images are 3, 4, 2.
        for (std::uint64_t i = 0; i < p; ++i) images.push_back(start + (i + 1) % p);
    }
    const Permutation big(images);
    EXPECT_EQ(error_code_of([&] { big.order(); }), 300);
}

}  // namespace
}  // namespace orvanel
