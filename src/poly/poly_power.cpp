/*
 * Raises polynomials to powers, with a direct expansion where no two terms of the result can
 * merge. A rank test on the exponent vectors decides this; if it passes, the multinomial walk
 * writes each term of the power once, otherwise repeated squaring is used. The same test lets
 * exact_power_terms count the terms without computing the power. product_of_factors turns runs of
 * equal factors into such powers and multiplies them.
 */
#include "poly/poly_power.h"

#include <gmpxx.h>

#include <algorithm>
#include <optional>

#include <vector>

#include "kernel/wall_clock.h"

namespace orvanel {

// Tests whether the rows (1, exponents) are linearly independent. If they are, different ways of
// spending n factors over the terms give different exponent vectors, so nothing merges in a power.
// The terms 1, x, y pass; 1, x*y, x^2*y^2 fail, since (1,0,0), (1,1,1), (1,2,2) are dependent.
// More rows than columns can never be independent.
bool affinely_independent_support(const PolyQ& p) {
    const std::size_t t = p.size(), k = p.num_variables() + 1;
    if (t > k) return false;
    std::vector<std::vector<Rational>> rows;
    rows.reserve(t);
    for (const auto& term : p.terms()) {
        std::vector<Rational> row(k, Rational::zero());
        row[0] = Rational(1);
        for (std::size_t i = 1; i < k; ++i) row[i] = Rational(static_cast<std::int32_t>(term.exponents.get(i - 1)));
        rows.push_back(std::move(row));
    }
    // Gaussian elimination: every row must find a pivot.
    std::vector<bool> used(k, false);
    for (std::size_t r = 0; r < t; ++r) {
        std::size_t col = k;
        for (std::size_t c = 0; c < k && col == k; ++c)
            if (!used[c] && !rows[r][c].is_zero()) col = c;
        // The row was reduced to zero, so it is a combination of earlier rows.
        if (col == k) return false;
        used[col] = true;
        for (std::size_t s = r + 1; s < t; ++s) {
            if (rows[s][col].is_zero()) continue;
            const Rational f = rows[s][col] / rows[r][col];
            for (std::size_t c = 0; c < k; ++c)
                if (!rows[r][c].is_zero()) rows[s][c] -= f * rows[r][c];
        }
    }
    return true;
}

// Counts C(n + t - 1, t - 1) terms for a base of t independent terms. A result equal to cap means
// cap or more; nullopt means terms may merge and the count is not known from the formula.
std::optional<std::uint64_t> exact_power_terms(const PolyQ& base, std::uint32_t n, std::uint64_t cap) {
    if (n == 0) return 1;
    if (base.is_zero()) return 0;
    if (!affinely_independent_support(base)) return std::nullopt;
    // After step i, c is C(n + i, i), so each division is exact: t = 3, n = 4 gives 5, then 5 * 6
    // / 2 = 15. As c stays below the 64-bit cap between steps, the product fits in 128 bits.
    unsigned __int128 c = 1;
    for (std::uint64_t i = 1; i < base.size(); ++i) {
        c = c * (std::uint64_t{n} + i) / i;
        if (c >= cap) return cap;
    }
    return static_cast<std::uint64_t>(c);
}

namespace {

// Walks the ways of spending n copies over the base's terms: term i takes k of the
// copies left, the multinomial coefficient growing by C(left, k) and the coefficient by
// c_i^k. A leaf is one term of the power.
class MultinomialWalk {
public:
    MultinomialWalk(const PolyQ& base, std::uint32_t n) : terms_(base.terms()) {
        // Powers c_i^0 .. c_i^n of each coefficient but the ones equal to 1.
        powers_.resize(terms_.size());
        for (std::size_t i = 0; i < terms_.size(); ++i) {
            const Rational& c = terms_[i].coefficient;
            // An empty table marks a coefficient of 1, and scaled() then skips the multiplication.
            if (c == Rational(1)) continue;
            auto& pw = powers_[i];
            pw.reserve(std::size_t{n} + 1);
            pw.emplace_back(1);
            for (std::uint32_t k = 0; k < n; ++k) {
                if ((k & 63) == 0) check_wall_clock();
                pw.push_back(pw.back() * c);
            }
        }
    }

    // Good for one call, as the result is moved out. n must not exceed the constructor's n, which
    // sized the power tables, and the base needs at least one term because walk reads terms_[0].
    PolyQ::TermList run(std::uint32_t n, std::size_t num_variables) {
        Monomial start;
        start.resize(num_variables, 0);
        walk(0, n, start, Rational(1));
        return std::move(out_);
    }

private:
    Rational scaled(std::size_t i, std::uint32_t k, Rational c) const {
        if (!powers_[i].empty()) c *= powers_[i][k];
        return c;
    }

    // Depth is the base's term count, at most one more than its variable count.
    void walk(std::size_t i, std::uint32_t left, const Monomial& m, const Rational& c) {
        const Monomial& e = terms_[i].exponents;
        // The last term has no choice left and takes all remaining copies, so its exponents are
        // scaled by left in one go.
        if (i + 1 == terms_.size()) {
            Monomial last = m;
            for (std::size_t v = 0; v < last.size(); ++v)
                if (e[v] != 0) last.set(v, last[v] + static_cast<int>(left) * e[v]);
            if ((out_.size() & 255) == 0) check_wall_clock();
            out_.push_back({std::move(last), scaled(i, left, c)});
            return;
        }
        mpz_class binomial = 1;  // C(left, k)
        Monomial mk = m;
        for (std::uint32_t k = 0; k <= left; ++k) {
            // The binomials multiply along the path to the multinomial coefficient: x^2*y*z in (x
            // + y + z)^4 gets C(4,2) * C(2,1) * C(1,1) = 12.
            walk(i + 1, left - k, mk, scaled(i, k, c * Rational::from_integer(binomial)));
            if (k == left) break;
            mk = mk * e;
            // C(left, k + 1) = C(left, k) * (left - k) / (k + 1). Multiplying first makes the
            // division exact: left = 4 runs through 1, 4, 6, 4, 1.
            binomial *= left - k;
            mpz_divexact_ui(binomial.get_mpz_t(), binomial.get_mpz_t(), k + 1);
        }
    }

    // A reference into the base, which must outlive the walk.
    const PolyQ::TermList& terms_;
    std::vector<std::vector<Rational>> powers_;
    PolyQ::TermList out_;
};

}  // namespace

PolyQ power_by_multinomials(const PolyQ& base, std::uint32_t n) {
    MultinomialWalk walk(base, n);
    PolyQ::TermList terms = walk.run(n, base.num_variables());
    return PolyQ::from_terms(base.variables(), base.order_code(), base.parameter(), std::move(terms));
}

PolyQ power_of_poly(const PolyQ& base, std::uint32_t n) {
    if (n == 1) return base;
    std::uint64_t top = 0;
    for (const auto& t : base.terms()) top = std::max<std::uint64_t>(top, t.exponents.total_degree());
    // No exponent of the power exceeds top * n, so the bound keeps the walk's int arithmetic from
    // overflowing.
    if (base.size() >= 2 && top * n < (std::uint64_t{1} << 31) && affinely_independent_support(base))
        return power_by_multinomials(base, n);
    std::optional<PolyQ> out;
    PolyQ square = base;
    for (;;) {
        check_wall_clock();
        // square holds base^(2^i) at bit i: for n = 13 the factors taken are the powers 1, 4 and
        // 8.
        if (n & 1) out = out ? *out * square : square;
        n >>= 1;
        // Leaving before the next squaring saves the largest one, which would not be used.
        if (n == 0) break;
        square = square * square;
    }
    return *out;
}

PolyQ product_of_factors(const std::vector<PolyQ>& factors, const PolyQ& like) {
    std::optional<PolyQ> product;
    // Only adjacent equal factors are grouped: f, f, g, f becomes f^2 * g * f. The value is the
    // same, but sorted input needs fewer products.
    for (std::size_t i = 0; i < factors.size();) {
        std::size_t j = i + 1;
        while (j < factors.size() && factors[j] == factors[i]) ++j;
        const PolyQ power = power_of_poly(factors[i], static_cast<std::uint32_t>(j - i));
        product = product ? *product * power : power;
        i = j;
    }
    // An empty factor list gives the constant 1; like supplies only its variable list.
    return product ? *product : PolyQ(like.variables(), Rational(1));
}

}  // namespace orvanel
