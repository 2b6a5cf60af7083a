#pragma once
// Small helpers of the factorization tests: polynomials in x from text such
// as "2x^3 - 1/2x + 3" and back, and products of factor lists.

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/rational.h"
#include "poly/poly.h"

namespace orvanel::factor_test {

inline std::vector<std::string> xvars() { return {"x"}; }

/// Parses terms "[coef][x[^e]]" joined by + and -; coef is an integer or a/b.
inline PolyQ P(const std::string& text, const std::vector<std::string>& vars = xvars()) {
    PolyQ out(vars, 0, PolyQ::kDefaultParameter);
    std::size_t i = 0;
    auto skip = [&] {
        while (i < text.size() && text[i] == ' ') ++i;
    };
    skip();
    while (i < text.size()) {
        int sign = 1;
        if (text[i] == '+' || text[i] == '-') {
            sign = text[i] == '-' ? -1 : 1;
            ++i;
            skip();
        }
        std::string num;
        while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '/')) num += text[i++];
        Rational c = num.empty() ? Rational(1) : parse_rational_literal(num);
        if (sign < 0) c = -c;
        int e = 0;
        if (i < text.size() && text[i] == 'x') {
            ++i;
            e = 1;
            if (i < text.size() && text[i] == '^') {
                ++i;
                std::string d;
                while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) d += text[i++];
                e = std::atoi(d.c_str());
            }
        }
        Monomial m;
        m.resize(vars.size(), 0);
        m.set(0, e);
        out.add_term(std::move(m), c);
        skip();
    }
    return out;
}

/// Descending text in the first variable: "2x^3 - 1/2x + 3"; "0" for zero.
inline std::string S(const PolyQ& f) {
    if (f.is_zero()) return "0";
    std::ostringstream os;
    bool first = true;
    for (auto it = f.terms().rbegin(); it != f.terms().rend(); ++it) {
        Rational c = it->coefficient;
        const int e = static_cast<int>(it->exponents.total_degree());
        const bool neg = c < Rational::zero();
        if (neg) c = -c;
        if (first) os << (neg ? "-" : "");
        else os << (neg ? " - " : " + ");
        first = false;
        if (!c.is_one() || e == 0) os << c.to_string();
        if (e >= 1) os << "x";
        if (e >= 2) os << "^" << e;
    }
    return os.str();
}

/// "[a, b, c]" of the texts.
inline std::string S(const std::vector<PolyQ>& fs) {
    std::string s = "[";
    for (std::size_t i = 0; i < fs.size(); ++i) s += (i ? ", " : "") + S(fs[i]);
    return s + "]";
}

inline PolyQ product(const std::vector<PolyQ>& fs, const std::vector<std::string>& vars = xvars()) {
    PolyQ p(vars, Rational(1));
    for (const auto& f : fs) p = p * f;
    return p;
}

/// s without leading and trailing blanks.
inline std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    const auto e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

/// A file of tests/factor/data.
inline std::filesystem::path data_file(const char* name) {
    if (const char* root = std::getenv("ORVANEL_TEST_SOURCE_DIR"))
        return std::filesystem::path(root) / "tests" / "factor" / "data" / name;
    return std::filesystem::path(__FILE__).parent_path() / "data" / name;
}

/// ORVANEL_TEST_ITERATIONS (default 1).
inline int iterations() {
    const char* s = std::getenv("ORVANEL_TEST_ITERATIONS");
    const int n = s ? std::atoi(s) : 1;
    return n > 0 ? n : 1;
}

}  // namespace orvanel::factor_test
