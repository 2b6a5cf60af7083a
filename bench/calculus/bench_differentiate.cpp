// Hessian of a polynomial in six variables of total degree 8 (184 terms), in a fresh context each
// run (cold derivative cache) and again in the same context (every entry a cache hit). The
// checksum is the node count of all entries, so a wrong derivative shows. peer_hessian.gp times
// the same Hessian in PARI/GP.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "calculus/gradient.h"
#include "kernel/context.h"
#include "kernel/parser.h"

namespace orvanel {
namespace {

const std::vector<std::string> kVars{"a", "b", "c", "d", "e", "f"};

// Every monomial a^i b^j c^k d^l e^m f^n of total degree <= 8 whose exponents follow a fixed
// pattern (one in seven), with coefficients 1..13: 2^10 or so terms.
std::string polynomial_text() {
    std::string t;
    int count = 0;
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; i + j <= 8; ++j)
            for (int k = 0; i + j + k <= 8; ++k)
                for (int l = 0; i + j + k + l <= 8; ++l)
                    for (int m = 0; i + j + k + l + m <= 8; ++m) {
                        const int n = 8 - i - j - k - l - m;
                        if ((i + 2 * j + 3 * k + 5 * l + 7 * m + 11 * n) % 7 != 0) continue;
                        if (!t.empty()) t += " + ";
                        t += std::to_string(1 + count++ % 13) + "*a^" + std::to_string(i) + "*b^" + std::to_string(j) +
                             "*c^" + std::to_string(k) + "*d^" + std::to_string(l) + "*e^" + std::to_string(m) +
                             "*f^" + std::to_string(n);
                    }
    return t;
}

double node_checksum(const ExprMatrix& h) {
    double nodes = 0;
    for (const ExprRow& row : h)
        for (const Expr& e : row) nodes += e.get()->node_count;
    return nodes;
}

void BM_HessianSixVariablesDegreeEight(benchmark::State& state) {
    const std::string text = polynomial_text();
    double checksum = 0;
    for (auto _ : state) {
        // Only the Hessian is timed: a fresh context (an empty derivative cache) and the parse
        // are made outside the clock, and the context dies outside it too.
        state.PauseTiming();
        auto ctx = std::make_unique<Context>();
        Expr p = parse_expression(*ctx, text.data(), text.size());
        state.ResumeTiming();
        ExprMatrix h = compute_hessian(*ctx, p, kVars);
        state.PauseTiming();
        checksum = node_checksum(h);
        h.clear();
        p = Expr();
        ctx.reset();
        state.ResumeTiming();
    }
    state.counters["nodes"] = checksum;
}
BENCHMARK(BM_HessianSixVariablesDegreeEight)->Unit(benchmark::kMillisecond);

void BM_HessianWarmCache(benchmark::State& state) {
    const std::string text = polynomial_text();
    Context ctx;
    const Expr p = parse_expression(ctx, text.data(), text.size());
    double checksum = node_checksum(compute_hessian(ctx, p, kVars));
    for (auto _ : state) checksum = node_checksum(compute_hessian(ctx, p, kVars));
    state.counters["nodes"] = checksum;
}
BENCHMARK(BM_HessianWarmCache)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orvanel
