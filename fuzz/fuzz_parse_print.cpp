// Fuzz target: any text either fails to parse with an exception, or parses to an expression that
// all three printers can print and whose infix text parses back to the expression that text
// denotes. A mismatch aborts with both texts.
//
//   fuzz_parse_print -max_len=4096 fuzz/corpus
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/expr.h"
#include "kernel/parser.h"
#include "kernel/printer_ccode.h"
#include "kernel/printer_infix.h"
#include "kernel/printer_latex.h"
#include "kernel/rational.h"

namespace {

using namespace orvanel;

// The expression the parser builds from the printed text of e: the same constructor calls in the
// same grouping as the text. Canonical sums and products do not always reach the same node from
// another grouping (only neighbouring opposite terms cancel), so this, not e itself, is what the
// text must give back.
Expr regroup(Context& c, const Expr& e) {
    const ExprChildren& ch = e.children();
    auto fold_mul = [&](Expr acc, std::size_t from, const ExprChildren& factors) {
        for (std::size_t i = from; i < factors.size(); ++i) acc = c.mul({std::move(acc), regroup(c, factors[i])});
        return acc;
    };
    auto is_minus_one = [](const Expr& x) { return x.kind() == ExprKind::Integer && x.integer_value() == -1; };
    switch (e.kind()) {
        case ExprKind::Integer:
        case ExprKind::Rational:
        case ExprKind::Symbol:
            return e;
        case ExprKind::Function: {
            std::vector<Expr> args;
            for (const Expr& a : ch) args.push_back(regroup(c, a));
            return c.make_function(e.name(), std::move(args));
        }
        case ExprKind::Pow:
            return c.pow(regroup(c, ch[0]), regroup(c, ch[1]));
        case ExprKind::Mul:
            if (is_minus_one(ch[0])) return fold_mul(c.mul({ch[0], regroup(c, ch[1])}), 2, ch);
            return fold_mul(regroup(c, ch[0]), 1, ch);
        case ExprKind::Add: {
            Expr acc;
            for (const Expr& t : ch) {
                const bool negated = t.kind() == ExprKind::Mul && t.children()[0].is_number() &&
                                     t.children()[0].to_rational() < Rational(0);
                Expr term;
                if (!negated || !acc) {
                    term = regroup(c, t);
                } else {
                    const ExprChildren& f = t.children();
                    Expr rest = is_minus_one(f[0]) ? fold_mul(regroup(c, f[1]), 2, f)
                                                   : fold_mul(c.make_number(-f[0].to_rational()), 1, f);
                    term = c.mul({c.make_integer(-1), std::move(rest)});
                }
                acc = acc ? c.add({std::move(acc), std::move(term)}) : std::move(term);
            }
            return acc;
        }
    }
    return e;
}

[[noreturn]] void fail(const char* what, const std::string& input, const std::string& text) {
    std::fprintf(stderr, "fuzz_parse_print: %s\n  input:   %s\n  printed: %s\n", what, input.c_str(), text.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One context for the whole run, never destroyed (destroying one truncates the workspace log).
    static Context* const context = new Context();
    const std::string input(reinterpret_cast<const char*>(data), size);

    Expr e;
    try {
        e = parse_expression(*context, input.data(), input.size());
    } catch (const std::exception&) {
        return 0;  // refused text is fine; a crash, hang or sanitizer report is not
    }

    std::string text;
    try {
        text = to_string(e);
        (void)to_latex_string(e, &context->function_registry());
        (void)to_ccode_string(e);
    } catch (const std::exception& ex) {
        fail(ex.what(), input, "");
    }

    Expr expected;
    try {
        expected = regroup(*context, e);
    } catch (const Error&) {
        return 0;  // the constructors refuse this grouping (e.g. a zero base meets a negative power)
    }
    Expr back;
    try {
        back = parse_expression(*context, text.data(), text.size());
    } catch (const Error& ex) {
        if (ex.code() == kErrLimit) return 0;  // brackets added by the printer may pass a nesting limit
        fail(ex.what(), input, text);
    } catch (const std::exception& ex) {
        fail(ex.what(), input, text);
    }
    if (back != expected) fail("printed text parses to another expression", input, text);
    return 0;
}
