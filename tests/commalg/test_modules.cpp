// Syzygies, module Gröbner bases, Ext, Tor and Koszul homology. Syzygies are
// checked by evaluating them; Tor by its symmetry in the two ideals and by the
// length of Tor_0 = R/(I + J); Ext by the vanishing pattern of Cohen–Macaulay
// ideals; Koszul homology by its Euler characteristic and known cases; Tor, Ext
// and Koszul homology also against the peer's lengths in data/homology.txt.

#include "commalg/ext_tor.h"
#include "commalg/hilbert.h"
#include "commalg/koszul.h"
#include "commalg/module_vectors.h"
#include "commalg_test_util.h"
#include "groebner/syzygy.h"
#include "kernel/error.h"

namespace orvanel {
namespace {

using catest::ideal;
using catest::poly;

const std::vector<std::string> xy{"x", "y"};
const std::vector<std::string> xyz{"x", "y", "z"};

PolyQ combine(const ModuleVector& a, const std::vector<PolyQ>& f, const std::vector<std::string>& vars) {
    PolyQ s(vars, Rational::zero());
    for (std::size_t i = 0; i < a.size(); ++i) s = s + a[i] * f[i];
    return s;
}

TEST(Syzygies, PolynomialLists) {
    EXPECT_TRUE(syzygy_module({}).empty());
    EXPECT_TRUE(syzygy_module({poly("2*x + 1", xy)}).empty());
    const auto k = syzygy_module({poly("x", xy), poly("y", xy)});
    ASSERT_EQ(k.size(), 1u);
    EXPECT_EQ(k[0][0] * poly("x", xy) + k[0][1] * poly("y", xy), PolyQ(xy, Rational::zero()));
    EXPECT_EQ(k[0][0].total_degree(), 1u);
    // A zero polynomial gives its unit syzygy.
    const auto z = syzygy_module({poly("x", xy), PolyQ(xy, Rational::zero())});
    ASSERT_EQ(z.size(), 1u);
    EXPECT_TRUE(z[0][0].is_zero());
    EXPECT_TRUE(z[0][1].is_constant() && !z[0][1].is_zero());
    // Homogeneous lists: minimal syzygies (two linear ones for the 2x2 minors).
    EXPECT_EQ(syzygy_module(ideal("x^2, x*y, y^2", xy)).size(), 2u);
    // Inhomogeneous lists: every vector is a syzygy and the Koszul syzygies lie
    // in their span.
    const std::vector<PolyQ> f = ideal("x^2*y - z + 1, x*z - y^2, y*z - x", xyz);
    const auto syz = syzygy_module(f);
    for (const auto& a : syz) EXPECT_TRUE(combine(a, f, xyz).is_zero());
    const ModuleBasis span(syz, xyz, 3);
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = i + 1; j < 3; ++j) {
            ModuleVector koszul(3, PolyQ(xyz, Rational::zero()));
            koszul[i] = f[j];
            koszul[j] = PolyQ(xyz, Rational::zero()) - f[i];
            EXPECT_TRUE(span.contains(koszul));
        }
    // Division with quotients reassembles f.
    const PolyQ g = poly("x^3*y + x*y*z - 2", xyz);
    const PolyDivision d = divide_with_quotients(g, f);
    EXPECT_EQ(combine(d.quotients, f, xyz) + d.remainder, g);
    for (const auto& v : basis_syzygies({poly("x", xy), poly("y", xy)})) EXPECT_TRUE(combine(v, ideal("x, y", xy), xy).is_zero());
}

TEST(ModuleBases, EdgeCases) {
    const PolyQ zero(xy, Rational::zero());
    EXPECT_TRUE(ModuleBasis({}, xy, 2).elements().empty());
    EXPECT_TRUE(ModuleBasis({{zero, zero}}, xy, 2).elements().empty());
    const ModuleBasis b({{poly("x", xy), zero}, {poly("y", xy), zero}}, xy, 2);
    EXPECT_EQ(b.elements().size(), 2u);
    EXPECT_TRUE(b.contains({poly("x*y + y^2", xy), zero}));
    EXPECT_FALSE(b.contains({poly("x", xy), poly("1", xy)}));
    EXPECT_FALSE(b.is_whole_module());
    EXPECT_TRUE(ModuleBasis({{poly("x", xy), poly("1", xy)}, {poly("1", xy), zero}}, xy, 2).is_whole_module());
    EXPECT_THROW(ModuleBasis({{zero, zero, poly("x", xy)}}, xy, 2), Error);
    // Grading of the one vector (x, y^2): with e_0 in degree 0 the vector has
    // degree 1, so e_1 sits in degree -1.
    const auto g = module_grading({{poly("x", xy), poly("y^2", xy)}}, 2);
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->shift[1] - g->shift[0], -1);
    EXPECT_FALSE(module_grading({{poly("x + 1", xy)}}, 1).has_value());
}

TEST(ModuleVectors, StepsAndPairSyzygies) {
    const PolyQ zero(xy, Rational::zero());
    ModuleVector f{poly("x^2", xy), poly("1", xy)};
    EXPECT_TRUE(reduce_vector_step(f, {poly("x", xy), zero}, 0));
    EXPECT_TRUE(f[0].is_zero());
    EXPECT_EQ(f[1], poly("1", xy));
    ModuleVector g{poly("x", xy), zero};
    EXPECT_FALSE(reduce_vector_step(g, {poly("y", xy), poly("1", xy)}, 0));
    EXPECT_EQ(vector_lead_term({zero, poly("3*x*y + y", xy)}).position, 1u);
    EXPECT_FALSE(vector_lead_term({zero}).valid);
    EXPECT_EQ(vector_scale({poly("x + 1", xy)}, Rational(2))[0], poly("2*x + 2", xy));
    EXPECT_EQ(vector_add({poly("x", xy), poly("y", xy)}, {poly("1", xy), poly("-y", xy)})[1], zero);
    const VectorDivision none = divide_vector({poly("x", xy)}, {}, 0);
    EXPECT_TRUE(none.quotients.empty());
    EXPECT_EQ(none.remainder[0], poly("x", xy));
    EXPECT_TRUE(module_groebner_basis({}, 0).empty());
    EXPECT_TRUE(module_groebner_basis({{zero, zero}}, 0).empty());
    EXPECT_EQ(module_groebner_basis({{poly("x", xy), zero}, {poly("y", xy), zero}}, 0).size(), 2u);
    const auto pair = module_syzygies({{poly("x", xy)}, {poly("y", xy)}}, 0);
    ASSERT_EQ(pair.size(), 1u);
    EXPECT_TRUE((pair[0][0] * poly("x", xy) + pair[0][1] * poly("y", xy)).is_zero());
    EXPECT_TRUE(module_syzygies({{poly("x", xy), zero}, {zero, poly("y", xy)}}, 0).empty());
    // On a Gröbner basis the pair syzygies span the syzygy module.
    for (std::int32_t order : {0, 2}) {
        const auto G = module_groebner_basis(
            {{poly("x*y - 1", xy), poly("x", xy)}, {poly("y^2", xy), poly("x + y", xy)}, {poly("x", xy), zero}}, order);
        const auto S = module_syzygies(G, order);
        const auto T = module_syzygy_generators(G, xy, 2);
        const ModuleBasis span_s(S, xy, G.size()), span_t(T, xy, G.size());
        for (const auto& z : T) EXPECT_TRUE(span_s.contains(z)) << order;
        for (const auto& z : S) EXPECT_TRUE(span_t.contains(z)) << order;
    }
}

TEST(ExtTor, TorIsSymmetric) {
    struct Case {
        const char* I;
        const char* J;
    };
    const Case cases[] = {
        {"x^2 + y^2, x*y", "x, y^3"},
        {"x*y", "x + y"},
        {"x^2, y^2", "x*y"},
        {"x^2 - y, x*y", "y^2, x^3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.I) + " | " + c.J);
        const IdealGenerators I = ideal(c.I, xy), J = ideal(c.J, xy);
        IdealGenerators sum = I;
        sum.insert(sum.end(), J.begin(), J.end());
        EXPECT_EQ(catest::presentation_length(tor_module(I, J, 0), xy), ideal_degree(sum, 2));
        for (std::uint64_t i = 0; i <= 3; ++i)
            EXPECT_EQ(catest::presentation_length(tor_module(I, J, i), xy), catest::presentation_length(tor_module(J, I, i), xy)) << "Tor_" << i;
    }
    // Tor with the residue field: the Betti numbers.
    const IdealGenerators cube = ideal("x*z - y^2, x*w - y*z, y*w - z^2", {"x", "y", "z", "w"});
    const IdealGenerators m = ideal("x, y, z, w", {"x", "y", "z", "w"});
    const std::int64_t betti[] = {1, 3, 2, 0};
    for (std::uint64_t i = 0; i < 4; ++i) EXPECT_EQ(catest::presentation_length(tor_module(cube, m, i), {"x", "y", "z", "w"}), betti[i]);
    // Tor_0 of a nonzero I: rank 1, generator (1), relations the generators of I
    // modulo J, then J's basis.
    const ModulePresentation t0 = tor_module(ideal("x^2, y", xy), ideal("x", xy), 0);
    EXPECT_EQ(t0.rank, 1u);
    EXPECT_EQ(t0.generators.size(), 1u);
    EXPECT_EQ(tor_module(ideal("x^2, y", xy), ideal("x", xy), 5).rank, 0u);
}

TEST(ExtTor, ExtOfCohenMacaulayIdeals) {
    const std::vector<std::string> v4{"x", "y", "z", "w"};
    // Ext^a(R/I, R) of a Cohen–Macaulay ideal of codimension c vanishes except at a = c.
    struct Case {
        const char* gens;
        const std::vector<std::string>* vars;
        std::uint64_t codim;
    };
    const Case cases[] = {{"x^2, y^2", &xy, 2}, {"x*z - y^2, x*w - y*z, y*w - z^2", &v4, 2}, {"x, y, z", &xyz, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gens);
        const IdealGenerators I = ideal(c.gens, *c.vars);
        const FreeResolution F = free_resolution(I);
        for (std::uint64_t a = 0; a <= c.codim + 1; ++a) EXPECT_EQ(ext_vanishes(F, *c.vars, a), a != c.codim) << a;
    }
    // Ext^2(R/(x^2, y^2), R) = R/(x^2, y^2): length 4.
    EXPECT_EQ(catest::presentation_length(ext_module(ideal("x^2, y^2", xy), 2), xy), 4);
    // Ext^0 of a nonzero ideal: rank 1, nothing; beyond the resolution: nothing.
    const ModulePresentation e0 = ext_module(ideal("x^2, y^2", xy), 0);
    EXPECT_EQ(e0.rank, 1u);
    EXPECT_TRUE(e0.generators.empty());
    EXPECT_TRUE(e0.relations.empty());
    const ModulePresentation e5 = ext_module(ideal("x^2, y^2", xy), 5);
    EXPECT_EQ(e5.rank, 0u);
    EXPECT_TRUE(e5.generators.empty() && e5.relations.empty());
    // At the last step: the unit vectors over the transposed last map.
    const ModulePresentation e2 = ext_module(ideal("x^2, y^2", xy), 2);
    EXPECT_EQ(e2.rank, 1u);
    EXPECT_EQ(e2.generators.size(), 1u);
    EXPECT_EQ(e2.relations.size(), 2u);
    // The zero ideal: Ext^0 = R, Ext^1 = 0 with one empty relation.
    const ModulePresentation z0 = ext_module({PolyQ(xy, Rational::zero())}, 0);
    EXPECT_EQ(z0.rank, 1u);
    EXPECT_EQ(z0.generators.size(), 1u);
    const ModulePresentation z1 = ext_module({PolyQ(xy, Rational::zero())}, 1);
    EXPECT_EQ(z1.rank, 0u);
    ASSERT_EQ(z1.relations.size(), 1u);
    EXPECT_TRUE(z1.relations[0].empty());
}

// Lengths of Tor and Ext (0: vanishes, -1: infinite) as the peer gives them.
TEST(ExtTor, AgainstPeer) {
    for (const auto& row : catest::data_rows("homology.txt")) {
        if (row[0] != "tor" && row[0] != "ext") continue;
        const std::vector<std::string> vars = catest::split(row[1], ',');
        const IdealGenerators I = ideal(row[2], vars);
        if (row[0] == "tor") {
            SCOPED_TRACE("Tor " + row[2] + " | " + row[3]);
            const IdealGenerators J = ideal(row[3], vars);
            const auto want = catest::integers(row[4]);
            for (std::uint64_t k = 0; k < want.size(); ++k)
                EXPECT_EQ(catest::presentation_length(tor_module(I, J, k), vars), want[k]) << "Tor_" << k;
        } else {
            SCOPED_TRACE("Ext " + row[2]);
            const auto want = catest::integers(row[3]);
            const FreeResolution F = free_resolution(I);
            for (std::uint64_t a = 0; a < want.size(); ++a) {
                EXPECT_EQ(ext_vanishes(F, vars, a), want[a] == 0) << "Ext^" << a;
                if (want[a] > 0) {
                    EXPECT_EQ(catest::presentation_length(ext_module(I, a), vars), want[a]) << "Ext^" << a;
                }
            }
        }
    }
}

TEST(Koszul, ComplexAndHomology) {
    EXPECT_EQ(index_subsets(3, 2), (std::vector<std::vector<std::uint64_t>>{{0, 1}, {0, 2}, {1, 2}}));
    EXPECT_EQ(index_subsets(2, 0).size(), 1u);
    EXPECT_TRUE(index_subsets(2, 3).empty());
    const auto K = koszul_complex(ideal("x, y", xy));
    ASSERT_EQ(K.size(), 3u);
    EXPECT_TRUE(K[0].empty());
    ASSERT_EQ(K[2].size(), 1u);
    EXPECT_EQ(K[2][0][0], poly("-y", xy));
    EXPECT_EQ(K[2][0][1], poly("x", xy));
    using V = std::vector<std::uint64_t>;
    EXPECT_EQ(koszul_homology(ideal("x, y", xy)), (V{1, 0, 0}));
    EXPECT_EQ(koszul_homology(ideal("x^2, y^3", xy)), (V{6, 0, 0}));
    EXPECT_TRUE(koszul_homology(ideal("x*y", xy)).empty());
    // (x, y, x + y) ≅ (x, y, 0): H_j = H_j(x, y) + H_(j-1)(x, y).
    EXPECT_EQ(koszul_homology(ideal("x, y, x + y", xy)), (V{1, 1, 0, 0}));
    // (x^2, x*y, y^2): H_1 has length 3 (2 in degree 3, 1 in degree 4); the
    // Euler characteristic is 0 with more generators than variables.
    EXPECT_EQ(koszul_homology(ideal("x^2, x*y, y^2", xy)), (V{3, 3, 0, 0}));
    const V h = koszul_homology(ideal("x^2 - y, y^2 - x, x*y - 1", xy));
    ASSERT_EQ(h.size(), 4u);
    EXPECT_EQ(static_cast<std::int64_t>(h[0]) - static_cast<std::int64_t>(h[1]) + static_cast<std::int64_t>(h[2]) -
                  static_cast<std::int64_t>(h[3]),
              0);
    EXPECT_EQ(koszul_homology(ideal("x - 1, y", xy)), (V{1, 0, 0}));
    EXPECT_EQ(koszul_homology(ideal("1, x", xy)), (V{0, 0, 0}));
    // Against the peer's Koszul homology of zero-dimensional ideals.
    for (const auto& row : catest::data_rows("homology.txt")) {
        if (row[0] != "koszul") continue;
        SCOPED_TRACE(row[2]);
        const std::vector<std::string> vars = catest::split(row[1], ',');
        V want;
        for (std::int64_t d : catest::integers(row[3])) want.push_back(static_cast<std::uint64_t>(d));
        EXPECT_EQ(koszul_homology(ideal(row[2], vars)), want);
    }
    // The rank of vectors in (R/I)^w: entries in I count nothing.
    const std::vector<PolyQ> B = graded_basis(ideal("x^2, y^3", xy), "t");
    std::vector<Monomial> standard;
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 3; ++b) standard.push_back(Monomial{a, b});
    EXPECT_EQ(span_rank_mod_ideal(standard, B, {{poly("x^2", xy)}, {poly("x*y^3", xy)}}, 1), 0u);
    EXPECT_EQ(span_rank_mod_ideal(standard, B, {{poly("x + x^2", xy)}, {poly("2*x", xy)}}, 1), 1u);
}

}  // namespace
}  // namespace orvanel
