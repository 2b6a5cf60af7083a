#pragma once
// Elements of free modules over Q[x1, ..., xn] in the engines' representation:
// terms (basis index, monomial id) with rational coefficients, kept in
// descending order under a module order that the caller supplies as a
// three-way comparison of terms. Shared by the module Gröbner engine and the
// resolution engine.

#include <gmpxx.h>

#include <cstdint>
#include <vector>

#include "groebner/monomial_table.h"
#include "kernel/error.h"

namespace orvanel::gb {

struct ModTerm {
    std::uint32_t comp = 0;
    MonId mon = 0;
    friend bool operator==(ModTerm a, ModTerm b) { return a.comp == b.comp && a.mon == b.mon; }
};

/// Terms in descending module order; no zero coefficient, no repeated term.
struct ModPoly {
    std::vector<ModTerm> terms;
    std::vector<mpq_class> coefs;
    std::size_t size() const noexcept { return terms.size(); }
    bool empty() const noexcept { return terms.empty(); }
};

/// Largest number of terms of one module element in a computation.
inline constexpr std::size_t kMaxModuleTerms = std::size_t{1} << 22;

/// f - c * x^m * g, where x^m multiplies every term of g (table.mul). `cmp(a,
/// b)` is negative, zero or positive as term a is smaller than, equal to or
/// greater than term b; multiplying by a monomial must preserve it. f is taken
/// by value: pass it moved when it is overwritten, so its coefficients move.
template <class Cmp>
ModPoly sub_mul(ModPoly f, const mpq_class& c, MonId m, const ModPoly& g, MonomialTable& table, Cmp cmp) {
    ModPoly out;
    out.terms.reserve(f.size() + g.size());
    out.coefs.reserve(f.size() + g.size());
    std::size_t i = 0, j = 0;
    ModTerm gj;
    bool have_g = false;
    mpq_class prod;
    while (i < f.size() || j < g.size()) {
        if (!have_g && j < g.size()) {
            gj = ModTerm{g.terms[j].comp, m == 0 ? g.terms[j].mon : table.mul(g.terms[j].mon, m)};
            have_g = true;
        }
        const int order = !have_g ? 1 : i == f.size() ? -1 : cmp(f.terms[i], gj);
        if (order > 0) {
            out.terms.push_back(f.terms[i]);
            out.coefs.push_back(std::move(f.coefs[i]));
            ++i;
            continue;
        }
        mpq_mul(prod.get_mpq_t(), c.get_mpq_t(), g.coefs[j].get_mpq_t());
        if (order == 0) {
            mpq_sub(f.coefs[i].get_mpq_t(), f.coefs[i].get_mpq_t(), prod.get_mpq_t());
            if (sgn(f.coefs[i]) != 0) {
                out.terms.push_back(gj);
                out.coefs.push_back(std::move(f.coefs[i]));
            }
            ++i;
        } else {
            mpq_neg(prod.get_mpq_t(), prod.get_mpq_t());
            out.terms.push_back(gj);
            out.coefs.push_back(std::move(prod));
        }
        ++j;
        have_g = false;
    }
    if (out.size() > kMaxModuleTerms) throw Error(kErrLimit, "module: an element passed 2^22 terms");
    return out;
}

/// Multiplies every coefficient by the inverse of the leading one. Pre: not empty.
inline void make_monic(ModPoly& f) {
    if (f.coefs[0] == 1) return;
    const mpq_class inv = 1 / f.coefs[0];
    for (auto& c : f.coefs) c *= inv;
}

}  // namespace orvanel::gb
