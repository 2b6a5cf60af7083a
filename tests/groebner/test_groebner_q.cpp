#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "gb_test_util.h"
#include "test_seed.h"
#include "groebner/buchberger.h"
#include "groebner/elimination_basis.h"
#include "groebner/f4.h"
#include "groebner/f5.h"
#include "groebner/groebner.h"
#include "groebner/modular_groebner.h"
#include "groebner/reduction.h"
#include "kernel/error.h"
#include "kernel/memory_budget.h"

namespace orvanel {
namespace {

using namespace gbtest;
using Algorithm = std::function<std::vector<PolyQ>(const std::vector<PolyQ>&)>;

std::vector<std::pair<const char*, Algorithm>> algorithms() {
    auto take = [](GroebnerResult r) {
        EXPECT_TRUE(r.verified) << r.note;
        return r.basis;
    };
    return {
        {"buchberger", [=](const std::vector<PolyQ>& g) { return take(groebner_basis(g)); }},
        {"f4", [=](const std::vector<PolyQ>& g) { return take(groebner_f4(g)); }},
        {"f5", [=](const std::vector<PolyQ>& g) { return take(groebner_f5(g)); }},
        {"modular", [=](const std::vector<PolyQ>& g) { return take(modular_groebner_basis(g)); }},
        {"dispatch", [](const std::vector<PolyQ>& g) { return compute_groebner_basis(g); }},
    };
}

TEST(GroebnerQ, EveryAlgorithmGivesTheReferenceBasis) {
    const ReferenceCase cases[] = {
        {"cyclic4", cyclic_texts(4), cyclic_vars(4), 2, "cyclic4_q_dp.txt"},
        {"katsura2", katsura_texts(2), katsura_vars(2), 2, "katsura2_q_dp.txt"},
        {"katsura3", katsura_texts(3), katsura_vars(3), 2, "katsura3_q_dp.txt"},
        {"katsura3 lex", katsura_texts(3), katsura_vars(3), 0, "katsura3_q_lp.txt"},
        {"cyclic4 lex", cyclic_texts(4), cyclic_vars(4), 0, "cyclic4_q_lp.txt"},
        {"katsura4 deglex", katsura_texts(4), katsura_vars(4), 1, "katsura4_q_Dp.txt"},
    };
    for (const auto& c : cases) {
        const auto gens = parse_list(c.gens, c.vars, c.order);
        const auto want = parse_list(data_lines(c.file), c.vars, c.order);
        for (const auto& [name, run] : algorithms()) {
            SCOPED_TRACE(std::string(c.name) + " " + name);
            EXPECT_TRUE(same_basis(run(gens), want));
        }
    }
}

TEST(GroebnerQ, LargerSystemsThroughTheDispatch) {
    const ReferenceCase cases[] = {
        {"cyclic5", cyclic_texts(5), cyclic_vars(5), 2, "cyclic5_q_dp.txt"},
        {"katsura5", katsura_texts(5), katsura_vars(5), 2, "katsura5_q_dp.txt"},
        {"cyclic5 lex", cyclic_texts(5), cyclic_vars(5), 0, "cyclic5_q_lp.txt"},
        {"cyclic6", cyclic_texts(6), cyclic_vars(6), 2, "cyclic6_q_dp.txt"},
        {"katsura6", katsura_texts(6), katsura_vars(6), 2, "katsura6_q_dp.txt"},
        {"katsura4 lex", katsura_texts(4), katsura_vars(4), 0, "katsura4_q_lp.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto gens = parse_list(c.gens, c.vars, c.order);
        EXPECT_TRUE(same_basis(compute_groebner_basis(gens), parse_list(data_lines(c.file), c.vars, c.order)));
    }
}

// The basis of an ideal plus a few of its elements, rational coefficients of
// a few digits, that the modular method leaves to the computation over Q:
// there F5 over Z ran into coefficient swell (half a second, where F4 over Q
// takes a millisecond). Every route gives Buchberger's basis.
TEST(GroebnerQ, IdealPlusElementsAgreesAcrossAlgorithms) {
    const std::vector<std::string> vars{"w", "x", "y", "z"};
    const auto gens = parse_list(data_lines("ideal_plus_elements_dp.txt"), vars, 2);
    const GroebnerResult reference = groebner_basis(gens);
    ASSERT_TRUE(reference.verified);
    for (const auto& [name, run] : algorithms()) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(same_basis(run(gens), reference.basis));
    }
}

// katsura-7 takes about half a second (far longer under the sanitizers): it
// runs when the iteration multiplier asks for more than the quick pass.
TEST(GroebnerQ, Katsura7AgreesWithReference) {
    if (iterations() < 2) GTEST_SKIP() << "set ORVANEL_TEST_ITERATIONS=2 or more";
    const auto vars = katsura_vars(7);
    const auto gens = parse_list(katsura_texts(7), vars, 2);
    EXPECT_TRUE(same_basis(compute_groebner_basis(gens), parse_list(data_lines("katsura7_q_dp.txt"), vars, 2)));
}

TEST(GroebnerQ, EdgeCasesOfTheResultRecord) {
    const std::vector<std::string> xy{"x", "y"};
    for (const auto& [name, run] : algorithms()) {
        SCOPED_TRACE(name);
        // The zero ideal: one zero polynomial over ("x").
        for (const auto& gens : {std::vector<PolyQ>{}, std::vector<PolyQ>{PolyQ(xy, 0, 2)}}) {
            const auto b = run(gens);
            ASSERT_EQ(b.size(), 1u);
            EXPECT_TRUE(b[0].is_zero());
            EXPECT_EQ(b[0].variables(), std::vector<std::string>{"x"});
        }
        // One generator, made monic; x and y sorted x first.
        EXPECT_TRUE(same_basis(run({parse("2*x + 1", xy)}), {parse("x + 1/2", xy)}));
        const auto b = run({parse("y", xy), parse("x", xy)});
        ASSERT_EQ(b.size(), 2u);
        EXPECT_EQ(b[0], parse("x", xy));
        // A constant in the ideal.
        EXPECT_TRUE(same_basis(run({parse("x*y - 1", xy), parse("x", xy)}), {parse("1", xy)}));
        // Generators that are a basis already, and the generator-keeping examples.
        EXPECT_TRUE(same_basis(run({parse("x^2 - 1", xy), parse("x - 1", xy)}), {parse("x - 1", xy)}));
        EXPECT_TRUE(same_basis(run({parse("x*y - 1", xy), parse("x - 1", xy)}), {parse("x - 1", xy), parse("y - 1", xy)}));
    }
    const GroebnerResult r = groebner_basis({parse("x", xy), parse("y", xy)});
    EXPECT_EQ(r.product_criterion_skips, 1u);
    EXPECT_EQ(r.pairs_processed, 0u);
    EXPECT_TRUE(r.note.empty());
}

TEST(GroebnerQ, ErrorsAndTheEmptyAnswer) {
    const auto a = parse("x", {"x", "y"}), b = parse("y", {"y", "x"});
    for (const auto& [name, run] : algorithms()) {
        SCOPED_TRACE(name);
        try {
            run({a, b});
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), 102);
        }
    }
    EXPECT_TRUE(groebner_basis_or_empty({a, b}).empty());
    // Orders that are not well-orderings.
    const auto local = parse("x - x^2", {"x", "y"}, 4);
    EXPECT_THROW(compute_groebner_basis({local, parse("y", {"x", "y"}, 4)}), Error);
    EXPECT_TRUE(groebner_basis_or_empty({local}).empty());
    ASSERT_EQ(groebner_basis_or_empty({}).size(), 1u);
}

// Random small ideals: the algorithms agree, every generator reduces to zero by
// the basis, and the basis passes the check.
TEST(GroebnerQ, RandomIdealsAgreeAcrossAlgorithms) {
    std::mt19937_64 rng(::orvanel::test::fixed_seed());
    const std::vector<std::string> vs{"x", "y", "z"};
    for (int it = 0; it < 6 * iterations(); ++it) {
        std::vector<PolyQ> gens;
        const int n = 2 + static_cast<int>(rng() % 2);
        for (int k = 0; k < n; ++k) {
            PolyQ::TermList terms;
            for (int t = 0; t < 3; ++t) {
                const int e0 = static_cast<int>(rng() % 3), e1 = static_cast<int>(rng() % 3), e2 = static_cast<int>(rng() % 2);
                terms.push_back({Monomial{e0, e1, e2}, Rational(static_cast<std::int32_t>(rng() % 19) - 9)});
            }
            gens.push_back(PolyQ::from_terms(vs, static_cast<std::int32_t>(it % 3), 2, std::move(terms)));
        }
        SCOPED_TRACE(it);
        const auto ref = compute_groebner_basis(gens);
        ASSERT_FALSE(ref.empty());
        EXPECT_TRUE(verify_groebner_basis(ref));
        for (const auto& g : gens) EXPECT_TRUE(reduces_to_zero(g, ref));
        for (const auto& [name, run] : algorithms()) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(same_basis(run(gens), ref));
        }
    }
}

// Lexicographic ideals where F5 once lost an element: a pair result that is
// singular top-reducible may only be dropped when each signature is reduced
// by the element whose multiple leads lowest; choosing the latest element
// instead left signatures nobody reduced.
TEST(GroebnerQ, F5SingularReductionRegression) {
    const std::vector<std::string> xyz{"x", "y", "z"};
    const std::vector<std::vector<std::string>> cases = {
        {"6*y*z - 7*x*y^2 - x*y^2*z", "-10*z - 9*x*y*z", "6 - 4*y^2*z + 9*x^2*y*z"},
        {"6*x*y^2 + 4*z*y^2 - 6*y*z", "-y^2 + z*x^2*y^2", "3*z + 5*x*z*y^2 - 2*y*x^2"},
    };
    for (const auto& texts : cases) {
        const auto gens = parse_list(texts, xyz);
        const GroebnerResult r = groebner_f5(gens);
        EXPECT_TRUE(r.verified) << r.note;
        EXPECT_TRUE(same_basis(r.basis, groebner_basis(gens).basis));
    }
}

TEST(GroebnerQ, VerificationRejectsWhatIsNotABasis) {
    const std::vector<std::string> xy{"x", "y"};
    EXPECT_FALSE(verify_groebner_basis({parse("x^2 - y", xy, 2), parse("x*y - 1", xy, 2)}));
    EXPECT_TRUE(verify_groebner_basis({parse("x - 1", xy)}));
    EXPECT_TRUE(verify_groebner_basis({}));
    // interreduce: x + y reduced by x, duplicates dropped.
    const auto r = interreduce_basis({parse("x + y", xy), parse("x", xy)});
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0], parse("x", xy));
    EXPECT_EQ(r[1], parse("y", xy));
    EXPECT_EQ(interreduce_basis({parse("x", xy), parse("x", xy)}).size(), 1u);
}

// The integer reductions of the pair-at-a-time engines charge their swelling
// polynomials and the kept basis to the command's memory budget: a small
// budget ends the run with Error 300 instead of letting it grow, and a large
// one changes nothing.
TEST(GroebnerQ, IntegerReductionsChargeTheMemoryBudget) {
    const std::vector<std::string> xyzw{"x", "y", "z", "w"};
    const auto gens = parse_list({"-5*y*w^2 + 4*y*z*w - 2*x^3 + 3*z^2 + 6*y*w",
                                  "-6*y*w^2 - 8*y*z*w + 2*x^2*y + 3*x^3 + 7*z^2 - x*y + 5*w",
                                  "-4*w^3 + y^3 + x^2*y + 7*x*z - 2*x*y"},
                                 xyzw);
    MemoryAccount small;
    small.limit = 64 * 1024;
    {
        const MemoryAccountAdoption armed(&small);
        try {
            (void)groebner_f5(gens);
            FAIL() << "no error past a 64 KB budget";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), kErrLimit);
            EXPECT_NE(std::string(e.what()).find("Gröbner"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(small.used.load(), 0u);  // every charge was given back
    MemoryAccount large;
    large.limit = std::uint64_t{1} << 40;
    const MemoryAccountAdoption armed(&large);
    const GroebnerResult r = groebner_f5(parse_list({"x^2 - y", "x*y - 1"}, xyzw));
    EXPECT_TRUE(r.verified) << r.note;
    EXPECT_EQ(large.used.load(), 0u);
    // Past the budget the command ends: the basis entry passes the memory
    // limit on instead of answering the empty basis of a failed computation.
    const MemoryAccountAdoption tight(&small);
    try {
        (void)groebner_basis_or_empty(gens);
        FAIL() << "no error past a 64 KB budget";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), kErrLimit);
        EXPECT_EQ(std::string(e.what()).rfind("memory limit of ", 0), 0u) << e.what();
    }
    EXPECT_EQ(small.used.load(), 0u);
}

// The matrices of F4 are charged in proportion to their rows: small ideals
// run under the smallest limit ORVANEL_MAX_VIRTUAL_MEMORY_MB takes (1 MB),
// with every algorithm, and give the basis of an unlimited run.
TEST(GroebnerQ, SmallIdealsRunUnderTheSmallestMemoryLimit) {
    const std::vector<std::string> xy{"x", "y"};
    struct Case {
        const char* name;
        std::vector<PolyQ> gens;
    };
    const Case cases[] = {
        {"x^2 - y, y^2 - 1", parse_list({"x^2 - y", "y^2 - 1"}, xy)},
        // The elimination ideal of the intersection (x^2, y) and (x, y^2).
        {"intersection", parse_list({"t*x^2", "t*y", "x - t*x", "y^2 - t*y^2"}, {"t", "x", "y"})},
        {"cyclic4", parse_list(cyclic_texts(4), cyclic_vars(4), 2)},
        {"katsura3", parse_list(katsura_texts(3), katsura_vars(3), 2)},
    };
    MemoryAccount smallest;
    smallest.limit = std::uint64_t{1} << 20;
    for (const Case& c : cases) {
        const auto want = compute_groebner_basis(c.gens);
        const MemoryAccountAdoption armed(&smallest);
        for (const auto& [name, run] : algorithms()) {
            SCOPED_TRACE(std::string(c.name) + " " + name);
            try {
                EXPECT_TRUE(same_basis(run(c.gens), want));
            } catch (const Error& e) {
                ADD_FAILURE() << e.what();
            }
        }
    }
    EXPECT_EQ(smallest.used.load(), 0u);
}

// Under the elimination order for t, the elements of t·I + (1 − t)·J free of
// t are the reduced graded basis of I ∩ J: the same as the graded basis of
// the part free of t of the lexicographic basis.
TEST(GroebnerQ, EliminationOrderBasisOverQ) {
    const std::vector<std::string> vars{"t", "x", "y", "z", "w"};
    struct Case {
        std::vector<std::string> I, J;
    };
    const Case cases[] = {
        {{"x^2", "y"}, {"x", "y^2"}},
        // Ten-digit coefficients, as in the decompositions of such ideals.
        {{"1066376358*w^3 - 3071849520*z*w + 908061978*w^2 - 2615802320*z",
          "-278510210*y*z*w^2 + 3318415320*x*z*w + 1874004770*z^2*w"},
         {"4330659960*x*y - 6131583900*y", "1017122528*x*y + 485140448*x - 4595870918*y"}},
    };
    const auto system = [&](const Case& c, std::int32_t order) {
        const PolyQ t = parse("t", vars, order), one_minus_t = parse("1 - t", vars, order);
        std::vector<PolyQ> out;
        for (const PolyQ& g : parse_list(c.I, vars, order)) out.push_back(t * g);
        for (const PolyQ& h : parse_list(c.J, vars, order)) out.push_back(one_minus_t * h);
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.I.front());
        const auto direct = elimination_basis_within(system(c, 2), 600000);
        ASSERT_TRUE(direct.has_value());
        std::vector<PolyQ> got, lex_part;
        for (const PolyQ& g : *direct)
            if (g.degree_in(0) == 0) got.push_back(g);
        for (const PolyQ& g : compute_groebner_basis(system(c, 0)))
            if (g.degree_in(0) == 0) {
                lex_part.push_back(g);
                lex_part.back().set_order_code(2);
            }
        EXPECT_TRUE(same_basis(got, compute_groebner_basis(lex_part)));
    }
}

}  // namespace
}  // namespace orvanel
