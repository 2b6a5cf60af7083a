// Laplace transforms of 200 functions (powers, exponentials, sines, cosines,
// hyperbolic functions, shifted and polynomial-weighted products, sums) and
// the inverse transforms of their images, each run in a fresh context.
// Counters: the time per transform, and as checksums the number of answers
// without an unevaluated call and their total node count, so a fast wrong or
// declined answer shows. peer_transforms.py builds the same 200 texts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "kernel/context.h"
#include "ode/inverse_laplace_transform.h"
#include "ode/laplace_transform.h"

namespace orvanel {
namespace {

// Ten families of twenty functions of t.
std::vector<std::string> transform_inputs() {
    std::vector<std::string> out;
    const auto s = [](int v) { return std::to_string(v); };
    for (int k = 1; k <= 20; ++k) {
        const int a = (k % 2 ? -1 : 1) * (k % 4 + 1);
        out.push_back(s(k) + "*t^" + s(2 + k % 8));
        out.push_back(s(k) + "*exp(" + s(-(k % 7) - 1) + "*t)");
        out.push_back("sin(" + s(k) + "*t)");
        out.push_back("cos(" + s(k) + "/2*t)");
        out.push_back("sinh(" + s(k) + "*t) + cosh(" + s(k + 1) + "*t)");
        out.push_back("t^" + s(1 + k % 5) + "*exp(" + s(a) + "*t)");
        out.push_back("exp(" + s(-(k % 3) - 1) + "*t)*sin(" + s(k) + "*t)");
        out.push_back("exp(" + s(a) + "*t)*cos(" + s(k) + "*t)");
        out.push_back("t^" + s(1 + k % 6) + (k % 2 ? "*sin(" : "*cos(") + s(k) + "*t)");
        out.push_back("sin(" + s(k) + "*t)*cos(" + s(k + 2) + "*t) + " + s(k) + "*sin(" + s(k) + "*t)^2");
    }
    return out;
}

bool has_call(const Expr& e, const char* name) {
    if (e.kind() == ExprKind::Function && e.name() == name) return true;
    for (const Expr& c : e.children())
        if (has_call(c, name)) return true;
    return false;
}

// Times `transform` on the 200 expressions `prepare` makes from the texts in
// a fresh context; `unevaluated` names the call of a declined answer.
template <class Prepare, class Transform>
void run_transforms(benchmark::State& state, Prepare prepare, Transform transform, const char* unevaluated) {
    const std::vector<std::string> texts = transform_inputs();
    double complete = 0, nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Context ctx;
        std::vector<Expr> inputs;
        for (const std::string& t : texts) inputs.push_back(prepare(ctx, ctx.parse(t)));
        state.ResumeTiming();
        complete = nodes = 0;
        for (const Expr& e : inputs) {
            Expr out;
            transform(out, ctx, e);
            complete += !has_call(out, unevaluated);
            nodes += out.get()->node_count;
        }
    }
    state.counters["per_transform"] =
        benchmark::Counter(static_cast<double>(texts.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
    state.counters["complete"] = complete;
    state.counters["nodes"] = nodes;
}

Expr forward(Expr& out, Context& ctx, const Expr& f) { return laplace_transform(out, ctx, f, "t", "s"); }
Expr inverse(Expr& out, Context& ctx, const Expr& F) { return inverse_laplace_transform(out, ctx, F, "t", "s"); }

void BM_LaplaceForward(benchmark::State& state) {
    run_transforms(state, [](Context&, const Expr& f) { return f; }, forward, "LaplaceTransform");
}
BENCHMARK(BM_LaplaceForward)->Unit(benchmark::kMillisecond);

void BM_LaplaceInverse(benchmark::State& state) {
    run_transforms(
        state,
        [](Context& ctx, const Expr& f) {
            Expr image;
            return forward(image, ctx, f);
        },
        inverse, "InverseLaplaceTransform");
}
BENCHMARK(BM_LaplaceInverse)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanel
