#pragma once
// Sparse multivariate polynomials over the rationals, the integers and the
// integers modulo a run-time prime.

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kernel/large_blocks.h"
#include "kernel/modular_int_rt.h"
#include "kernel/rational.h"
#include "poly/monomial.h"
#include "poly/ring_traits.h"

namespace orvanel {

/// One term: exponent vector and coefficient.
template <class C>
struct Term {
    Monomial exponents;
    C coefficient;
};

/// The one-variable list ("x") used where no other list is at hand.
const std::vector<std::string>& default_variables();

/// Sparse polynomial. Invariants: no zero coefficient, no two equal exponent
/// vectors, terms in ascending lex order of their exponent vectors whatever the
/// order code, each vector as long as the variable list. The leading term under
/// the polynomial's own order is found by a scan.
/// A polynomial derived from others takes the first operand's variables, order
/// code and parameter word, and block size 0; operations on two polynomials with
/// different variable lists first rewrite both over union_variables(a, b).
template <class C>
class Poly {
public:
    using Coefficient = C;
    using TermT = Term<C>;
    /// Term lists of a megabyte or more keep their memory in the thread's cache
    /// of large blocks when dropped (kernel/large_blocks.h), so that the next
    /// large product finds it already faulted in.
    using TermList = std::vector<Term<C>, detail::LargeBlockAllocator<Term<C>>>;
    static constexpr std::uint64_t kDefaultParameter = 2;

    /// Zero polynomial over ("x"), order code 0, parameter word 2.
    Poly();
    /// Polynomial without terms; block size 0.
    Poly(std::vector<std::string> vars, std::int32_t order_code, std::uint64_t parameter);
    /// Constant c (no term when c is 0); order code 0, parameter word 2.
    Poly(std::vector<std::string> vars, const C& constant);
    /// The variable at index i (order code 0, parameter word 2). Pre: i < vars.size().
    static Poly from_variable(std::vector<std::string> vars, std::size_t index);
    /// Takes terms that already satisfy the invariants (sorted, distinct, non-zero,
    /// full-length vectors); checked only in debug builds.
    static Poly from_sorted_terms(std::vector<std::string> vars, std::int32_t order_code,
                                  std::uint64_t parameter, TermList terms);
    /// Takes terms in any order: sorts once, merges equal vectors, drops zeros.
    static Poly from_terms(std::vector<std::string> vars, std::int32_t order_code,
                           std::uint64_t parameter, TermList terms);

    const std::vector<std::string>& variables() const noexcept { return vars_; }
    std::size_t num_variables() const noexcept { return vars_.size(); }
    std::int32_t order_code() const noexcept { return order_; }
    std::uint64_t parameter() const noexcept { return param_; }
    std::int32_t block_size() const noexcept { return block_size_; }
    /// The order under which the leading term is chosen.
    MonomialOrder order() const noexcept { return MonomialOrder{order_, block_size_}; }
    void set_order_code(std::int32_t code) noexcept { order_ = code; }
    void set_block_size(std::int32_t size) noexcept { block_size_ = size; }

    const TermList& terms() const noexcept { return terms_; }
    std::size_t size() const noexcept { return terms_.size(); }
    /// Moves the terms out; the polynomial is left without terms.
    TermList release_terms() noexcept { return std::exchange(terms_, TermList{}); }

    /// Inserts or merges one term (binary search in lex order); a zero
    /// coefficient changes nothing; a zero sum removes the term.
    void add_term(Monomial m, C c);

    bool is_zero() const noexcept { return terms_.empty(); }
    /// True when every exponent of every term is 0 (also for the zero polynomial).
    bool is_constant() const noexcept;
    /// Coefficient of the stored term with an equal vector (same length), else 0.
    C coefficient(const Monomial& m) const;
    /// Coefficient of the term whose exponents are all 0, else 0.
    C constant_term() const;

    /// Coefficient of the greatest term under the own order (earlier stored term
    /// wins ties); 0 for the zero polynomial.
    C leading_coefficient() const;
    /// Exponent vector of that term; length 0 for the zero polynomial.
    Monomial leading_monomial() const;
    /// Index of that term; pre: not zero.
    std::size_t leading_index() const noexcept;
    /// Largest total degree of a term (uint32); 0 for the zero polynomial.
    std::uint32_t total_degree() const noexcept;
    /// Largest exponent at index i (missing positions 0); 0 for the zero polynomial.
    std::uint32_t degree_in(std::size_t index) const noexcept;

    /// Copy when zero or the leading coefficient is 1, else the polynomial times
    /// the inverse of its leading coefficient. Over the integers any other leading
    /// coefficient raises Error 400.
    Poly monic() const;
    /// Same variables, order code and parameter word; terms re-added one by one,
    /// so an unsorted or duplicated list comes out canonical.
    Poly normalized() const;
    /// The polynomial over the given list: exponents follow the names, names
    /// missing from the source read 0, source names missing from the list are
    /// dropped (terms that fall together merge). A copy when the list is equal.
    Poly with_variables(const std::vector<std::string>& vars) const;

    /// Sum over the terms of coefficient * x^(total degree of the term), the
    /// powers by repeated multiplication (polling the clock: Error 304).
    C evaluate_univariate(const C& x) const;
    /// The variable at index replaced by value and removed from the list; an
    /// index beyond the list removes nothing. Powers of value by repeated
    /// multiplication, polling the clock (Error 304).
    Poly substitute_variable(std::size_t index, const C& value) const;
    /// Partial derivative with respect to the variable at index; 0 for an index
    /// beyond the list.
    Poly derivative(std::size_t index) const;
    /// Derivative with respect to the first variable.
    Poly derivative() const { return derivative(0); }

    /// Rational content g/L (L = lcm of denominators, g = gcd of scaled numerators),
    /// positive; 0 for the zero polynomial. Rational coefficients only.
    Rational content() const;
    /// The polynomial divided by its content (a copy when the content is 0 or 1).
    Poly primitive_part() const;

private:
    std::vector<std::string> vars_;
    std::int32_t order_ = 0;
    std::uint64_t param_ = kDefaultParameter;
    std::int32_t block_size_ = 0;
    TermList terms_;
};

template <>
Rational Poly<Rational>::content() const;
template <>
Poly<Rational> Poly<Rational>::primitive_part() const;

/// a's names in order, then every name of b not yet present, in b's order.
std::vector<std::string> union_variables(const std::vector<std::string>& a, const std::vector<std::string>& b);
template <class C>
std::vector<std::string> union_variables(const Poly<C>& a, const Poly<C>& b) {
    return union_variables(a.variables(), b.variables());
}

/// Equality as polynomials; lists that differ are compared over their union.
/// Order code, parameter word and block size are not compared.
template <class C>
bool operator==(const Poly<C>& a, const Poly<C>& b);
template <class C>
bool operator!=(const Poly<C>& a, const Poly<C>& b) {
    return !(a == b);
}

/// Sum and difference: a copy of a (block size kept when the lists agree) with
/// b's terms merged in. Over different lists both are rewritten over the union.
template <class C>
Poly<C> operator+(const Poly<C>& a, const Poly<C>& b);
template <class C>
Poly<C> operator-(const Poly<C>& a, const Poly<C>& b);
/// Product (see poly_mul.h for the algorithms and the parallel cut-off).
template <class C>
Poly<C> operator*(const Poly<C>& a, const Poly<C>& b);
/// Every coefficient times r; over a copy of a's variables, order code and
/// parameter word, block size 0. r = 0 gives the zero polynomial.
template <class C>
Poly<C> operator*(const Poly<C>& a, const C& r);
/// a times 1/r. Error 201 "Poly: division by zero" when r = 0. Rational only.
Poly<Rational> operator/(const Poly<Rational>& a, const Rational& r);

using PolyQ = Poly<Rational>;
using PolyZ = Poly<mpz_class>;
using PolyP = Poly<ModularIntRT>;

}  // namespace orvanel
