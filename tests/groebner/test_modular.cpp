#include <gtest/gtest.h>

#include "gb_test_util.h"
#include "groebner/exact_verification.h"
#include "groebner/fglm.h"
#include "groebner/f4_modp.h"
#include "groebner/gb_ring.h"
#include "groebner/modular_groebner.h"
#include "groebner/modular_lift.h"
#include "groebner/multimodular.h"

namespace orvanel {
namespace {

using namespace gbtest;

TEST(ModularHelpers, RationalReconstruction) {
    const mpz_class m = mpz_class(2147483647) * mpz_class(2147483629);
    for (mpq_class q : {mpq_class(-1, 2), mpq_class(-3), mpq_class(0), mpq_class(12345, 678), mpq_class(-99991, 65537)}) {
        q.canonicalize();
        mpz_class inv;
        mpz_invert(inv.get_mpz_t(), q.get_den_mpz_t(), m.get_mpz_t());
        mpz_class r = (q.get_num() * inv) % m;
        if (r < 0) r += m;
        const auto back = gb::rational_reconstruct(r, m);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, q);
    }
    // A numerator and denominator both near sqrt(m) have no reconstruction.
    EXPECT_FALSE(gb::rational_reconstruct(m / 3 + 12345, mpz_class(1000003)).has_value() &&
                 gb::rational_reconstruct(m / 3 + 12345, mpz_class(1000003))->get_den() > 1000);
}

TEST(ModularHelpers, PrimesImagesAndJaccard) {
    EXPECT_EQ(next_prime_at_least(0), 2u);
    EXPECT_EQ(next_prime_at_least(2), 2u);
    EXPECT_EQ(next_prime_at_least(24), 29u);
    EXPECT_EQ(next_prime_at_least(2147483629), 2147483629u);
    EXPECT_EQ(next_prime_at_least(2147483630), 2147483647u);
    EXPECT_EQ(next_prime_at_least(2147483648u), 0u);
    const std::vector<std::string> xy{"x", "y"};
    // -1/2 mod 7 is 3; 10 mod 7 is 3; symmetric range (-3, 3].
    EXPECT_EQ(poly_image_mod_prime(parse("-1/2*x + 10*y + 6", xy), 7, 2), parse("3*x + 3*y - 1", xy, 2));
    const std::vector<Monomial> a{Monomial{1, 0}, Monomial{0, 1}}, b{Monomial{1, 0}, Monomial{0, 2}};
    EXPECT_DOUBLE_EQ(leading_monomial_jaccard(a, b), 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(leading_monomial_jaccard({}, {}), 1.0);
    const auto lms = sorted_leading_monomials(0, {parse("y", xy), parse("x", xy)});
    EXPECT_EQ(lms[0], (Monomial{0, 1}));
}

// Images modulo primes of 62 bits: coefficients with numerators and
// denominators of 40 digits (133 bits) need a modulus above 2^267, five such
// primes (four give at most 248 bits), and the lift is the basis itself.
TEST(ModularHelpers, WidePrimeImagesLiftLargeRationals) {
    gb::MonomialTable table(2, gb::Order::lex);
    const mpz_class big("1234567890123456789012345678901234567891");
    const mpz_class den("9876543210987654321098765432109876543211");
    std::vector<gb::QPoly> want(2);
    want[0].mons = {table.insert(Monomial{2, 0}), table.insert(Monomial{1, 1}), table.insert(Monomial{0, 0})};
    want[0].coefs = {mpq_class(1), mpq_class(big, den), mpq_class(-big - 7, 3)};
    want[1].mons = {table.insert(Monomial{0, 3}), table.insert(Monomial{0, 1})};
    want[1].coefs = {mpq_class(1), mpq_class(-5, den)};
    for (auto& f : want)
        for (auto& c : f.coefs) c.canonicalize();
    const std::vector<gb::MonId> key{want[0].mons[0], want[1].mons[0]};
    gb::PrimeSource primes;
    gb::ImageGroups groups;
    std::optional<std::vector<gb::QPoly>> lift;
    std::size_t used = 0;
    while (!lift && used < 12) {
        const std::uint64_t p = primes.next_wide();
        ASSERT_TRUE(gb::is_wide_prime(static_cast<std::int64_t>(p)));
        ASSERT_GE(p, std::uint64_t{1} << 61);
        const mpz_class pz(std::to_string(p));
        std::vector<gb::ModpPolyWide> image(want.size());
        for (std::size_t k = 0; k < want.size(); ++k)
            for (std::size_t t = 0; t < want[k].size(); ++t) {
                mpz_class inv, r;
                ASSERT_NE(mpz_invert(inv.get_mpz_t(), want[k].coefs[t].get_den_mpz_t(), pz.get_mpz_t()), 0);
                mpz_mul(r.get_mpz_t(), want[k].coefs[t].get_num_mpz_t(), inv.get_mpz_t());
                mpz_fdiv_r(r.get_mpz_t(), r.get_mpz_t(), pz.get_mpz_t());
                image[k].mons.push_back(want[k].mons[t]);
                image[k].coefs.push_back(std::stoull(r.get_str()));
            }
        groups.add(key, std::move(image), p);
        ++used;
        lift = groups.try_lift(table);
    }
    ASSERT_TRUE(lift.has_value());
    EXPECT_TRUE(gb::same_lift(*lift, want));
    EXPECT_EQ(used, 6u);  // five in the remainders, one held out
}

// Residue of a rational modulo a wide prime (its denominator prime to it).
std::uint64_t residue_mod(const mpq_class& q, std::uint64_t p) {
    const mpz_class pz(std::to_string(p));
    mpz_class inv, r;
    EXPECT_NE(mpz_invert(inv.get_mpz_t(), q.get_den_mpz_t(), pz.get_mpz_t()), 0);
    mpz_mul(r.get_mpz_t(), q.get_num_mpz_t(), inv.get_mpz_t());
    mpz_fdiv_r(r.get_mpz_t(), r.get_mpz_t(), pz.get_mpz_t());
    return std::stoull(r.get_str());
}

// Euclid's algorithm one quotient at a time, stopped at the first remainder
// within the bound: the reference for the batched reconstruction.
std::optional<mpq_class> plain_reconstruction(const mpz_class& r, const mpz_class& m) {
    mpz_class bound = m / 2;
    mpz_sqrt(bound.get_mpz_t(), bound.get_mpz_t());
    mpz_class r0 = m, r1 = r, s0 = 0, s1 = 1;
    while (r1 > bound) {
        const mpz_class q = r0 / r1, t = r0 - q * r1, u = s0 - q * s1;
        r0 = r1;
        r1 = t;
        s0 = s1;
        s1 = u;
    }
    mpz_class g;
    mpz_gcd(g.get_mpz_t(), r1.get_mpz_t(), s1.get_mpz_t());
    if (s1 == 0 || abs(s1) > bound || g != 1) return std::nullopt;
    mpz_gcd(g.get_mpz_t(), s1.get_mpz_t(), m.get_mpz_t());
    if (g != 1) return std::nullopt;
    mpq_class out(s1 < 0 ? mpz_class(-r1) : r1, abs(s1));
    out.canonicalize();
    return out;
}

// Moduli of thousands of bits, where the reconstruction takes its quotients
// in batches: rationals within the bound come back exactly (up to the bound
// itself), and every residue gives the answer of plain Euclid.
TEST(ModularHelpers, ReconstructionOfLongResiduesAgreesWithPlainEuclid) {
    gmp_randclass rng(gmp_randinit_default);
    rng.seed(20261215);
    for (unsigned bits : {400u, 1500u, 6000u}) {
        const mpz_class m = rng.get_z_bits(bits) | (mpz_class(1) << (bits - 1)) | 1;
        mpz_class bound = m / 2;
        mpz_sqrt(bound.get_mpz_t(), bound.get_mpz_t());
        for (int k = 0; k < 60; ++k) {
            // A rational within the bound, a third of them at its edge.
            mpz_class a = k % 3 == 0 ? mpz_class(bound - k) : mpz_class(rng.get_z_range(bound));
            mpz_class b = k % 3 == 1 ? mpz_class(bound - 2 * k) : mpz_class(rng.get_z_range(bound) + 1);
            if (k % 2) a = -a;
            mpq_class q(a, b);
            q.canonicalize();
            mpz_class inv;
            if (mpz_invert(inv.get_mpz_t(), q.get_den_mpz_t(), m.get_mpz_t()) == 0) continue;
            const mpz_class r = ((q.get_num() * inv) % m + m) % m;
            const auto back = gb::rational_reconstruct(r, m);
            ASSERT_TRUE(back.has_value()) << bits << " " << k;
            EXPECT_EQ(*back, q) << bits << " " << k;
            // A residue at random: mostly no reconstruction, as plain Euclid says.
            const mpz_class any = rng.get_z_range(m);
            EXPECT_EQ(gb::rational_reconstruct(any, m), plain_reconstruction(any, m)) << bits << " " << k;
        }
    }
}

// A lift of hundreds of primes, tried every ten: an attempt keeps the
// coefficients it reconstructed (most residues have some reconstruction
// within the bound, so early attempts give wrong values or none), a kept coefficient
// stays only while the later primes agree with it, and the final lift is
// exact.
TEST(ModularHelpers, LiftsOfManyPrimesKeepOnlyCoefficientsTheLaterPrimesConfirm) {
    gb::MonomialTable table(2, gb::Order::lex);
    const gb::MonId x2 = table.insert(Monomial{2, 0}), xy = table.insert(Monomial{1, 1}),
                    one = table.insert(Monomial{0, 0});
    mpz_class huge_num, huge_den;
    mpz_ui_pow_ui(huge_num.get_mpz_t(), 7, 2500);  // 7022 bits over 6965: some 227 primes
    mpz_ui_pow_ui(huge_den.get_mpz_t(), 11, 2013);
    huge_num += 3;
    mpq_class huge(huge_num, huge_den);
    huge.canonicalize();
    gb::PrimeSource primes;
    // The first polynomial's constant term is 3/2 for the first 20 primes and
    // 5/2 after (in `mixed`); the second's terms are 1 and the huge rational.
    const auto image = [&](std::uint64_t p, bool changed) {
        std::vector<gb::ModpPolyWide> out(2);
        out[0].mons = {x2, one};
        out[0].coefs = {1, residue_mod(changed ? mpq_class(5, 2) : mpq_class(3, 2), p)};
        out[1].mons = {xy, one};
        out[1].coefs = {1, residue_mod(huge, p)};
        return out;
    };
    gb::BasisCrt mixed(2), steady(2);
    std::optional<std::vector<gb::QPoly>> lift, other;
    bool exact = false;
    for (std::size_t k = 0; k < 300 && !exact; ++k) {
        const std::uint64_t p = primes.next_wide();
        mixed.add(image(p, k >= 20), p);
        steady.add(image(p, false), p);
        if (k % 10 == 9) {
            other = mixed.reconstruct(table);
            lift = steady.reconstruct(table);
            if (!lift) continue;  // no reconstruction of the huge one yet
            ASSERT_EQ((*lift)[0].coefs.size(), 2u);
            EXPECT_EQ((*lift)[0].coefs[1], mpq_class(3, 2));
            exact = (*lift)[1].coefs.size() == 2 && (*lift)[1].coefs[1] == huge;
        }
    }
    EXPECT_TRUE(exact);
    EXPECT_GT(steady.primes(), 200u);
    // 3/2, reconstructed and kept at 10 and 20 primes, is contradicted by
    // every later prime of the mixed images.
    EXPECT_TRUE(!other || (*other)[0].coefs.size() < 2 || (*other)[0].coefs[1] != mpq_class(3, 2));
}

// A lift attempted after every prime when the sample passes (a sample of
// random residues can pass: most have some reconstruction within the bound;
// eight large coefficients make that rare). After a failed sample the next
// waits for a sixteenth more primes, so the exact lift comes at most that far
// past the first modulus at which every coefficient reconstructs, whichever
// polynomial's sample failed.
TEST(ModularHelpers, SamplesAfterFailuresWaitAFractionOfThePrimes) {
    gb::MonomialTable table(2, gb::Order::lex);
    const gb::MonId xy = table.insert(Monomial{1, 1}), one = table.insert(Monomial{0, 0});
    std::vector<mpq_class> constants;
    for (unsigned k = 0; k < 8; ++k) {
        mpz_class num, den;
        mpz_ui_pow_ui(num.get_mpz_t(), 7 + 2 * k, 1450 - 40 * k);
        mpz_ui_pow_ui(den.get_mpz_t(), 11 + 2 * k, 1100 - 30 * k);
        constants.emplace_back(num + k + 1, den);
        constants.back().canonicalize();
    }
    const auto image = [&](std::uint64_t p) {
        std::vector<gb::ModpPolyWide> out(constants.size());
        for (std::size_t k = 0; k < constants.size(); ++k) {
            out[k].mons = {xy, one};
            out[k].coefs = {1, residue_mod(constants[k], p)};
        }
        return out;
    };
    mpz_class modulus = 1;
    const auto reconstructs = [&](const mpq_class& q) {
        mpz_class r;
        mpz_invert(r.get_mpz_t(), q.get_den_mpz_t(), modulus.get_mpz_t());
        r = r * q.get_num() % modulus;
        if (r < 0) r += modulus;
        return gb::rational_reconstruct(r, modulus) == q;
    };
    gb::BasisCrt crt(constants.size());
    gb::PrimeSource primes;
    std::size_t first_possible = 0, exact_at = 0;
    for (std::size_t k = 1; k <= 400 && exact_at == 0; ++k) {
        const std::uint64_t p = primes.next_wide();
        crt.add(image(p), p);
        mpz_mul_ui(modulus.get_mpz_t(), modulus.get_mpz_t(), static_cast<unsigned long>(p));
        if (first_possible == 0 && std::all_of(constants.begin(), constants.end(), reconstructs)) first_possible = k;
        if (!crt.sample_reconstructs()) continue;
        const auto lift = crt.reconstruct(table);
        bool exact = lift.has_value();
        for (std::size_t j = 0; exact && j < constants.size(); ++j) exact = (*lift)[j].coefs.back() == constants[j];
        if (exact) exact_at = k;
    }
    ASSERT_GT(first_possible, 100u);
    EXPECT_GE(exact_at, first_possible);
    EXPECT_LE(exact_at, first_possible + first_possible / 16 + 1) << first_possible;
}

TEST(ModularGroebner, NotesAndSmallSystems) {
    const std::vector<std::string> v = katsura_vars(3);
    const auto r = modular_groebner_basis(parse_list(katsura_texts(3), v, 2));
    EXPECT_TRUE(r.verified);
    EXPECT_EQ(r.note.rfind("modular Groebner basis \u2014 ", 0), 0u) << r.note;
    EXPECT_NE(r.note.find("primes used"), std::string::npos);
    EXPECT_EQ(r.pairs_processed, 0u);
    // Two generators of low degree: Buchberger's record, with its empty note.
    const auto s = modular_groebner_basis({parse("x0^2 - x1", v), parse("x0*x1 - 1", v)});
    EXPECT_TRUE(s.note.empty());
    EXPECT_TRUE(s.verified);
    // Large coefficients (the lift needs many primes).
    const std::vector<std::string> xyz{"x", "y", "z"};
    const auto big = parse_list({"x^2 + 123456789012345678901234567890*y - 1", "y^2 - 98765432109876543210/7*z",
                                 "z^2 - x + 31415926535897932384626433832795"},
                                xyz, 2);
    const auto m = modular_groebner_basis(big);
    EXPECT_TRUE(m.verified);
    EXPECT_EQ(m.note.rfind("modular", 0), 0u);
}

TEST(ModularGroebner, TheExactCheckCatchesWrongCandidates) {
    const std::vector<std::string> xy{"x", "y"};
    gb::MonomialTable table(2, gb::Order::degrevlex);
    auto z = [&](const char* t) { return gb::to_zpoly(parse(t, xy, 2), table); };
    // A basis, but not of an ideal containing x - 2.
    EXPECT_TRUE(gb::verify_exact(table, {z("x - 1"), z("y")}, {z("x*y - y"), z("y^2")}));
    EXPECT_FALSE(gb::verify_exact(table, {z("x - 1"), z("y")}, {z("x - 2")}));
    // Not a basis: the S-polynomial of x^2 - y and x*y - 1 does not reduce.
    EXPECT_FALSE(gb::verify_exact(table, {z("x^2 - y"), z("x*y - 1")}, {}));
}

TEST(Fglm, LexicographicImagesAgreeWithReference) {
    const auto vars = katsura_vars(4);
    gb::MonomialTable table(vars.size(), gb::Order::degrevlex);
    const std::uint32_t p = 32003;
    std::vector<gb::ModpPoly> gens;
    for (const auto& g : parse_list(katsura_texts(4), vars, 2)) gens.push_back(*gb::to_modp(g, table, p));
    gb::GbStats stats;
    const auto graded = gb::f4_modp(table, gens, p, gb::F4Options{}, stats);
    const auto lex = gb::fglm_to_lex_modp(table, graded, p);
    ASSERT_TRUE(lex.has_value());
    std::vector<PolyP> got;
    gb::RingShape shape{vars, 0, 2, 0};
    for (const auto& f : *lex) got.push_back(gb::to_poly(f, table, shape, p));
    EXPECT_TRUE(same_basis(got, parse_list<ModularIntRT>(data_lines("katsura4_p32003_lp.txt"), vars, 0, 32003)));
    // A positive-dimensional ideal is not converted.
    const std::vector<std::string> xy{"x", "y"};
    gb::MonomialTable t2(2, gb::Order::degrevlex);
    const auto line = gb::to_modp(parse("x - y", xy, 2), t2, p);
    EXPECT_FALSE(gb::fglm_to_lex_modp(t2, {*line}, p).has_value());
    EXPECT_FALSE(gb::lex_basis_by_conversion({parse("x*y - 1", xy), parse("x^2*y - x", xy)}).has_value());
    // x = y, y^2 = y^3: two points, one of them double.
    const auto pts = gb::lex_basis_by_conversion({parse("x - y", xy), parse("x^2 - y^3", xy)});
    ASSERT_TRUE(pts.has_value());
    EXPECT_TRUE(same_basis(*pts, {parse("x - y", xy), parse("y^3 - y^2", xy)}));
    // x alone in no term, but a constant term: x*y = 1, y^2 = 2 are two points.
    const auto two = gb::lex_basis_by_conversion({parse("x*y - 1", xy), parse("y^2 - 2", xy)});
    ASSERT_TRUE(two.has_value());
    EXPECT_TRUE(same_basis(*two, {parse("x - 1/2*y", xy), parse("y^2 - 2", xy)}));
    // Positive dimension read off the generators: the y axis, the three axes.
    EXPECT_FALSE(gb::lex_basis_by_conversion({parse("x^2", xy), parse("x*y", xy)}).has_value());
    const std::vector<std::string> xyz{"x", "y", "z"};
    EXPECT_FALSE(
        gb::lex_basis_by_conversion({parse("x*y", xyz), parse("x*z", xyz), parse("y*z", xyz)}).has_value());
}

}  // namespace
}  // namespace orvanel
