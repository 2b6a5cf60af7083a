/*
 * Computes Hilbert series, functions and polynomials of quotients by ideals and submodules from
 * leading monomials. Polynomial input goes through a graded basis to monomial_hilbert_numerator(),
 * where the recursive numerator() finds K(t) with series K(t)/(1 - t)^n. Degree, multiplicity and
 * Hilbert polynomial then use reduce_hilbert_numerator(), which cancels factors 1 - t. A Series
 * holds the coefficient of t^k at index k and keeps at least one entry; additions and products of
 * its coefficients throw on overflow.
 */
#include "commalg/hilbert.h"

#include <gmpxx.h>

#include <algorithm>
#include <numeric>

#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

using Exps = std::vector<std::uint32_t>;
using Series = std::vector<std::int64_t>;

[[noreturn]] void overflow() { throw Error(kErrLimit, "hilbert_series: coefficient outside the 64-bit range"); }

// acc += sign * t^shift * s
void add_shifted(Series& acc, const Series& s, std::size_t shift, std::int64_t sign) {
    // Growing first makes each index k + shift valid. Adding 1 - 2t + t^2 with shift 1 to 1 - t
    // gives 1 - 2t^2 + t^3.
    if (acc.size() < s.size() + shift) acc.resize(s.size() + shift, 0);
    for (std::size_t k = 0; k < s.size(); ++k) {
        std::int64_t term = 0;
        // The product is checked as well, since negating the smallest 64-bit value does not fit.
        if (__builtin_mul_overflow(s[k], sign, &term) || __builtin_add_overflow(acc[k + shift], term, &acc[k + shift]))
            overflow();
    }
}

// Needs nonempty factors: for two empty ones the unsigned size would wrap.
Series multiply(const Series& a, const Series& b) {
    Series out(a.size() + b.size() - 1, 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == 0) continue;
        for (std::size_t j = 0; j < b.size(); ++j) {
            std::int64_t term = 0;
            if (__builtin_mul_overflow(a[i], b[j], &term) || __builtin_add_overflow(out[i + j], term, &out[i + j]))
                overflow();
        }
    }
    return out;
}

// Summed in 64 bits, because several 32-bit exponents together can exceed 32 bits.
std::uint64_t degree(const Exps& m) {
    std::uint64_t d = 0;
    for (std::uint32_t e : m) d += e;
    return d;
}

// b needs at least as many exponents as a.
bool divides(const Exps& a, const Exps& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] > b[i]) return false;
    return true;
}

// The minimal monomials of a list (each once), smallest degree first.
std::vector<Exps> minimalize(std::vector<Exps> ms) {
    // A divisor never has the larger degree, so it is kept before its multiples are reached, and a
    // duplicate is covered by its first copy. numerator() also relies on the smallest degree
    // coming first.
    std::sort(ms.begin(), ms.end(), [](const Exps& a, const Exps& b) {
        const std::uint64_t da = degree(a), db = degree(b);
        return da != db ? da < db : a < b;
    });
    std::vector<Exps> out;
    for (Exps& m : ms) {
        bool covered = false;
        for (const Exps& k : out)
            if (divides(k, m)) {
                covered = true;
                break;
            }
        if (!covered) out.push_back(std::move(m));
    }
    return out;
}

// Numerator of the Hilbert series of the quotient by the minimal monomials ms.
Series numerator(std::vector<Exps> ms, std::size_t depth = 0) {
    check_wall_clock();
    if (depth > 10000) throw Error(kErrLimit, "hilbert_series: pivot recursion deeper than 10000");
    Series factor{1};
    // With no relations the quotient is the whole ring, so the numerator is 1.
    if (ms.empty()) return factor;
    // Checking the front is enough because the list is sorted by degree. From here on each
    // generator has positive degree, so f[0] and f.back() below are different entries.
    if (degree(ms.front()) == 0) return Series{0};  // the unit ideal
    const std::size_t n = ms.front().size();
    // Variables and the number of generators each occurs in.
    std::vector<std::uint32_t> count(n, 0);
    for (const Exps& m : ms)
        for (std::size_t i = 0; i < n; ++i)
            if (m[i]) ++count[i];
    // A generator whose variables occur in no other generator splits off a
    // factor 1 - t^deg.
    std::vector<Exps> rest;
    // For x^2 and yz no variable is shared, so both split off and the result is (1 - t^2)(1 - t^2)
    // without recursion.
    for (Exps& m : ms) {
        bool alone = true;
        for (std::size_t i = 0; i < n && alone; ++i)
            if (m[i] && count[i] > 1) alone = false;
        if (alone) {
            Series f(degree(m) + 1, 0);
            f[0] = 1;
            f.back() = -1;
            factor = multiply(factor, f);
        } else {
            rest.push_back(std::move(m));
        }
    }
    if (rest.empty()) return factor;
    // Pivot x_v^e: v the variable shared by most generators, e the median of
    // its positive exponents among the generators with two or more variables.
    std::size_t v = 0;
    // Generators left in rest share a variable, so the largest count is at least 2 and v occurs in
    // rest.
    for (std::size_t i = 1; i < n; ++i)
        if (count[i] > count[v]) v = i;
    std::vector<std::uint32_t> exps;
    for (const Exps& m : rest) {
        // Pure powers of x_v are left out so that the pivot is not yet in the ideal: a smaller or
        // equal pure power would divide the mixed generator e came from, against minimality. Both
        // recursive calls thus get a strictly larger ideal, and the recursion ends.
        std::size_t support = 0;
        for (std::uint32_t e : m) support += e ? 1 : 0;
        if (m[v] && support > 1) exps.push_back(m[v]);
    }
    if (exps.empty())
        for (const Exps& m : rest)
            if (m[v]) exps.push_back(m[v]);
    // Takes the upper median: exponents 1, 2, 4, 5 give e = 4.
    std::nth_element(exps.begin(), exps.begin() + exps.size() / 2, exps.begin() + exps.size());
    const std::uint32_t e = exps[exps.size() / 2];
    Exps pivot(n, 0);
    pivot[v] = e;
    std::vector<Exps> with = rest;
    with.push_back(pivot);
    std::vector<Exps> colon = std::move(rest);
    // The min stops the unsigned exponent from wrapping below zero.
    for (Exps& m : colon) m[v] -= std::min(m[v], e);
    // Uses K(I) = K(I + x_v^e) + t^e K(I : x_v^e). For x^2 and xy the pivot is x: the sum ideal
    // (x) gives 1 - t, the colon ideal (x, y) gives (1 - t)^2, and together they make 1 - 2t^2 +
    // t^3.
    Series out = numerator(minimalize(std::move(with)), depth + 1);
    add_shifted(out, numerator(minimalize(std::move(colon)), depth + 1), e, 1);
    return multiply(factor, out);
}

// Leaves one coefficient, so the zero series is {0}, the form reduce_hilbert_numerator() tests
// for.
void trim(Series& s) {
    while (s.size() > 1 && s.back() == 0) s.pop_back();
    if (s.empty()) s.push_back(0);
}

// Needs a Gröbner basis under a degree order; then the quotient by the leading monomials has the
// same Hilbert function as the quotient by the ideal.
HilbertNumerator numerator_of_basis(const std::vector<PolyQ>& basis, std::uint64_t n) {
    std::vector<Monomial> leads;
    for (const PolyQ& g : basis) leads.push_back(g.leading_monomial());
    return monomial_hilbert_numerator(leads, n);
}

// An empty list names no ring, so it counts as 0 variables.
std::uint64_t own_variables(const IdealGenerators& generators) {
    return generators.empty() ? 0 : generators.front().num_variables();
}

PolyQ series_polynomial(const Series& s) {
    PolyQ p({"t"}, MonomialOrder::lex, PolyQ::kDefaultParameter);
    for (std::size_t k = 0; k < s.size(); ++k)
        if (s[k]) p.add_term(Monomial{static_cast<int>(k)}, Rational::from_int64(s[k]));
    return p;
}

}  // namespace

HilbertNumerator monomial_hilbert_numerator(const std::vector<Monomial>& monomials, std::size_t n) {
    std::vector<Exps> ms;
    for (const Monomial& m : monomials) {
        Exps e(n, 0);
        for (std::size_t i = 0; i < m.size(); ++i) {
            // Skipped before the range check, so a monomial with zero exponents past n is
            // accepted. Shorter monomials are padded with zeros.
            if (m[i] <= 0) continue;
            if (i >= n) throw Error(kErrInvalidArgument, "hilbert_series: a monomial uses more than n variables");
            e[i] = static_cast<std::uint32_t>(m[i]);
        }
        ms.push_back(std::move(e));
    }
    HilbertNumerator h;
    h.n = n;
    h.coefficients = numerator(minimalize(std::move(ms)));
    trim(h.coefficients);
    return h;
}

HilbertNumerator hilbert_series_numerator(const std::vector<PolyQ>& polys, std::uint64_t n) {
    return numerator_of_basis(graded_basis(polys, "hilbert_series_numerator"), n);
}

// Takes the coefficient of t^d in K(t)/(1 - t)^n, where the coefficient at t^k contributes with
// weight C(d - k + n - 1, n - 1). For 1 - 2t^2 + t^3, n = 2 and d = 3 this is 4 - 2*2 + 1 = 1. A
// negative sum or one beyond unsigned long gives nullopt.
std::optional<std::uint64_t> hilbert_function_value(const HilbertNumerator& h, std::uint64_t d) {
    mpz_class sum, b;
    for (std::size_t k = 0; k < h.coefficients.size() && k <= d; ++k) {
        if (h.coefficients[k] == 0) continue;
        // The denominator is 1 here, so only the coefficient at d counts; n - 1 would wrap in the
        // binomial.
        if (h.n == 0) {
            b = (d == k) ? 1 : 0;
        } else {
            mpz_bin_uiui(b.get_mpz_t(), d - k + h.n - 1, h.n - 1);
        }
        sum += b * mpz_class(static_cast<long>(h.coefficients[k]));
    }
    if (sgn(sum) < 0 || !sum.fits_ulong_p()) return std::nullopt;
    return sum.get_ui();
}

std::vector<std::uint64_t> hilbert_function(const std::vector<PolyQ>& polys, std::uint64_t n, std::uint64_t N) {
    if (N > 1000000) throw Error(kErrLimit, "hilbert_function: degree bound above 1000000");
    HilbertNumerator h = hilbert_series_numerator(polys, n);
    h.n = n;  // the ring's variables, free ones included
    std::vector<std::uint64_t> values(N + 1, 0);
    for (std::uint64_t i = 0; i <= N; ++i) {
        check_wall_clock();
        const auto v = hilbert_function_value(h, i);
        if (!v) throw Error(kErrLimit, "hilbert_function: value above 2^64 - 1");
        values[i] = *v;
    }
    return values;
}

HilbertNumerator reduce_hilbert_numerator(HilbertNumerator h) {
    Series& a = h.coefficients;
    trim(a);
    // Zero is divisible by 1 - t without end, so it is settled before the loop.
    if (a.size() == 1 && a[0] == 0) {
        h.n = 0;
        return h;
    }
    while (h.n > 0) {
        std::int64_t total = 0;
        for (std::int64_t c : a)
            if (__builtin_add_overflow(total, c, &total)) overflow();
        // 1 - t divides a exactly when the coefficients sum to zero. For 1 - 2t^2 + t^3 with n = 2
        // the running sums 1, 1, -1 give 1 + t - t^2 and n = 1; that sums to 1, so the loop stops.
        if (total != 0) break;
        // a = (1 - t) q: q_j = a_j + q_{j-1}; the last q is 0.
        Series q(a.size() - 1, 0);
        std::int64_t run = 0;
        for (std::size_t j = 0; j + 1 < a.size(); ++j) {
            if (__builtin_add_overflow(run, a[j], &run)) overflow();
            q[j] = run;
        }
        a = std::move(q);
        trim(a);
        --h.n;
    }
    return h;
}

// Evaluates the reduced numerator at t = 1. The unit ideal gives 0; when no factor 1 - t is left
// below, the sum is the vector space dimension of the quotient.
std::int64_t ideal_degree(const IdealGenerators& generators, std::uint64_t n) {
    const HilbertNumerator r = reduce_hilbert_numerator(hilbert_series_numerator(generators, n));
    std::int64_t total = 0;
    for (std::int64_t c : r.coefficients)
        if (__builtin_add_overflow(total, c, &total)) overflow();
    return total;
}

HilbertSeriesFraction hilbert_series(const IdealGenerators& generators) {
    const HilbertNumerator h = hilbert_series_numerator(generators, own_variables(generators));
    return {series_polynomial(h.coefficients), h.n};
}

HilbertSeriesFraction reduced_hilbert_series(const IdealGenerators& generators) {
    const HilbertNumerator h =
        reduce_hilbert_numerator(hilbert_series_numerator(generators, own_variables(generators)));
    return {series_polynomial(h.coefficients), h.n};
}

// Agrees with the Hilbert function once d reaches the top index of the reduced numerator. With
// numerator 1 and D = 2 the single term is d + 1.
PolyQ hilbert_polynomial(const IdealGenerators& generators) {
    const HilbertNumerator r =
        reduce_hilbert_numerator(hilbert_series_numerator(generators, own_variables(generators)));
    const std::vector<std::string> d{"d"};
    PolyQ p(d, MonomialOrder::lex, PolyQ::kDefaultParameter);
    // The quotient is finite-dimensional or zero, so its Hilbert function vanishes for large d.
    if (r.n == 0) return p;
    // sum over j of q_j C(d - j + D - 1, D - 1) = q_j prod_{i=1}^{D-1} (d - j + i) / (D-1)!
    mpz_class factorial = 1;
    for (std::uint64_t i = 2; i < r.n; ++i) factorial *= static_cast<unsigned long>(i);
    const PolyQ var = PolyQ::from_variable(d, 0);
    for (std::size_t j = 0; j < r.coefficients.size(); ++j) {
        if (r.coefficients[j] == 0) continue;
        PolyQ term(d, Rational(mpz_class(static_cast<long>(r.coefficients[j])), factorial));
        for (std::uint64_t i = 1; i < r.n; ++i) {
            check_wall_clock();
            // Subtracted as signed values, since i - j is negative when j > i.
            term = term * (var + PolyQ(d, Rational::from_int64(static_cast<std::int64_t>(i) - static_cast<std::int64_t>(j))));
        }
        p = p + term;
    }
    return p;
}

std::int64_t ideal_multiplicity(const IdealGenerators& generators) {
    return ideal_degree(generators, own_variables(generators));
}

}  // namespace orvanel

#include "groebner/module_groebner.h"

namespace orvanel {

// Adds up the numerators of the positions of a free module, each multiplied by t^shift. A position
// without leading terms contributes t^shift itself, and positions past the end of shift use 0.
HilbertNumerator module_hilbert_numerator(const ModuleBasis& N, std::uint64_t n, const std::vector<std::int64_t>& shift) {
    std::vector<std::vector<Monomial>> leads(N.rank());
    for (auto& [k, m] : N.leading_terms()) leads[k].push_back(std::move(m));
    HilbertNumerator out;
    out.n = n;
    out.coefficients = {0};
    for (std::size_t k = 0; k < N.rank(); ++k) {
        const std::int64_t s = k < shift.size() ? shift[k] : 0;
        // Rejected before the cast to size_t, which would turn it into a huge index.
        if (s < 0) throw Error(kErrInvalidArgument, "module_hilbert_numerator: negative degree shift");
        const HilbertNumerator h = monomial_hilbert_numerator(leads[k], n);
        add_shifted(out.coefficients, h.coefficients, static_cast<std::size_t>(s), 1);
    }
    trim(out.coefficients);
    return out;
}

// Numerators can be subtracted only over the same (1 - t)^n. Leading coefficients may cancel,
// hence the trim: 1 - t minus 1 - t leaves {0}.
HilbertNumerator subtract_numerators(const HilbertNumerator& a, const HilbertNumerator& b) {
    if (a.n != b.n) throw Error(kErrIncompatible, "subtract_numerators: different denominators");
    HilbertNumerator out = a;
    add_shifted(out.coefficients, b.coefficients, 0, -1);
    trim(out.coefficients);
    return out;
}

}  // namespace orvanel
