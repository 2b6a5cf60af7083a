/*
 * Builds the generators of each ideal as strings and turns such strings into polynomials, so one
 * system can be read over the rationals or modulo a prime. The text builders give one string per
 * generator, the variable builders give the matching names, and parse_list passes each string to
 * parse. The variable list fixes the exponent positions, so all generators of an ideal must be
 * read with the same list.
 */
#pragma once
// The classic benchmark ideals and a reader of polynomial texts, shared by the
// Gröbner tests and benchmarks.

#include <gmpxx.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "poly/poly.h"

namespace orvanel::gbtest {

inline std::vector<std::string> names(const std::string& prefix, int first, int last) {
    std::vector<std::string> out;
    for (int i = first; i <= last; ++i) out.push_back(prefix + std::to_string(i));
    return out;
}

/// Reads sums of products such as "3*x1^2*x2 - 1/2*y + 4" over the given variables
/// (names of letters and digits; coefficients integers or fractions).
template <class C = Rational>
Poly<C> parse(const std::string& text, const std::vector<std::string>& vs, std::int32_t order = 0,
              std::int64_t modulus = 0) {
    // The text is read over the rationals whatever C is; a modular result is converted from p at
    // the end.
    Poly<Rational> p(vs, order, 2);
    std::size_t i = 0;
    auto skip = [&] {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    };
    skip();
    while (i < text.size()) {
        int sign = 1;
        // A run of signs folds into one, so "- -3" reads as 3, and a text may begin with a sign,
        // as the Katsura strings do.
        while (i < text.size() && (text[i] == '+' || text[i] == '-' || std::isspace(static_cast<unsigned char>(text[i])))) {
            if (text[i] == '-') sign = -sign;
            ++i;
        }
        Rational coef = Rational::from_int64(sign);
        Monomial m;
        m.resize(vs.size(), 0);
        while (true) {
            skip();
            if (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
                std::size_t j = i;
                while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '/')) ++j;
                coef *= parse_rational_literal(text.substr(i, j - i));
                i = j;
            } else {
                // A character that starts neither a number nor a name leaves the name empty, and
                // the lookup below then throws unless vs holds an empty name.
                std::size_t j = i;
                while (j < text.size() && std::isalnum(static_cast<unsigned char>(text[j]))) ++j;
                const std::string name = text.substr(i, j - i);
                i = j;
                int e = 1;
                if (i < text.size() && text[i] == '^') {
                    std::size_t k = ++i;
                    while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]))) ++k;
                    e = std::atoi(text.substr(i, k - i).c_str());
                    i = k;
                }
                const auto v = std::find(vs.begin(), vs.end(), name) - vs.begin();
                if (v == static_cast<std::ptrdiff_t>(vs.size())) throw std::runtime_error("unknown variable " + name);
                // Exponents add up, so x1*x1 gives x1^2, the form in which the Katsura strings
                // write squares.
                m.set(static_cast<std::size_t>(v), m[static_cast<std::size_t>(v)] + e);
            }
            skip();
            // Only '*' continues a term. Without it the next factor starts a new term, so "2x1"
            // reads as 2 + x1.
            if (i < text.size() && text[i] == '*') {
                ++i;
                continue;
            }
            break;
        }
        p.add_term(std::move(m), std::move(coef));
        skip();
    }
    if constexpr (std::is_same_v<C, Rational>) {
        return p;
    } else {
        // This branch returns ModularIntRT coefficients, so C must be that type. It needs a
        // nonzero modulus to which each denominator is coprime.
        Poly<ModularIntRT> out(vs, order, 2);
        for (const auto& t : p.terms()) {
            mpz_class n = t.coefficient.num() % modulus, d = t.coefficient.den() % modulus;
            // The GMP remainder takes the sign of the numerator, so a negative one is moved into
            // 0..modulus-1. For -1/2 modulo 7, n goes from -1 to 6, the inverse of 2 is 4, and v =
            // 24 % 7 = 3.
            if (n < 0) n += modulus;
            mpz_class inv;
            mpz_invert(inv.get_mpz_t(), d.get_mpz_t(), mpz_class(modulus).get_mpz_t());
            const mpz_class v = n * inv % modulus;
            out.add_term(t.exponents, ModularIntRT(v.get_si(), modulus));
        }
        return out;
    }
}

template <class C = Rational>
std::vector<Poly<C>> parse_list(const std::vector<std::string>& texts, const std::vector<std::string>& vs,
                                std::int32_t order = 0, std::int64_t modulus = 0) {
    std::vector<Poly<C>> out;
    for (const auto& t : texts) out.push_back(parse<C>(t, vs, order, modulus));
    return out;
}

/// Cyclic-n over x1..xn.
inline std::vector<std::string> cyclic_texts(int n) {
    std::vector<std::string> out;
    for (int d = 1; d < n; ++d) {
        std::string s;
        for (int i = 0; i < n; ++i) {
            if (i) s += " + ";
            // The index wraps past xn to x1: for n = 3 and d = 2 the sum is x1*x2 + x2*x3 + x3*x1.
            for (int k = 0; k < d; ++k) s += (k ? "*x" : "x") + std::to_string((i + k) % n + 1);
        }
        out.push_back(s);
    }
    std::string last;
    for (int i = 1; i <= n; ++i) last += (i > 1 ? "*x" : "x") + std::to_string(i);
    out.push_back(last + " - 1");
    return out;
}

/// Katsura-n over x0..xn: x0 + 2(x1 + .. + xn) - 1 and, for m = 0..n-1,
/// sum over l = -n..n of x|l| x|m-l| - xm.
inline std::vector<std::string> katsura_texts(int n) {
    std::vector<std::string> out;
    std::string first = "x0";
    for (int i = 1; i <= n; ++i) first += " + 2*x" + std::to_string(i);
    out.push_back(first + " - 1");
    for (int m = 0; m < n; ++m) {
        std::string s;
        for (int l = -n; l <= n; ++l) {
            const int a = std::abs(l), b = std::abs(m - l);
            // Variables with an index above n count as zero, so their products are left out: for n
            // = 2, m = 1, l = -2 the second index would be 3.
            if (b > n) continue;
            s += " + x" + std::to_string(a) + "*x" + std::to_string(b);
        }
        out.push_back(s + " - x" + std::to_string(m));
    }
    return out;
}

/// Cyclic-n homogenized by x(n+1): the last generator becomes x1...xn - x(n+1)^n.
inline std::vector<std::string> homogenized_cyclic_texts(int n) {
    std::vector<std::string> out = cyclic_texts(n);
    // Relies on the last cyclic text ending in the single character "1", which is replaced: for n
    // = 3, "x1*x2*x3 - 1" becomes "x1*x2*x3 - x4^3". Reading the result takes n + 1 variables, as
    // cyclic_vars(n + 1) gives.
    out.back().replace(out.back().size() - 1, 1, "x" + std::to_string(n + 1) + "^" + std::to_string(n));
    return out;
}

inline std::vector<std::string> cyclic_vars(int n) { return names("x", 1, n); }
inline std::vector<std::string> katsura_vars(int n) { return names("x", 0, n); }

}  // namespace orvanel::gbtest
