#pragma once
// The definite integrals of bench_definite (and of peer_definite.py, which reads this file):
// integrand in x, lower bound, upper bound, as texts of the engine's parser.
#include <array>

namespace orvanel::testing {

struct DefiniteCorpusCase {
    const char* integrand;
    const char* lower;
    const char* upper;
};

inline constexpr std::array<DefiniteCorpusCase, 24> kDefiniteCorpus = {{
    {"x^2", "0", "3"},
    {"3*x^5 - x + 7", "-1", "1/2"},
    {"x^7", "-pi", "sqrt(2)"},
    {"exp(-x)", "0", "inf"},
    {"exp(-x)", "inf", "0"},
    {"x^3*exp(-2*x)", "0", "inf"},
    {"x^5*exp(-x/2)", "0", "inf"},
    {"x^(-3)", "1", "inf"},
    {"1/x", "1", "2000000"},
    {"cos(x)", "0", "pi/2"},
    {"tan(x)", "0", "pi/4"},
    {"log(x)", "0", "1"},
    {"x^(-1/2)", "0", "4"},
    {"x*log(x)", "0", "1"},
    {"log(x^2)", "-1", "1"},
    {"exp(-x^2)", "0", "inf"},
    {"exp(-x^2)", "-inf", "inf"},
    {"exp(-3*x^2)", "0", "2"},
    {"exp(2*x^2)", "0", "1"},
    {"x^2*exp(-x)", "0", "inf"},
    {"x^(1/2)*exp(-x)", "0", "inf"},
    {"1/(1 + x^2)", "-inf", "inf"},
    {"x^(-2)", "-1", "1"},
    {"1/x", "-1", "1"},
}};

}  // namespace orvanel::testing
