// Throughput of the bottom-up simplifier on 10^4 distinct trigonometric, exponential and
// logarithmic expressions: cold (empty memo, fresh context) and warm (the same context again).
// The corpus has more distinct nodes than the memo keeps (four shards of 4096 entries), so the
// warm run measures the memo under eviction rather than pure hits.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "kernel/context.h"
#include "kernel/parser.h"
#include "simplify/simplifier.h"

namespace orvanel {
namespace {

constexpr int kCorpusSize = 10000;

/// Text number i of the corpus; every text differs in its symbol or its coefficients.
std::string corpus_text(int i) {
    const std::string v = "v" + std::to_string(i);
    const std::string k = std::to_string(2 + i % 7);
    switch (i % 8) {
        case 0: return "sin(" + v + ")^2 + cos(" + v + ")^2 + " + k + "*y";
        case 1: return "exp(" + k + "*log(" + v + ")) + log(" + v + "^" + k + ")";
        case 2: return "cosh(" + v + ")^2 - sinh(" + v + ")^2 + tan(" + v + ")";
        case 3: return "sin(2*" + v + ") + cos(" + k + "*Pi/6) + sqrt(" + std::to_string(8 + i) + ")";
        case 4: return "abs(-" + v + ") + exp(" + v + " + " + k + ") * sec(" + v + ")";
        case 5: return "(" + v + "^2)^" + k + " + (a + b)/" + v + " + log(exp(" + v + "))";
        case 6: return "sin(" + v + ")^4 + cos(" + v + ")^4 + cot(" + v + ") + csc(" + v + ")";
        default: return "sinh(2*" + v + ") + cos(2*" + v + ") + exp(log(" + v + ")/" + k + ")";
    }
}

std::vector<Expr> parse_corpus(Context& ctx) {
    std::vector<Expr> out;
    out.reserve(kCorpusSize);
    for (int i = 0; i < kCorpusSize; ++i) {
        const std::string t = corpus_text(i);
        out.push_back(parse_expression(ctx, t.data(), t.size()));
    }
    return out;
}

/// Sum of the node counts of the results: a checksum that a wrong rewrite changes.
double simplify_all(Context& ctx, const std::vector<Expr>& corpus) {
    double nodes = 0;
    for (const Expr& e : corpus) {
        Expr r = auto_simplify(ctx, e);
        nodes += r.get()->node_count;
    }
    return nodes;
}

void BM_SimplifyCorpusCold(benchmark::State& state) {
    double nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto ctx = std::make_unique<Context>();
        std::vector<Expr> corpus = parse_corpus(*ctx);
        state.ResumeTiming();
        nodes = simplify_all(*ctx, corpus);
        state.PauseTiming();
        corpus.clear();
        ctx.reset();
        state.ResumeTiming();
    }
    state.counters["result_nodes"] = nodes;
    state.SetItemsProcessed(state.iterations() * kCorpusSize);
}
BENCHMARK(BM_SimplifyCorpusCold)->Unit(benchmark::kMillisecond);

void BM_SimplifyCorpusWarm(benchmark::State& state) {
    Context ctx;
    std::vector<Expr> corpus = parse_corpus(ctx);
    double nodes = simplify_all(ctx, corpus);
    for (auto _ : state) nodes = simplify_all(ctx, corpus);
    state.counters["result_nodes"] = nodes;
    state.SetItemsProcessed(state.iterations() * kCorpusSize);
}
BENCHMARK(BM_SimplifyCorpusWarm)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanel
