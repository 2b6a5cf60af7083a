#include <gtest/gtest.h>

#include "kernel/error.h"
#include "numtheory/hilbert_class_polynomial.h"
#include "numtheory/s_units.h"
#include "numtheory_test_util.h"

namespace orvanel {
namespace {

using nt_test::error_code;

std::string vector_text(const std::vector<mpz_class>& v) {
    std::string s = "[";
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + v[i].get_str();
    return s + "]";
}

TEST(HilbertClassPolynomial, AgreesWithPeer) {
    // -39 has a constant term above 2^63; -9999 has coefficients of 140 digits.
    const auto rows = nt_test::rows("number_theory_cases.txt", "hcp");
    ASSERT_FALSE(rows.empty());
    for (const auto& r : rows) {
        SCOPED_TRACE(r[0]);
        std::string peer;
        for (std::size_t i = 1; i < r.size(); ++i) peer += (i > 1 ? " " : "") + r[i];
        EXPECT_EQ(vector_text(hilbert_class_polynomial(mpz_class(r[0]))), peer);
    }
    for (int bad : {0, 4, -5, -6, -1})
        EXPECT_EQ(error_code([bad] { hilbert_class_polynomial(bad); }), kErrInvalidArgument) << bad;
    EXPECT_EQ(error_code([] { hilbert_class_polynomial(-(kMaxHilbertDiscriminant + 4)); }), kErrLimit);
}

TEST(SUnits, GeneratorsInTheRingOfIntegers) {
    struct Case {
        int d;
        std::vector<mpz_class> primes;
        const char* gens;
    };
    const Case cases[] = {
        // half-integral generators: 2 splits in Q(sqrt(-7))
        {7, {2}, "1/2 + 1/2*sqrt(-7)|1/2 - 1/2*sqrt(-7)"},
        {1, {2}, "1 + 1*sqrt(-1)"},                 // ramified, principal
        {5, {2}, "2"},                              // ramified, P^2 = (2)
        {5, {3}, "2 + 1*sqrt(-5)|2 - 1*sqrt(-5)"},  // split, class of order 2
        {5, {7}, "2 - 3*sqrt(-5)|2 + 3*sqrt(-5)"},  // norm 49 = 4 + 45
        {1, {3, 5, 3}, "3|2 - 1*sqrt(-1)|2 + 1*sqrt(-1)"},  // inert 3, split 5, repeat skipped
        {4, {5}, "2 - 1/2*sqrt(-4)|2 + 1/2*sqrt(-4)"},  // sqrt(-4) = 2i
        {23, {2}, "3/2 - 1/2*sqrt(-23)|3/2 + 1/2*sqrt(-23)"},  // order 3: norm 8
        {5, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d);
        const SUnitsResult r = s_units(c.d, c.primes);
        std::string got;
        for (std::size_t i = 0; i < r.generators.size(); ++i) got += (i ? "|" : "") + r.generators[i];
        EXPECT_EQ(got, c.gens);
        EXPECT_EQ(r.rank, static_cast<std::int32_t>(r.generators.size()));
    }
    EXPECT_EQ(error_code([] { s_units(0, {2}); }), kErrInvalidArgument);
    EXPECT_EQ(error_code([] { s_units(5, {4}); }), kErrInvalidArgument);
    EXPECT_EQ(error_code([] { s_units(5, {0}); }), kErrInvalidArgument);
    EXPECT_EQ(quadratic_surd_text(5, 3, -2), "3 - 2*sqrt(-5)");
    EXPECT_EQ(quadratic_surd_text(5, 0, 1), "0 + 1*sqrt(-5)");
}

}  // namespace
}  // namespace orvanel
