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

// The expression the parser builds from the printed text of e: the same constructor calls over
// the same operands as the text. The parser builds each flat sum and each run of factors with one
// constructor call, so this, not e itself, is what the text must give back (a product whose
// combined powers fold to numbers, for one, need not be e).
Expr regroup(Context& c, const Expr& e) {
    const ExprChildren& ch = e.children();
    auto is_minus_one = [](const Expr& x) { return x.kind() == ExprKind::Integer && x.integer_value() == -1; };
    // The product of factors[from...] as the parser builds a term: one call, or the factor itself.
    auto product = [&](std::vector<Expr> factors) { return factors.size() == 1 ? factors[0] : c.mul(std::move(factors)); };
    auto regrouped = [&](std::size_t from, const ExprChildren& factors) {
        std::vector<Expr> out;
        for (std::size_t i = from; i < factors.size(); ++i) out.push_back(regroup(c, factors[i]));
        return out;
    };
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
        case ExprKind::Mul: {
            // "-a*b...": the sign applies to the first factor, which the rest then multiply.
            if (!is_minus_one(ch[0])) return product(regrouped(0, ch));
            std::vector<Expr> factors = regrouped(2, ch);
            factors.insert(factors.begin(), c.mul({ch[0], regroup(c, ch[1])}));
            return product(std::move(factors));
        }
        case ExprKind::Add: {
            std::vector<Expr> terms;
            for (const Expr& t : ch) {
                const bool negated = t.kind() == ExprKind::Mul && t.children()[0].is_number() &&
                                     t.children()[0].to_rational() < Rational(0);
                if (!negated || terms.empty()) {
                    terms.push_back(regroup(c, t));
                    continue;
                }
                // " - rest": the term without its sign, negated.
                const ExprChildren& f = t.children();
                std::vector<Expr> rest = regrouped(1, f);
                if (!is_minus_one(f[0])) rest.insert(rest.begin(), c.make_number(-f[0].to_rational()));
                terms.push_back(c.mul({c.make_integer(-1), product(std::move(rest))}));
            }
            return c.add(std::move(terms));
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
