/*
 * Carries out univariate arithmetic modulo p for polynomials stored with rational coefficients.
 * Most operations validate p by building a field, convert to dense residue vectors, call the nmod
 * routines and convert back with the variables, order and parameter of one argument. Reduction and
 * monic scaling instead work term by term and keep the exponents. The Berlekamp matrix and the
 * null space use plain row-major integer arrays, so the output of the first can be passed straight
 * to the second. Sizes are checked before large dense storage is allocated.
 */
#include "factor/mod_p.h"

#include <string>

#include "factor/poly_dense.h"
#include "kernel/error.h"

namespace orvanel {

using factor_detail::checked_field;

namespace {

// For p = 7, the value 5 becomes -2 and 3 stays 3.
Rational symmetric_residue(const nmod::Field& F, const mpz_class& v) {
    return Rational::from_int64(F.to_symmetric(F.from_mpz(v)));
}

PolyQ like(const PolyQ& f, const nmod::Field& F, const nmod::Coeffs& c) {
    return factor_detail::from_nmod(F, c, f.variables(), f.order_code(), f.parameter());
}

void check_matrix_size(std::size_t n, const char* who) {
    if (n > kMaxModularDegree)
        throw Error(kErrLimit, std::string(who) + ": dimension " + std::to_string(n) + " exceeds limit " +
                                   std::to_string(kMaxModularDegree));
}

}  // namespace

// Dropping terms does not disturb the order of the rest, so the sorted constructor may be used
// without sorting again.
PolyQ reduce_mod_p(const PolyQ& f, int64_t p) {
    const nmod::Field F = checked_field(p, "reduce_mod_p");
    PolyQ::TermList terms;
    terms.reserve(f.size());
    for (const auto& t : f.terms()) {
        Rational r = symmetric_residue(F, t.coefficient.num());
        if (!r.is_zero()) terms.push_back({t.exponents, std::move(r)});
    }
    return PolyQ::from_sorted_terms(f.variables(), f.order_code(), f.parameter(), std::move(terms));
}

PolyQ monic_mod_p(const PolyQ& f, int64_t p) {
    const nmod::Field F = checked_field(p, "monic_mod_p");
    if (f.is_zero()) return f;
    const uint64_t c = F.from_mpz(f.leading_coefficient().num());
    // This early return skips reduction: for p = 7, x + 9 comes back as x + 9, not x + 2. Callers
    // needing reduced coefficients must call reduce_mod_p as well.
    if (c == 1) return f;
    const uint64_t inv = F.inv(c);
    PolyQ::TermList terms;
    for (const auto& t : f.terms()) {
        // For 3x + 2 modulo 7 the inverse of 3 is 5, which gives x + 3.
        const uint64_t v = F.mul(F.from_mpz(t.coefficient.num()), inv);
        if (v != 0) terms.push_back({t.exponents, Rational::from_int64(F.to_symmetric(v))});
    }
    return PolyQ::from_sorted_terms(f.variables(), f.order_code(), f.parameter(), std::move(terms));
}

PolyQ rem_mod_p(const PolyQ& a, const PolyQ& b, int64_t p) {
    const nmod::Field F = checked_field(p, "rem_mod_p");
    // Only a b that is zero as given returns a untouched. A b whose coefficients all vanish modulo
    // p is caught after conversion, and a then comes back reduced.
    if (b.is_zero()) return a;
    nmod::Coeffs r = factor_detail::to_nmod(F, a);
    const nmod::Coeffs d = factor_detail::to_nmod(F, b);
    if (!d.empty()) nmod::rem_inplace(F, r, d);
    return like(a, F, r);
}

PolyQ gcd_mod_p(const PolyQ& a, const PolyQ& b, int64_t p) {
    const nmod::Field F = checked_field(p, "gcd_mod_p");
    return like(a, F, nmod::gcd(F, factor_detail::to_nmod(F, a), factor_detail::to_nmod(F, b)));
}

PolyQ x_pow_mod_p(uint64_t e, const PolyQ& f, int64_t p) {
    const nmod::Field F = checked_field(p, "x_pow_mod_p");
    const nmod::Coeffs m = factor_detail::to_nmod(F, f);
    // With a zero modulus nothing lowers the degree, so the result is x^e itself and e must pass
    // the dense limit before powering starts.
    if (m.empty() && e > 0) factor_detail::check_dense_degree(e, "x_pow_mod_p");
    return like(f, F, nmod::powmod_x(F, e, m));
}

PolyQ pow_mod_p(const PolyQ& g, const mpz_class& e, const PolyQ& f, int64_t p) {
    const nmod::Field F = checked_field(p, "pow_mod_p");
    const nmod::Coeffs m = factor_detail::to_nmod(F, f);
    const nmod::Coeffs base = factor_detail::to_nmod(F, g);
    // A constant base is exempt, because its powers stay constant however large e is.
    if (m.empty() && sgn(e) > 0 && base.size() > 1) {
        // No modulus to reduce by: the result has degree e * deg g.
        if (!mpz_fits_ulong_p(e.get_mpz_t())) factor_detail::check_dense_degree(~uint64_t(0), "pow_mod_p");
        // The product of two 64-bit numbers may not fit in 64 bits; a wrapped value could look
        // small and slip under the limit. The wide product is clamped to the largest 64-bit value
        // instead.
        const unsigned __int128 d = static_cast<unsigned __int128>(e.get_ui()) * (base.size() - 1);
        factor_detail::check_dense_degree(d > ~uint64_t(0) ? ~uint64_t(0) : static_cast<uint64_t>(d), "pow_mod_p");
    }
    return like(f, F, nmod::powmod(F, base, e, m));
}

PolyQ poly_from_coefficients(const std::vector<int64_t>& c, std::vector<std::string> vars, int32_t order,
                             uint64_t param) {
    if (vars.empty()) vars = default_variables();
    PolyQ::TermList terms;
    // Ascending i yields the terms in the order the sorted constructor is given; skipping zeros
    // keeps them out of the term list.
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (c[i] == 0) continue;
        terms.push_back({factor_detail::power_of_first(vars, static_cast<uint32_t>(i)), Rational::from_int64(c[i])});
    }
    return PolyQ::from_sorted_terms(std::move(vars), order, param, std::move(terms));
}

std::vector<int64_t> berlekamp_matrix(const PolyQ& f, int64_t p) {
    const nmod::Field F = checked_field(p, "berlekamp_matrix");
    // The dimension comes from f before reduction. When p divides the leading coefficient, the
    // matrix stays n x n and the columns beyond the reduced degree remain zero.
    const std::size_t n = f.total_degree();
    check_matrix_size(n, "berlekamp_matrix");
    if (n == 0) return {};
    const nmod::Coeffs m = factor_detail::to_nmod(F, f);
    std::vector<int64_t> Q(n * n, 0);
    if (m.empty()) {
        // Nothing to reduce by: row i is x^(i*p) itself, cut to n columns.
        for (std::size_t i = 0; i < n; ++i)
            if (uint64_t(i) * F.p < n) Q[i * n + i * F.p] = 1;
        return Q;
    }
    if (m.size() == 1) {
        // Reduction by a unit constant leaves 0 after the first row.
        Q[0] = 1;
        return Q;
    }
    // x^p is computed once and each row is the previous one times x^p. For f = x^2 + 1 and p = 3,
    // x^3 is 2x, so the rows are (1, 0) and (0, 2).
    const nmod::Coeffs xp = nmod::powmod_x(F, F.p, m);
    nmod::Coeffs cur{1};
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < cur.size() && j < n; ++j) Q[i * n + j] = static_cast<int64_t>(cur[j]);
        // The product after the last row would go unused, so it is not computed.
        if (i + 1 < n) cur = nmod::mulmod(F, cur, xp, m);
    }
    return Q;
}

std::vector<std::vector<int64_t>> null_space_mod_p(const std::vector<int64_t>& A, std::size_t n, int64_t p) {
    const nmod::Field F = checked_field(p, "null_space_mod_p");
    check_matrix_size(n, "null_space_mod_p");
    // Extra entries are tolerated and ignored; too few would make the copy below read past the
    // end.
    if (A.size() < n * n) throw Error(kErrInvalidArgument, "null_space_mod_p: matrix has fewer than n*n entries");
    std::vector<uint64_t> M(n * n);
    // Entries may be negative or unreduced, since each is mapped into the field before
    // elimination.
    for (std::size_t i = 0; i < n * n; ++i) M[i] = F.from_signed(A[i]);
    std::vector<std::vector<int64_t>> out;
    for (const auto& v : nmod::left_null_space(F, M, n)) out.emplace_back(v.begin(), v.end());
    return out;
}

}  // namespace orvanel
