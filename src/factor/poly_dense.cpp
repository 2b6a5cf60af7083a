/*
 * Converts between sparse polynomials and dense coefficient vectors, indexed by exponent, over the
 * integers or modulo p. The conversions to dense form check the degree before allocating and use a
 * monomial's total degree as its index, so the input should contain a single variable; the way
 * back places every power on the first variable of the list. Zero is the empty vector.
 */
#include "factor/poly_dense.h"

#include <string>

#include "kernel/error.h"

namespace orvanel::factor_detail {

// Residues below 2^31 have products below 2^62, which fit in 64 bits. Only the range is tested,
// not whether p is prime.
nmod::Field checked_field(int64_t p, const char* who) {
    if (p < 2 || p >= (int64_t(1) << 31))
        throw Error(kErrInvalidArgument, std::string(who) + ": modulus must lie in 2 .. 2^31 - 1");
    return nmod::Field{static_cast<uint64_t>(p)};
}

// A sparse polynomial can be one term and still need a huge vector, so this must run before the
// allocation.
void check_dense_degree(uint64_t degree, const char* who) {
    if (degree > kMaxDenseDegree)
        throw Error(kErrLimit, std::string(who) + ": degree " + std::to_string(degree) + " exceeds limit " +
                                   std::to_string(kMaxDenseDegree));
}

nmod::Coeffs to_nmod(const nmod::Field& F, const PolyQ& f) {
    const uint64_t n = f.total_degree();
    check_dense_degree(n, "factor");
    nmod::Coeffs c(f.is_zero() ? 0 : n + 1, 0);
    for (const auto& t : f.terms()) {
        const uint32_t e = t.exponents.total_degree();
        // Only the numerator is read, so coefficients must already be integers. With two
        // variables, x*y and x^2 would both land in c[2].
        c[e] = F.add(c[e], F.from_mpz(t.coefficient.num()));
    }
    nmod::trim(c);
    return c;
}

zpoly::ZCoeffs to_zcoeffs(const PolyQ& f) {
    const uint64_t n = f.total_degree();
    check_dense_degree(n, "factor");
    zpoly::ZCoeffs c(f.is_zero() ? 0 : n + 1);
    for (const auto& t : f.terms()) c[t.exponents.total_degree()] += t.coefficient.num();
    zpoly::trim(c);
    return c;
}

zpoly::ZCoeffs to_integer_zcoeffs(const PolyQ& f) {
    // L is the lcm of the denominators, which makes the division below exact: x/2 + 1/3 has L = 6
    // and gives {2, 3}. L is not returned, so the caller gets f only up to that constant.
    mpz_class L = 1;
    for (const auto& t : f.terms()) mpz_lcm(L.get_mpz_t(), L.get_mpz_t(), t.coefficient.den().get_mpz_t());
    const uint64_t n = f.total_degree();
    check_dense_degree(n, "factor");
    zpoly::ZCoeffs c(f.is_zero() ? 0 : n + 1);
    for (const auto& t : f.terms()) {
        mpz_class v;
        mpz_divexact(v.get_mpz_t(), L.get_mpz_t(), t.coefficient.den().get_mpz_t());
        c[t.exponents.total_degree()] += v * t.coefficient.num();
    }
    zpoly::trim(c);
    return c;
}

Monomial power_of_first(const std::vector<std::string>& vars, uint32_t e) {
    Monomial m;
    // At least one slot is needed, since exponent 0 is set even for an empty list.
    m.resize(vars.empty() ? 1 : vars.size(), 0);
    m.set(0, static_cast<int>(e));
    return m;
}

PolyQ from_zcoeffs(const zpoly::ZCoeffs& c, const std::vector<std::string>& vars, int32_t order, uint64_t param) {
    const std::vector<std::string>& vs = vars.empty() ? default_variables() : vars;
    PolyQ::TermList terms;
    terms.reserve(c.size());
    // Terms are appended by rising exponent with zeros left out, and from_sorted_terms receives
    // them in that order.
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (sgn(c[i]) == 0) continue;
        terms.push_back({power_of_first(vs, static_cast<uint32_t>(i)), Rational(c[i], mpz_class(1))});
    }
    return PolyQ::from_sorted_terms(vs, order, param, std::move(terms));
}

PolyQ from_nmod(const nmod::Field& F, const nmod::Coeffs& c, const std::vector<std::string>& vars, int32_t order,
                uint64_t param) {
    const std::vector<std::string>& vs = vars.empty() ? default_variables() : vars;
    PolyQ::TermList terms;
    terms.reserve(c.size());
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (c[i] == 0) continue;
        // Residues return as signed representatives around zero: modulo 7, 6 becomes -1.
        terms.push_back({power_of_first(vs, static_cast<uint32_t>(i)), Rational::from_int64(F.to_symmetric(c[i]))});
    }
    return PolyQ::from_sorted_terms(vs, order, param, std::move(terms));
}

// Constants and zero pass too; a polynomial in the second variable alone does not.
bool only_first_variable(const PolyQ& f) {
    for (const auto& t : f.terms())
        for (std::size_t i = 1; i < t.exponents.size(); ++i)
            if (t.exponents[i] != 0) return false;
    return true;
}

}  // namespace orvanel::factor_detail
