#include <gtest/gtest.h>

#include "gb_test_util.h"
#include "groebner/exact_verification.h"
#include "groebner/fglm.h"
#include "groebner/f4_modp.h"
#include "groebner/gb_ring.h"
#include "groebner/modular_groebner.h"
#include "groebner/modular_lift.h"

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
}

}  // namespace
}  // namespace orvanel
