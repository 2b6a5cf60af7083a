// Maximal orders and prime decomposition against PARI/GP answers stored as data.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "kernel/error.h"
#include "numtheory/maximal_order.h"
#include "numtheory/p_maximal_order.h"
#include "numtheory/prime_decomposition.h"
#include "number_field_test_util.h"

namespace orvanel {
namespace {

using nt_test::field;

struct FieldRow {
    std::vector<mpq_class> coefficients;
    mpz_class discriminant, index;
    std::vector<std::pair<long, std::string>> splitting;  // p, "e.f,e.f"
};

std::vector<FieldRow> read_fields() {
    std::ifstream in(nt_test::data_file("number_fields.txt"));
    std::vector<FieldRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> parts;
        std::stringstream ss(line);
        for (std::string part; std::getline(ss, part, '|');) parts.push_back(part);
        FieldRow r;
        std::string coeffs = parts[0].substr(1, parts[0].size() - 2);
        std::stringstream cs(coeffs);
        for (std::string c; std::getline(cs, c, ',');) r.coefficients.emplace_back(mpz_class(c.substr(c.find_first_not_of(' '))));
        r.discriminant = mpz_class(parts[1]);
        r.index = mpz_class(parts[2]);
        std::stringstream sp(parts[3]);
        for (std::string item; sp >> item;) {
            const auto colon = item.find(':');
            r.splitting.emplace_back(std::stol(item.substr(0, colon)), item.substr(colon + 1));
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

std::string pairs_text(std::vector<nt::SplittingPair> v) {
    std::sort(v.begin(), v.end(), [](auto a, auto b) { return a.e != b.e ? a.e < b.e : a.f < b.f; });
    std::string s;
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + std::to_string(v[i].e) + "." + std::to_string(v[i].f);
    return s;
}

/// Coefficients (constant first) of a monic polynomial of degree 2..max_degree
/// with the others in [-range, range].
std::vector<long long> random_monic(std::mt19937& rng, std::size_t max_degree, long long range) {
    const std::size_t n = std::uniform_int_distribution<std::size_t>(2, max_degree)(rng);
    std::vector<long long> c(n + 1, 1);
    for (std::size_t k = 0; k < n; ++k) c[k] = std::uniform_int_distribution<long long>(-range, range)(rng);
    return c;
}

TEST(MaximalOrder, DiscriminantIndexAndSplittingMatchPari) {
    const std::vector<FieldRow> rows = read_fields();
    ASSERT_GE(rows.size(), 50u);
    for (const auto& r : rows) {
        const nt::NumberField K = nt::NumberField::from_coefficients(r.coefficients);
        const std::string name = nt::defining_polynomial_text(K);
        const nt::MaximalOrderResult mo = nt::maximal_order(K);
        ASSERT_TRUE(mo.ok) << name << ": " << mo.message;
        EXPECT_EQ(mo.discriminant, r.discriminant) << name;
        EXPECT_EQ(mo.index, r.index) << name;
        for (const auto& [p, expected] : r.splitting)
            EXPECT_EQ(pairs_text(nt::prime_decomposition(K, mo, p)), expected) << name << " at " << p;
    }
}

TEST(MaximalOrder, IndexDivisorsAgreeWithTheGeneralSplitting) {
    // The algebra-splitting method at every prime gives what Kummer-Dedekind gives
    // where both apply, and its prime ideals have the stated norms.
    for (const auto& c : std::vector<std::vector<long long>>{{1, 0, 1}, {-2, 0, 0, 1}, {1, 0, 0, 0, 1}, {-8, -2, -1, 1}}) {
        const nt::NumberField K = field(c);
        const nt::MaximalOrderResult mo = nt::maximal_order(K);
        ASSERT_TRUE(mo.ok);
        const nt::OrderBasis O(K, mo.basis);
        for (uint64_t p : {2, 3, 5, 7, 13, 17, 41}) {
            std::vector<nt::SplittingPair> general;
            for (const auto& P : nt::prime_ideals_above(O, p)) {
                mpz_class det = 1;
                for (std::size_t k = 0; k < K.n; ++k) det *= P.basis[k][k];
                EXPECT_EQ(det, P.norm);
                general.push_back({P.e, P.f});
            }
            EXPECT_EQ(pairs_text(general), pairs_text(nt::prime_decomposition(K, mo, p))) << p;
        }
    }
}

TEST(MaximalOrder, FailuresAreReportedNotThrown) {
    struct Case {
        std::vector<mpq_class> c;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{0, 0, 1}, "factor_integer: cannot factor zero"},
    };
    for (const auto& c : cases) {
        const nt::MaximalOrderResult mo = nt::maximal_order(nt::NumberField::from_coefficients(c.c));
        EXPECT_FALSE(mo.ok);
        EXPECT_NE(mo.message.find(c.message), std::string::npos) << mo.message;
    }
    EXPECT_THROW(nt::NumberField::from_coefficients({1, 0, 2}), Error);
    EXPECT_THROW(nt::NumberField::from_coefficients({1}), Error);
}

TEST(MaximalOrder, RationalCoefficientsGiveTheFieldsInvariants) {
    // The field's discriminant and splitting do not depend on the generator:
    // x^2 - 1/2 is Q(sqrt 2) (8, not the polynomial's 2).
    const auto rows = nt_test::rows("rational_fields.txt", "rf");
    ASSERT_GT(rows.size(), 30u);
    for (const auto& r : rows) {
        std::vector<mpq_class> c;
        for (std::size_t i = 6; i < r.size(); ++i) c.emplace_back(r[i]);
        for (auto& x : c) x.canonicalize();
        const nt::NumberField K = nt::NumberField::from_coefficients(c);
        const std::string name = nt::defining_polynomial_text(K);
        const nt::MaximalOrderResult mo = nt::maximal_order(K);
        ASSERT_TRUE(mo.ok) << name << ": " << mo.message;
        EXPECT_EQ(mo.discriminant.get_str(), r[0]) << name;
        // The basis is a ring in coordinates on a, of that discriminant, and
        // disc(f) = [O_K : Z[a]]^2 disc(O_K) with the lattice index.
        const nt::OrderBasis O(K, mo.basis);
        EXPECT_EQ(K.discriminant_of(O.basis), mpq_class(mo.discriminant)) << name;
        const mpq_class index = nt::power_basis_index(mo);
        EXPECT_EQ(K.discriminant(), index * index * mo.discriminant) << name;
        for (std::size_t i = 1; i <= 4; ++i) {
            const std::string& item = r[i];
            const auto colon = item.find(':');
            const long p = std::stol(item.substr(0, colon));
            EXPECT_EQ(pairs_text(nt::prime_decomposition(K, p)), item.substr(colon + 1)) << name << " at " << p;
        }
    }
}

TEST(MaximalOrder, DedekindCriterionAgreesWithRoundTwo) {
    // On random monic polynomials, at every prime whose square divides the
    // discriminant: the factorization test against one enlargement step.
    std::mt19937 rng(55);
    int tested = 0;
    for (int i = 0; i < 300; ++i) {
        const std::vector<long long> c = random_monic(rng, 5, 40);
        const nt::NumberField K = field(c);
        const mpq_class d = K.discriminant();
        if (d == 0) continue;
        for (unsigned long p : {2ul, 3ul, 5ul, 7ul, 11ul, 13ul}) {
            if (!mpz_divisible_ui_p(d.get_num_mpz_t(), p * p)) continue;
            ++tested;
            EXPECT_EQ(nt::power_basis_is_p_maximal(K, p), nt::power_basis_is_p_maximal_round2(K, p))
                << nt::defining_polynomial_text(K) << " at " << p;
        }
    }
    EXPECT_GT(tested, 100);
}

TEST(MaximalOrder, LargeCoefficientsStayExact) {
    // x^2 - 10^40 * 3: index 10^20 (2 and 5 each to the 20th), disc 12.
    mpz_class c;
    mpz_ui_pow_ui(c.get_mpz_t(), 10, 40);
    const nt::MaximalOrderResult mo = nt::maximal_order(nt::NumberField::from_coefficients({mpq_class(-3 * c), 0, 1}));
    ASSERT_TRUE(mo.ok) << mo.message;
    EXPECT_EQ(mo.discriminant, 12);
    mpz_class ten20;
    mpz_ui_pow_ui(ten20.get_mpz_t(), 10, 20);
    EXPECT_EQ(mo.index, ten20);
}

TEST(MaximalOrder, WordRoundTwoAgreesWithTheExactOne) {
    // Random monic polynomials, many of the form p^n g(x/p) (deep indices at
    // small primes): the word-size route and the exact Round 2 give the same
    // discriminant, index and lattice (each basis lies in the other's span).
    std::mt19937 rng(20261214);
    int enlarged = 0;
    for (int i = 0; i < 400; ++i) {
        std::vector<long long> c = random_monic(rng, 6, 30);
        const std::size_t n = c.size() - 1;
        if (i % 2 == 0) {
            const long long p = std::vector<long long>{2, 3, 5, 7}[std::size_t(i / 2) % 4];
            long long scale = 1;
            for (std::size_t k = n; k-- > 0;) {
                scale *= p;
                if (scale > 1000000) break;
                c[k] *= scale;
            }
        }
        const nt::NumberField K = field(c);
        if (K.discriminant() == 0) continue;
        const std::string name = nt::defining_polynomial_text(K);
        const nt::MaximalOrderResult fast = nt::maximal_order(K);
        const nt::MaximalOrderResult exact = nt::maximal_order_round2_exact(K);
        ASSERT_TRUE(fast.ok && exact.ok) << name << ": " << fast.message << " / " << exact.message;
        EXPECT_EQ(fast.discriminant, exact.discriminant) << name;
        EXPECT_EQ(fast.index, exact.index) << name;
        const nt::OrderBasis a(K, fast.basis), b(K, exact.basis);
        for (const auto& w : exact.basis) EXPECT_NO_THROW(a.integral_coordinates(w)) << name;
        for (const auto& w : fast.basis) EXPECT_NO_THROW(b.integral_coordinates(w)) << name;
        enlarged += fast.index > 1;
    }
    EXPECT_GT(enlarged, 150);
}

TEST(MaximalOrder, HermiteModuloAPrimePowerMatchesTheIntegerForm) {
    // The chain-ring elimination against the GMP Hermite form of the same
    // generators with q on the diagonal; generators such as (p, 1) need the
    // pivot's annihilator (p^2 e_0 + p e_1) to find (0, p).
    std::mt19937 rng(7);
    for (int i = 0; i < 300; ++i) {
        const std::size_t n = std::uniform_int_distribution<std::size_t>(1, 5)(rng);
        const uint64_t p = std::vector<uint64_t>{2, 3, 5, 101}[std::size_t(i) % 4];
        uint64_t q = 1;
        for (int k = std::uniform_int_distribution<int>(1, p == 101 ? 3 : 6)(rng); k > 0; --k) q *= p;
        std::vector<std::vector<uint64_t>> gens;
        for (int r = std::uniform_int_distribution<int>(0, 4)(rng); r > 0; --r) {
            std::vector<uint64_t> g(n);
            // Entries of varied valuation: p^v times a random residue.
            for (auto& x : g) {
                uint64_t pv = 1;
                for (int v = std::uniform_int_distribution<int>(0, 3)(rng); v > 0; --v) pv *= p;
                x = pv * std::uniform_int_distribution<uint64_t>(0, q - 1)(rng) % q;
            }
            gens.push_back(std::move(g));
        }
        nt::ZMat integer;
        for (const auto& g : gens) {
            nt::ZVec z(n);
            for (std::size_t k = 0; k < n; ++k) z[k] = static_cast<unsigned long>(g[k]);
            integer.push_back(std::move(z));
        }
        for (std::size_t k = 0; k < n; ++k) {
            nt::ZVec z(n);
            z[k] = static_cast<unsigned long>(q);
            integer.push_back(std::move(z));
        }
        const nt::ZMat expected = nt::hermite_rows(integer, n, mpz_class(static_cast<unsigned long>(q)));
        const auto got = nt::hermite_mod_prime_power(gens, n, p, q);
        ASSERT_EQ(expected.size(), n);
        for (std::size_t r = 0; r < n; ++r)
            for (std::size_t k = 0; k < n; ++k)
                EXPECT_EQ(expected[r][k], static_cast<unsigned long>(got[r][k])) << "p " << p << " q " << q << " case " << i;
    }
    const auto h = nt::hermite_mod_prime_power({{3, 1}}, 2, 3, 9);
    EXPECT_EQ(h, (std::vector<std::vector<uint64_t>>{{3, 1}, {0, 3}}));
}

TEST(PrimeDecomposition, RefusesWhatIsNotAPrime) {
    const nt::NumberField K = field({1, 0, 1});
    for (long p : {0L, 1L, -3L, 4L, 91L}) EXPECT_THROW(nt::prime_decomposition(K, p), Error) << p;
    EXPECT_THROW(nt::prime_decomposition(K, mpz_class("2147483659")), Error);  // prime above 2^31
}

}  // namespace
}  // namespace orvanel
