// Unit groups, class groups and zeta residues against PARI/GP answers stored
// as data: every answer given must be right, and fields of class number 1 (and
// imaginary quadratic fields) must be answered.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "factor/factor_poly.h"
#include "kernel/error.h"
#include "numtheory/class_group.h"
#include "numtheory/embeddings.h"
#include "numtheory/indefinite_forms.h"
#include "numtheory/units.h"
#include "numtheory/zeta_residue.h"
#include "number_field_test_util.h"

namespace orvanel {
namespace {

struct UnitRow {
    std::vector<mpq_class> coefficients;
    mpz_class discriminant, h;
    uint64_t w;
    std::string regulator, residue;
};

std::vector<UnitRow> read_rows() {
    std::vector<UnitRow> rows;
    for (const auto& parts : nt_test::bar_rows("unit_groups.txt")) {
        UnitRow r;
        for (const auto& c : nt_test::integer_list(parts[0])) r.coefficients.emplace_back(c);
        r.discriminant = mpz_class(parts[1]);
        r.h = mpz_class(parts[2]);
        r.w = std::stoull(parts[3]);
        r.regulator = parts[4];
        r.residue = parts[5];
        rows.push_back(std::move(r));
    }
    return rows;
}

/// |a - b| <= 1e-30 * |b|.
bool close(const BigFloat& a, const std::string& b) {
    const BigFloat ref(b, 256);
    return abs(a - ref) <= abs(ref) * BigFloat(1e-30, 256);
}

/// The hand-picked fields at the head of the data file.
constexpr std::ptrdiff_t kClassicRows = 20;

TEST(UnitGroup, RegulatorsClassNumbersAndResiduesMatchPari) {
    const std::vector<UnitRow> rows = read_rows();
    ASSERT_GE(rows.size(), 40u);
    for (const auto& r : rows) {
        const nt::NumberField K = nt::NumberField::from_coefficients(r.coefficients);
        const std::string name = nt::defining_polynomial_text(K);
        const nt::MaximalOrderResult mo = nt::maximal_order(K);
        ASSERT_TRUE(mo.ok) << name;
        ASSERT_EQ(mo.discriminant, r.discriminant) << name;
        const nt::UnitGroupResult ug = nt::unit_group(K, mo);
        // The classic fields (the first rows) must be answered; the others may be
        // refused, but what is answered must be right.
        if (&r - rows.data() < kClassicRows) {
            ASSERT_TRUE(ug.ok) << name << ": " << ug.note;
        }
        if (!ug.ok) continue;
        EXPECT_EQ(ug.roots_of_unity, r.w) << name;
        EXPECT_TRUE(close(ug.regulator, r.regulator)) << name << ": " << ug.regulator.to_string(20) << " vs " << r.regulator;
        EXPECT_EQ(ug.units.size(), ug.rank) << name;
        for (const auto& u : ug.units) EXPECT_EQ(abs(K.norm(u)), 1) << name;
        const nt::ClassGroupResult cg = nt::class_group(K, mo);
        const bool must_answer = &r - rows.data() < kClassicRows && (r.h == 1 || (K.n == 2 && r.discriminant < 0));
        if (must_answer) {
            EXPECT_TRUE(cg.ok) << name << ": " << cg.method;
        }
        if (!cg.ok) continue;
        EXPECT_EQ(cg.class_number, r.h) << name;
        if (&r - rows.data() >= kClassicRows) continue;  // the residue recomputes both
        const nt::DedekindZetaResult z = nt::dedekind_zeta_residue(K);
        ASSERT_TRUE(z.ok) << name << ": " << z.note;
        EXPECT_TRUE(close(z.value, r.residue)) << name << ": " << z.value.to_string(20) << " vs " << r.residue;
    }
}

/// The coefficients (constant first) of f(x - c).
std::vector<mpq_class> shifted(const std::vector<mpq_class>& f, long c) {
    std::vector<mpq_class> g(f.size());
    // Horner's rule in polynomials: g = (...(f_n (x - c) + f_(n-1)) (x - c) + ...).
    for (std::size_t i = f.size(); i-- > 0;) {
        std::vector<mpq_class> next(f.size());
        for (std::size_t k = 0; k + 1 < f.size(); ++k) {
            next[k + 1] += g[k];
            next[k] -= g[k] * c;
        }
        next[0] += f[i];
        g = std::move(next);
    }
    return g;
}

TEST(UnitGroup, RegulatorsOfFieldsWithRootsFarFromZero) {
    // f(x - 100) for f = x^4 - 7x^2 + 6x - 5: its roots lie close together near
    // 100. PARI (bnfinit(f, 1).reg, the residue by the class number formula)
    // gives the same values for both polynomials.
    const std::string regulator = "21.56325842718479981617824057993373955356";
    const std::string residue = "0.6299287672315110366104338825041942808208";
    const std::vector<mpq_class> f{-5, 6, -7, 0, 1};
    const std::vector<mpq_class> g = shifted(f, 100);
    ASSERT_EQ(nt_test::field({99929395, -3998594, 59993, -400, 1}).f, g);
    for (const auto& c : {f, g}) {
        const nt::NumberField K = nt::NumberField::from_coefficients(c);
        EXPECT_TRUE(close(nt::number_field_regulator(K), regulator)) << nt::defining_polynomial_text(K);
        const nt::DedekindZetaResult z = nt::dedekind_zeta_residue(K);
        ASSERT_TRUE(z.ok) << z.note;
        EXPECT_TRUE(close(z.value, residue)) << nt::defining_polynomial_text(K);
    }
}

TEST(Embeddings, RootsCloseTogetherFarFromZeroConverge) {
    // The embeddings of f(x - 100) are those of f moved by 100, to the precision asked.
    const std::vector<mpq_class> f{-5, 6, -7, 0, 1};
    const nt::Embeddings E = nt::field_embeddings(nt::NumberField::from_coefficients(f), 256);
    const nt::Embeddings S = nt::field_embeddings(nt::NumberField::from_coefficients(shifted(f, 100)), 256);
    ASSERT_EQ(E.r1, S.r1);
    ASSERT_EQ(E.roots.size(), S.roots.size());
    const BigFloat hundred(100, 256), tol(1e-70, 256);
    for (std::size_t j = 0; j < E.roots.size(); ++j) {
        EXPECT_LE(abs(S.roots[j].re - hundred - E.roots[j].re), tol) << j;
        EXPECT_LE(abs(S.roots[j].im - E.roots[j].im), tol) << j;
    }
}

TEST(UnitGroup, RegulatorAndResidueDoNotChangeUnderTranslation) {
    // Random irreducible f of degree 2 to 5 with small coefficients against
    // f(x - c), c up to 10^4: the same field, so the same regulator and residue.
    std::mt19937 gen(20261215);
    std::uniform_int_distribution<int> degree(2, 5), coefficient(-9, 9);
    std::uniform_int_distribution<long> shift(-10000, 10000);
    int compared = 0;
    for (int trial = 0; trial < 60 && compared < 12; ++trial) {
        const int n = degree(gen);
        std::vector<mpq_class> f(static_cast<std::size_t>(n) + 1);
        for (int i = 0; i < n; ++i) f[static_cast<std::size_t>(i)] = coefficient(gen);
        f[static_cast<std::size_t>(n)] = 1;
        if (f[0] == 0) continue;
        PolyQ p({"x"}, MonomialOrder::lex, PolyQ::kDefaultParameter);
        for (int i = 0; i <= n; ++i)
            p.add_term(Monomial({i}), Rational(f[static_cast<std::size_t>(i)].get_num(), mpz_class(1)));
        if (factor_poly(p).size() != 1) continue;
        const nt::NumberField K = nt::NumberField::from_coefficients(f);
        BigFloat reg;
        try {
            reg = nt::number_field_regulator(K);
        } catch (const Error&) {
            continue;  // not proven for f itself
        }
        const long c = shift(gen);
        const nt::NumberField L = nt::NumberField::from_coefficients(shifted(f, c));
        const std::string name = nt::defining_polynomial_text(K) + " shifted by " + std::to_string(c);
        const BigFloat reg_shifted = nt::number_field_regulator(L);
        EXPECT_LE(abs(reg_shifted - reg), abs(reg) * BigFloat(1e-30, 256)) << name;
        const nt::DedekindZetaResult z = nt::dedekind_zeta_residue(K), zs = nt::dedekind_zeta_residue(L);
        ASSERT_EQ(z.ok, zs.ok) << name << ": " << z.note << " / " << zs.note;
        if (z.ok) EXPECT_LE(abs(zs.value - z.value), abs(z.value) * BigFloat(1e-30, 256)) << name;
        ++compared;
    }
    EXPECT_EQ(compared, 12);
}

TEST(UnitGroup, ClassGroupStructureOfImaginaryQuadraticFields) {
    // Cl(Q(sqrt -56)) = Z/4, Cl(Q(sqrt -84)) = (Z/2)^2 (PARI: quadclassunit).
    struct Case {
        long long c;
        std::vector<long> invariants;
    };
    for (const auto& c : std::vector<Case>{{14, {4}}, {21, {2, 2}}, {5, {2}}, {1, {}}}) {
        const nt::NumberField K = nt_test::field({c.c, 0, 1});
        const nt::ClassGroupResult cg = nt::class_group(K, nt::maximal_order(K));
        ASSERT_TRUE(cg.ok && cg.structure_known) << c.c << ": " << cg.method;
        ASSERT_EQ(cg.invariants.size(), c.invariants.size()) << c.c;
        for (std::size_t i = 0; i < c.invariants.size(); ++i) EXPECT_EQ(cg.invariants[i], c.invariants[i]);
    }
}

TEST(IdealCounts, MatchTheDirichletCoefficientsOfZeta) {
    // Dirichlet coefficients of zeta_K up to 30 (PARI: dirzetak), index divisors included.
    struct Case {
        std::vector<long long> f;
        std::vector<uint64_t> counts;
    };
    const std::vector<Case> cases = {
        {{1, 0, 1}, {0, 1, 1, 0, 1, 2, 0, 0, 1, 1, 2, 0, 0, 2, 0, 0, 1, 2, 1, 0, 2, 0, 0, 0, 0, 3, 2, 0, 0, 2, 0}},
        {{-8, -2, -1, 1}, {0, 1, 3, 0, 6, 1, 0, 0, 10, 0, 3, 0, 0, 0, 0, 0, 15, 1, 0, 1, 6, 0, 0, 0, 0, 2, 0, 1, 0, 1, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(nt::ideal_norm_counts(nt_test::field(c.f), 30), c.counts);
}

}  // namespace
}  // namespace orvanel

namespace orvanel {
namespace {

TEST(IndefiniteForms, ClassNumbersOfRealQuadraticFields) {
    // PARI: quadclassunit(D).no for fundamental D > 0.
    const std::vector<std::pair<long, long>> cases = {{5, 1},     {8, 1},     {12, 1},    {13, 1},   {40, 2},
                                                      {60, 2},    {229, 3},   {316, 3},   {444, 2},  {892, 3},
                                                      {904, 8},   {328, 4},   {2917, 3},  {1957, 3}};
    for (const auto& [D, h] : cases) EXPECT_EQ(nt::class_number_real(D), h) << D;
    EXPECT_THROW(nt::narrow_class_number_real(16), Error);          // a square
    EXPECT_THROW(nt::narrow_class_number_real(7), Error);           // not 0, 1 mod 4
    EXPECT_THROW(nt::narrow_class_number_real(100000001), Error);   // past the bound
}

}  // namespace
}  // namespace orvanel
