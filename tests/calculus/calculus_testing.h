#pragma once
// Helpers of the calculus tests: parsing, a double evaluator that knows every function of the
// derivative table and the functions its rows produce, seeds and iteration counts.
#include "test_seed.h"
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <string>

#include "kernel/context.h"
#include "kernel/expr.h"
#include "kernel/parser.h"
#include "kernel/printer_infix.h"

namespace orvanel::testing {

inline Expr parse_text(Context& ctx, const std::string& text) {
    return parse_expression(ctx, text.data(), text.size());
}

/// Iteration multiplier of property tests (ORVANEL_TEST_ITERATIONS, default 1).
inline int iterations() {
    const char* s = std::getenv("ORVANEL_TEST_ITERATIONS");
    const int n = s ? std::atoi(s) : 1;
    return n > 0 ? n : 1;
}

/// A fresh seed, printed so that a failure can be replayed.
inline std::uint64_t seed(const char* test) {
    const std::uint64_t s = ::orvanel::test::fixed_seed();
    std::cout << "[ seed ] " << test << " " << s << "\n";
    return s;
}

/// Value of e in double arithmetic with the given symbol values; NaN for anything it does not
/// know. Independent of the engine's evaluators so that it can judge them.
double eval_double(const Expr& e, const std::map<std::string, double>& values);

}  // namespace orvanel::testing
