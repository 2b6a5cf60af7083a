#pragma once
// Test helpers of the Gröbner tests: polynomials from text, the classic
// benchmark ideals, reference bases stored as data, and basis comparison.

#include <gtest/gtest.h>

#include <gmpxx.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "classic_ideals.h"
#include "poly/poly.h"

namespace orvanel::gbtest {

/// A named ideal, its ring's order code and the file of its reference basis.
struct ReferenceCase {
    const char* name;
    std::vector<std::string> gens;
    std::vector<std::string> vars;
    std::int32_t order;
    const char* file;
};

/// Lines of a file under tests/groebner/data.
inline std::vector<std::string> data_lines(const std::string& file) {
    const char* root = std::getenv("ORVANEL_TEST_SOURCE_DIR");
    const std::string path = std::string(root ? root : ".") + "/tests/groebner/data/" + file;
    std::ifstream in(path);
    if (!in) throw std::runtime_error("missing data file " + path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}

// The rational basis read modulo p: for a prime that divides no coefficient
// of it and no leading coefficient met on the way, it is the basis mod p.
inline std::vector<PolyP> image_mod(const std::vector<PolyQ>& basis, std::int64_t p) {
    const mpz_class pm(std::to_string(p));
    std::vector<PolyP> out;
    for (const PolyQ& g : basis) {
        PolyP h(g.variables(), g.order_code(), g.parameter());
        for (const auto& t : g.terms()) {
            mpz_class inv;
            EXPECT_NE(mpz_invert(inv.get_mpz_t(), t.coefficient.den().get_mpz_t(), pm.get_mpz_t()), 0);
            mpz_class r = t.coefficient.num() * inv % pm;
            if (r < 0) r += pm;
            ModularIntRT::current_modulus() = p;
            h.add_term(t.exponents, ModularIntRT(std::stoll(r.get_str()), p));
        }
        out.push_back(std::move(h));
    }
    return out;
}

/// The bases as sets of monic polynomials, in a canonical order.
template <class C>
std::vector<Poly<C>> canonical(std::vector<Poly<C>> basis) {
    for (auto& g : basis) g = g.monic();
    std::sort(basis.begin(), basis.end(), [](const Poly<C>& a, const Poly<C>& b) {
        return monomial_lex_less(b.leading_monomial(), a.leading_monomial());
    });
    return basis;
}

template <class C>
::testing::AssertionResult same_basis(const std::vector<Poly<C>>& got, const std::vector<Poly<C>>& want) {
    const auto a = canonical(got), b = canonical(want);
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "basis sizes " << a.size() << " and " << b.size();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i])) return ::testing::AssertionFailure() << "element " << i << " differs";
    return ::testing::AssertionSuccess();
}

/// Iteration multiplier of property tests (ORVANEL_TEST_ITERATIONS, default 1).
inline int iterations() {
    const char* s = std::getenv("ORVANEL_TEST_ITERATIONS");
    const int n = s ? std::atoi(s) : 1;
    return n > 0 ? n : 1;
}

}  // namespace orvanel::gbtest
