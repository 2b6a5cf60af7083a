/*
 * Builds the rational polynomials that the tests compare and prints them when a comparison fails.
 * The order of the variable list fixes which exponent slot each variable gets, so two polynomials
 * are comparable only when built over the same list. In a randomized test, seed() supplies the
 * number for a generator, random_poly draws from that generator, and show turns a failing operand
 * into text.
 */
#pragma once
// Test helpers: polynomials from short texts, seeded random polynomials.

#include "test_seed.h"
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "poly/poly.h"

namespace orvanel::test {

inline std::vector<std::string> vars(std::initializer_list<const char*> names) {
    return std::vector<std::string>(names.begin(), names.end());
}

/// Reads sums of terms such as "3*x^2*y - 1/2*z + 4" over the given variables.
inline Poly<Rational> P(const std::string& text, const std::vector<std::string>& vs, std::int32_t order = 0) {
    Poly<Rational> p(vs, order, 2);
    std::size_t i = 0;
    auto skip = [&] { while (i < text.size() && text[i] == ' ') ++i; };
    skip();
    while (i < text.size()) {
        int sign = 1;
        // A run of signs and spaces folds into one sign, so "- -3" gives +3; with no sign the
        // coefficient starts at 1.
        while (i < text.size() && (text[i] == '+' || text[i] == '-' || text[i] == ' ')) {
            if (text[i] == '-') sign = -sign;
            ++i;
        }
        Rational coef = Rational::from_int64(sign);
        Monomial m;
        m.resize(vs.size(), 0);
        // One pass per factor: a number multiplies the coefficient, a name raises an exponent.
        // Only '*' continues the term, so "-1/2*z" goes from -1 to -1/2, then sets z to 1.
        bool more = true;
        while (more) {
            skip();
            if (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
                std::size_t j = i;
                while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '/')) ++j;
                coef *= parse_rational_literal(text.substr(i, j - i));
                i = j;
            } else {
                // Names consist of letters only. Where neither a digit nor a letter stands, the
                // name is empty and the lookup below throws, which also keeps the loop from
                // stalling.
                std::size_t j = i;
                while (j < text.size() && std::isalpha(static_cast<unsigned char>(text[j]))) ++j;
                const std::string name = text.substr(i, j - i);
                i = j;
                int e = 1;
                if (i < text.size() && text[i] == '^') {
                    std::size_t k = ++i;
                    while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]))) ++k;
                    e = std::atoi(text.substr(i, k - i).c_str());
                    i = k;
                }
                std::size_t v = 0;
                while (v < vs.size() && vs[v] != name) ++v;
                if (v == vs.size()) throw std::runtime_error("unknown variable " + name);
                // Adding to the slot lets a variable recur within a term: x*x^2 gives x^3.
                m.set(v, m[v] + e);
            }
            skip();
            more = i < text.size() && text[i] == '*';
            if (more) ++i;
        }
        p.add_term(std::move(m), std::move(coef));
        skip();
    }
    return p;
}

/// Readable text of a polynomial (terms in stored order), for failure messages.
template <class C>
std::string show(const Poly<C>& p) {
    std::ostringstream os;
    os << "[";
    for (const auto& t : p.terms()) {
        os << " (";
        for (std::size_t i = 0; i < t.exponents.size(); ++i) os << (i ? "," : "") << t.exponents[i];
        os << "):";
        // The branch is chosen at compile time, so other coefficient types need only operator<<,
        // not value and modulus members.
        if constexpr (std::is_same_v<C, ModularIntRT>)
            os << t.coefficient.value << "%" << t.coefficient.modulus;
        else
            os << t.coefficient;
    }
    os << " ]";
    return os.str();
}

/// A fresh seed, printed so that a failure can be replayed.
inline std::uint64_t seed(const char* test) {
    // The label goes only into the printed line and does not influence the value.
    const std::uint64_t s = ::orvanel::test::fixed_seed();
    std::cout << "[ seed ] " << test << " " << s << "\n";
    return s;
}

/// Random polynomial: up to `terms` terms, exponents below max_exp, coefficients
/// n/d with |n| < 2^bits and d in 1..dmax.
inline Poly<Rational> random_poly(std::mt19937_64& rng, const std::vector<std::string>& vs, int terms, int max_exp,
                                  int bits = 20, int dmax = 1) {
    Poly<Rational>::TermList list;
    // Needs max_exp of at least 1; 4 gives exponents 0 to 3.
    std::uniform_int_distribution<int> exp(0, max_exp - 1);
    // Bits must stay below 63 for the shift to fit; 20 gives -1048575 to 1048575, zero included.
    std::uniform_int_distribution<std::int64_t> num(-(std::int64_t{1} << bits) + 1, (std::int64_t{1} << bits) - 1);
    std::uniform_int_distribution<int> den(1, dmax);
    for (int k = 0; k < terms; ++k) {
        Monomial m;
        for (std::size_t v = 0; v < vs.size(); ++v) m.push_back(exp(rng));
        // Decimal text carries the whole 64-bit numerator into mpz_class, which has no long long
        // constructor.
        list.push_back(Term<Rational>{std::move(m), Rational(mpz_class(std::to_string(num(rng))), mpz_class(den(rng)))});
    }
    return Poly<Rational>::from_terms(vs, 0, 2, std::move(list));
}

}  // namespace orvanel::test
