/*
 * Times turning generated expression texts into graphs and graphs back into text. Small generators
 * build the input strings before the timed loops, so only parsing and printing are measured. The
 * round-trip and print benchmarks share one process-wide context, while the flat-chain benchmark
 * makes its own for each iteration. Node, operand and byte counts are reported beside the times,
 * so a run that does less work shows.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "kernel/context.h"
#include "kernel/expr.h"
#include "kernel/parser.h"
#include "kernel/printer_ccode.h"
#include "kernel/printer_infix.h"
#include "kernel/printer_latex.h"

namespace {

using namespace orvanel;

// Built on the first call and kept until exit, so whatever the context stores carries over between
// iterations and benchmarks.
Context& ctx() {
    static Context context;
    return context;
}

// Dense trivariate polynomial of total degree < n with varied coefficients, written the way
// users write it (implicit products, "**", decimal and rational coefficients).
std::string polynomial_text(int n) {
    std::string s;
    int k = 0;
    // The bounds visit each exponent triple with i + j + l < n once, which gives n(n+1)(n+2)/6
    // distinct monomials: 120 for n = 8. The first is the bare constant 7919.
    for (int i = 0; i < n; ++i) {
        for (int j = 0; i + j < n; ++j) {
            for (int l = 0; i + j + l < n; ++l) {
                ++k;
                if (!s.empty()) s += (k % 3 == 0) ? " - " : " + ";
                // Tested before 7, so a multiple of both is written as a decimal: k = 35 gives
                // 35.25.
                if (k % 5 == 0) {
                    s += std::to_string(k) + ".25";
                } else if (k % 7 == 0) {
                    // The divisor stays within 2..12 and so is never zero; k = 7 gives 7/9 and k =
                    // 14 gives 14/5.
                    s += std::to_string(k) + "/" + std::to_string(k % 11 + 2);
                } else {
                    s += std::to_string(k * 7919);
                }
                if (i) s += " x^" + std::to_string(i);
                if (j) s += "*y**" + std::to_string(j);
                if (l) s += " z^" + std::to_string(l);
            }
        }
    }
    return s;
}

// Nested calls, powers with fractional exponents, brackets and vectors.
std::string nested_text(int n) {
    std::string s = "x";
    // Each round wraps the whole previous text once, so depth grows with n: sin(x + 0), then
    // (sin(x + 0))^(1/2) - y.
    for (int i = 0; i < n; ++i) {
        switch (i % 4) {
            case 0: s = "sin(" + s + " + " + std::to_string(i) + ")"; break;
            case 1: s = "(" + s + ")^(1/" + std::to_string(i + 1) + ") - y"; break;
            // The inner brackets make the minus sign and the halving cover the whole text, which
            // ends in "- y" after case 1.
            case 2: s = "exp(-(" + s + ")/2)*[a, " + std::to_string(i) + "]"; break;
            default: s = "atan2(" + s + ", z*" + std::to_string(i) + ")"; break;
        }
    }
    return s;
}

void parse_print(benchmark::State& state, const std::string& text) {
    std::size_t printed = 0;
    for (auto _ : state) {
        Expr e = parse_expression(ctx(), text.data(), text.size());
        const std::string out = to_string(e);
        printed = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    // Throughput counts input bytes, not printed ones.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    // Parsed once more outside the timing, because the loop's expression is gone by now.
    Expr e = parse_expression(ctx(), text.data(), text.size());
    state.counters["nodes"] = static_cast<double>(e.get()->node_count);
    state.counters["printed_bytes"] = static_cast<double>(printed);
}

void BM_ParsePrintPolynomial(benchmark::State& state) { parse_print(state, polynomial_text(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_ParsePrintPolynomial)->Arg(8)->Arg(16)->Arg(24)->Unit(benchmark::kMicrosecond);

void BM_ParsePrintNested(benchmark::State& state) { parse_print(state, nested_text(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_ParsePrintNested)->Arg(16)->Arg(128)->Unit(benchmark::kMicrosecond);

// A flat sum (range 1 = 0) or product (range 1 = 1) of distinct symbols x0, x1, ... of about
// range(0) bytes: parsing must grow linearly with the length (a 1 MB sum well under a second).
std::string flat_chain_text(std::size_t bytes, bool product) {
    std::string s;
    s.reserve(bytes + 16);
    // The length is checked before each append, so the text may run over by part of a symbol,
    // which the extra 16 bytes absorb: 6 bytes requested gives x0+x1+x2, 8 bytes.
    for (std::size_t i = 0; s.size() < bytes; ++i) {
        if (i > 0) s += product ? '*' : '+';
        s += 'x';
        s += std::to_string(i);
    }
    return s;
}

// Each iteration parses into a fresh context, so the symbols are interned anew every time.
void BM_ParseFlatChain(benchmark::State& state) {
    const std::string text = flat_chain_text(static_cast<std::size_t>(state.range(0)), state.range(1) == 1);
    std::size_t operands = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto context = std::make_unique<Context>();
        state.ResumeTiming();
        Expr e = parse_expression(*context, text.data(), text.size());
        operands = e.children().size();
        benchmark::DoNotOptimize(e.get());
        state.PauseTiming();
        // The expression must let go of its nodes before the context that owns them is destroyed.
        // Both releases stay outside the timing.
        e = Expr();
        context.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["operands"] = static_cast<double>(operands);  // checksum: one per symbol
    state.SetLabel(state.range(1) == 1 ? "product" : "sum");
}
// Sizes grow fourfold from 64 KiB to 4 MiB, so linear parsing shows as about four times the time
// per step.
BENCHMARK(BM_ParseFlatChain)
    ->ArgsProduct({{1 << 16, 1 << 18, 1 << 20, 1 << 22}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Printing alone, in the three forms.
void BM_Print(benchmark::State& state) {
    // The nested text of 64 rounds ends in an atan2 call, so it joins the sum as a single term.
    const std::string text = polynomial_text(16) + " + " + nested_text(64);
    const Expr e = parse_expression(ctx(), text.data(), text.size());
    const FunctionRegistry* registry = &ctx().function_registry();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out;
        switch (state.range(0)) {
            case 0: out = to_string(e); break;
            case 1: out = to_latex_string(e, registry); break;
            default: out = to_ccode_string(e); break;
        }
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    // Here throughput counts output bytes, since parsing happened once before the loop.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["printed_bytes"] = static_cast<double>(bytes);
    state.SetLabel(state.range(0) == 0 ? "infix" : state.range(0) == 1 ? "latex" : "ccode");
}
BENCHMARK(BM_Print)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
