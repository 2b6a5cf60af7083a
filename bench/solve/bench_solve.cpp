// Equation solving: 200 random cubics and quartics solved in closed form (every root checked
// by the solver), and 50 random polynomials of degree 10 solved numerically; each run in a
// fresh context. Checksums: the number of roots (and how many are exact numbers), and the
// largest relative residual of the numeric roots, so a fast wrong answer shows. The inputs come
// from a 64-bit linear congruential generator that peer_solve.py and peer_solve.gp repeat.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/context.h"
#include "poly/poly.h"
#include "poly/poly_to_expr.h"
#include "solve/polynomial_equation.h"

namespace orvanel {
namespace {

// x_{k+1} = 6364136223846793005 x_k + 1442695040888963407 mod 2^64; a value in [-r, r] from
// the top 32 bits.
class Lcg {
public:
    explicit Lcg(std::uint64_t seed) : x_(seed) {}
    int next(int r) {
        x_ = x_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((x_ >> 32) % static_cast<std::uint64_t>(2 * r + 1)) - r;
    }

private:
    std::uint64_t x_;
};

// count polynomials of the given degree with integer coefficients in [-20, 20], leading one
// non-zero; degree 0 alternates between 3 and 4.
std::vector<PolyQ> random_polynomials(int count, int degree, std::uint64_t seed) {
    Lcg g(seed);
    std::vector<PolyQ> out;
    for (int i = 0; i < count; ++i) {
        const int n = degree > 0 ? degree : 3 + i % 2;
        PolyQ f({"x"}, 0, PolyQ::kDefaultParameter);
        for (int k = 0; k <= n; ++k) {
            int c = g.next(20);
            if (k == n && c == 0) c = 1;
            Monomial m;
            m.resize(1, k);
            f.add_term(std::move(m), Rational(c));
        }
        out.push_back(std::move(f));
    }
    return out;
}

void BM_ExactCubicsAndQuartics(benchmark::State& state) {
    const std::vector<PolyQ> polys = random_polynomials(200, 0, 1);
    double roots = 0, numbers = 0;
    for (auto _ : state) {
        Context ctx;
        roots = numbers = 0;
        for (const PolyQ& f : polys) {
            const auto s = solve_polynomial_equation(ctx, {poly_to_expr(ctx, f), ctx.make_integer(0)}, "x");
            roots += static_cast<double>(s.roots.size());
            for (const Expr& r : s.roots) numbers += r.is_number();
        }
    }
    state.counters["roots"] = roots;
    state.counters["rational"] = numbers;
}
BENCHMARK(BM_ExactCubicsAndQuartics)->Unit(benchmark::kMillisecond);

void BM_NumericDegreeTen(benchmark::State& state) {
    const std::vector<PolyQ> polys = random_polynomials(50, 10, 2);
    double roots = 0, real = 0, residual = 0;
    for (auto _ : state) {
        Context ctx;
        roots = real = 0;
        for (const PolyQ& f : polys) {
            const auto s = solve_polynomial_equation(ctx, {poly_to_expr(ctx, f), ctx.make_integer(0)}, "x");
            roots += static_cast<double>(s.numeric_roots.size());
            for (const auto& [re, im] : s.numeric_roots) real += im == 0.0;
        }
    }
    for (const PolyQ& f : polys) {
        Context ctx;
        const auto s = solve_polynomial_equation(ctx, {poly_to_expr(ctx, f), ctx.make_integer(0)}, "x");
        for (const auto& [re, im] : s.numeric_roots) {
            const std::complex<double> z(re, im);
            std::complex<double> p = 0;
            double scale = 0;
            for (int k = 10; k >= 0; --k) {
                const double c = f.coefficient([&] {
                                      Monomial m;
                                      m.resize(1, k);
                                      return m;
                                  }()).to_double();
                p = p * z + c;
                scale = scale * std::abs(z) + std::abs(c);
            }
            residual = std::max(residual, std::abs(p) / scale);
        }
    }
    state.counters["roots"] = roots;
    state.counters["real"] = real;
    state.counters["residual"] = residual;
}
BENCHMARK(BM_NumericDegreeTen)->Unit(benchmark::kMillisecond);

// Arg: degree. Every real root of x^n + c_1 x^(n-1) + ... + c_n, c_k in [-9, 9] from the
// generator seeded with 7001, taken from the top 31 bits as (x >> 33) % 19 - 9 (the draw of
// peer_solve.gp's polrootsreal run). Counter: the real roots (a dropped root shows).
void BM_RealRootsOfLongPolynomials(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::uint64_t x = 7001;
    PolyQ f({"x"}, 0, PolyQ::kDefaultParameter);
    for (int e = n; e >= 0; --e) {
        int c = 1;
        if (e < n) {
            x = x * 6364136223846793005ULL + 1442695040888963407ULL;
            c = static_cast<int>((x >> 33) % 19) - 9;
        }
        if (c == 0) continue;
        Monomial m;
        m.resize(1, e);
        f.add_term(std::move(m), Rational(c));
    }
    double real = 0;
    for (auto _ : state) {
        Context ctx;
        const auto s = solve_polynomial_equation(ctx, {poly_to_expr(ctx, f), ctx.make_integer(0)}, "x");
        real = 0;
        for (const auto& [re, im] : s.numeric_roots) real += im == 0.0;
    }
    state.counters["real"] = real;
}
BENCHMARK(BM_RealRootsOfLongPolynomials)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanel
