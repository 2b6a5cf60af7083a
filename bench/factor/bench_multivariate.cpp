// Multivariate factorization of classic products in two and three variables,
// of two products that once took minutes, and of random products of 3 to 7
// factors in 2 to 4 variables with repeated factors (from the tests' peer
// table). bench/factor/peer_factor.gp runs the same inputs in the peer. Products
// of random linear forms with a content (random_factors.h), which
// bench_peer_flint_mfactor factors in the peer.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "factor/factor_multivariate.h"
#include "kernel/context.h"
#include "poly/expr_to_poly.h"
#include "poly/poly.h"
#include "random_factors.h"

namespace orvanel {
namespace {

// One product as text, with the variables in the order in which expr_to_poly receives them.
struct Input {
    const char* text;
    std::vector<std::string> vars;
};

// The benchmark argument is an index into this table and its registration covers rows 0 to 12, so
// a new row needs a larger range there.
const Input kInputs[] = {
    {"x^6 - y^6", {"x", "y"}},
    {"(x + y + 1)^3*(x - y)", {"x", "y"}},
    {"(x^2 + x*y + y + 1)*(x^3 - 2*y^2 + x*y - 3)", {"x", "y"}},
    {"(3*x*y^2 - y + 1)*(2*x^2 + x*y - 5)*(x - y^3 + 4)", {"x", "y"}},
    {"x^4*y^4 - 1", {"x", "y"}},
    {"(x + 2*y - z + 1)*(3*x - y + 2*z - 4)", {"x", "y", "z"}},
    {"(x + y + z)^2*(x^2 - y*z + 2*z^2)", {"x", "y", "z"}},
    {"(4*x-5*y+5*z+4)*(3*x-5*y+7*z+6)*(2*x-2*y+4*z+7)*(2*x+3*y+7*z-2)*(3*x+6*y+5*z)^2", {"x", "y", "z"}},
    {"108*(x^2+4)*(7*x*y^2+3*y*z^2-4*z)*(x*y-2)^2*(-x+2*z)^3*(7*x+3*z)^3", {"x", "y", "z"}},
    {"(5*z*x + (-5*y - 3))*((4*y + (-2*z - 4))*x^2 + 3*z*x - 3)*((-5*y + 2*z^2)*x + (-5*z*y^2 - 3*z^2*y - 4))*"
     "(3*x + (7*z*y + 1))*(3*x + (7*z*y + 1))",
     {"x", "y", "z"}},
    {"(-y*x^2 + (y^2 - 6*y + 3))*((2*y - 4)*x + (y^2 + 3))*(-2*x^2 - 3*y*x + 5)*(2*x + (6*y - 5))*"
     "((4*y + 5)*x + (-5*y - 3))*(7*x^2 - 7*y*x - 6*y)*(x + (7*y + 4))*(-y*x^2 + (y^2 - 6*y + 3))",
     {"x", "y"}},
    {"((-3*y + (-7*z - 1)))*(5*z*x^2 + (-5*y^2 - 3))*((z - 4)*x)*(5*z*x + ((-4*z^2 - 5*z)*y + 3))*"
     "(-2*y*x + (-y + 2))*(5*z*x + ((-4*z^2 - 5*z)*y + 3))*((z - 4)*x)",
     {"x", "y", "z"}},
    {"(6*x^2 + y*x + (-5*y - 4))*(-5*y*x^2 + 8*x - 5)*(-x^2 - 3*x + (6*y + 1))*(-7*x^2 + y*x + (-7*y^2 + 3))*"
     "(3*y*x^2 + 2*y*x + (-y + 2))*(-3*x^2 + (-3*y - 3))*(3*y*x^2 + 2*y*x + (-y + 2))*(-x^2 - 3*x + (6*y + 1))",
     {"x", "y"}},
};

std::vector<PolyQ> inputs() {
    Context ctx;
    std::vector<PolyQ> out;
    // The result of the conversion is dereferenced without a test, so each text must be a
    // polynomial in the variables listed beside it.
    for (const auto& in : kInputs) out.push_back(*expr_to_poly(ctx, ctx.parse(in.text), in.vars));
    return out;
}

void BM_FactorMultivariate(benchmark::State& state) {
    // The whole table is converted before timing starts, and this vector must outlive the loop
    // because f refers to one of its elements.
    const std::vector<PolyQ> polys = inputs();
    const PolyQ& f = polys[static_cast<std::size_t>(state.range(0))];
    std::size_t checksum = 0;
    for (auto _ : state) {
        const auto factors = factor_dispatch(f);
        checksum = 0;
        // Each nonconstant factor adds 1000 plus its number of terms, a constant only its terms,
        // so both a missed split and a changed factor tend to show. For x^6 - y^6, the factors x -
        // y, x + y, x^2 + x*y + y^2 and x^2 - x*y + y^2 with no constant give 4000 + 2 + 2 + 3 + 3
        // = 4010.
        for (const auto& g : factors) checksum += 1000 * (g.is_constant() ? 0 : 1) + g.size();
        benchmark::DoNotOptimize(checksum);
    }
    state.counters["factors_terms"] = static_cast<double>(checksum);
    state.SetLabel(kInputs[state.range(0)].text);
}
BENCHMARK(BM_FactorMultivariate)->DenseRange(0, 12)->Unit(benchmark::kMillisecond);

// bench_peer_flint_mfactor SEED FORMS VARIABLES --shape affine [--free K] [--monomial M].
struct ContentInput {
    std::uint32_t seed;
    // forms and variables shape the main random product; free_forms is the number of extra content
    // factors, which are free of x.
    int forms, variables, free_forms;
    const char* monomial;
};

// The first two rows share seed, forms and variables, so they differ only in the content that is
// multiplied in.
const ContentInput kContentInputs[] = {
    {2, 12, 4, 0, "y"},  {2, 12, 4, 1, "1"},  {5, 10, 4, 3, "1"},
    {1, 10, 4, 1, "x^2*y"}, {7, 16, 4, 2, "1"}, {7, 20, 3, 0, "y^2*z"},
};

// Multiplies the random forms and the content factors out into one expanded polynomial. The ring
// has four variables in every case, also for the row that asks for three.
PolyQ content_input(const ContentInput& in) {
    const std::vector<std::string> vars{"x", "y", "z", "w"};
    // Zeroed first, so that an exponent parse_monomial does not write stays 0.
    std::array<int, 4> monomial{};
    bench::parse_monomial(in.monomial, monomial);
    auto factors = bench::random_small_factors("affine", in.seed, in.forms, in.variables);
    // Takes the same seed as the forms above, so one seed together with the row's other fields
    // determines the whole input.
    for (auto& c : bench::random_content_factors(in.seed, in.free_forms, in.variables, monomial))
        factors.push_back(std::move(c));
    // The constant 1 is the neutral start of the product; starting from the zero polynomial would
    // make every input zero.
    PolyQ f(vars, Rational(1));
    for (const auto& factor : factors) {
        PolyQ form(vars, 0, PolyQ::kDefaultParameter);
        for (const auto& t : factor) {
            Monomial m;
            // The monomial needs one slot for each ring variable before set is called. The loop
            // then reads t.exponents at all four positions, so the generators must supply that
            // many even when fewer variables are in use.
            m.resize(vars.size(), 0);
            for (std::size_t v = 0; v < vars.size(); ++v) m.set(v, t.exponents[v]);
            form.add_term(std::move(m), Rational(t.coefficient));
        }
        f = f * form;
    }
    return f;
}

void BM_FactorWithContent(benchmark::State& state) {
    const ContentInput& in = kContentInputs[static_cast<std::size_t>(state.range(0))];
    // The expansion stays outside the timed loop, so the factorizer alone is measured, and it sees
    // only the multiplied-out polynomial.
    const PolyQ f = content_input(in);
    std::size_t factors = 0;
    for (auto _ : state) {
        factors = factor_dispatch(f).size();
        benchmark::DoNotOptimize(factors);
    }
    state.counters["factors"] = static_cast<double>(factors);
    // The seed is not part of the label; it has to be looked up in the table by the row index in
    // the benchmark's name.
    state.SetLabel("affine " + std::to_string(in.forms) + " forms, " + std::to_string(in.variables) +
                   " variables, " + std::to_string(in.free_forms) + " free of x, monomial " + in.monomial);
}
// Both ends of the range are included: 0 to 5 covers the six rows of kContentInputs.
BENCHMARK(BM_FactorWithContent)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanel
