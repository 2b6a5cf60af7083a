#pragma once
// An ideal I of Q[X] seen over the field K = Q(U) of rational functions in a
// set U of independent variables: I·K[Y], Y = X \ U, is zero-dimensional when
// |U| = dim I, and I·K[Y] ∩ Q[X] = I : h^∞ for the product h of the leading
// coefficients (in Q[U]) of a Gröbner basis under an elimination order Y ≫ U.
// This is the reduction to dimension zero on which the radical, the prime and
// the primary decompositions of this area rest.
//
// Everything here is exact: bases are verified reduced Gröbner bases, the
// minimal polynomials come from elimination, and factors from the multivariate
// factorizer (Gauss's lemma: irreducible over Q(U) = irreducible in Q[U][t]
// with positive degree in t).

#include <cstdint>
#include <string>
#include <vector>

#include "commalg/ideal.h"
#include "factor/square_free.h"

namespace orvanel {

/// A set of independent variables of largest size (= dim I): positions, in
/// increasing order, such that no leading monomial of `basis` (a Gröbner basis
/// under any order) lives on them alone. Depth-first search preferring the last
/// variables, so that U tends to stay at the end of the list. The unit ideal
/// (a constant in the basis) gives the empty set; an empty basis all of 0..n-1.
/// Error 304 past the wall-clock limit.
std::vector<std::size_t> maximal_independent_set(const std::vector<PolyQ>& basis, std::size_t n);

/// I over the block variable list (Y then U, each in its original relative
/// order) with its reduced lexicographic basis; that basis is also a Gröbner
/// basis of I·K[Y] (its leading terms in Y give the leading ideal over K).
/// Without parameters (U empty, K = Q) the basis is graded reverse
/// lexicographic instead: no elimination is needed then.
struct ParametricIdeal {
    std::vector<std::string> original;  // the ideal's own variable list
    std::vector<std::string> vars;      // Y then U
    std::size_t ny = 0;                 // |Y|
    std::int32_t order = MonomialOrder::lex;
    std::vector<PolyQ> basis;           // reduced basis over vars under `order`, no zero element
    // Generators of the same ideal the basis was computed from (empty when
    // unknown): eliminations under another order start far faster from them
    // than from a lexicographic basis with large coefficients.
    std::vector<PolyQ> source;
    // Generators of an ideal with the same extension I·K[Y] (a contraction
    // keeps those of the ideal it saturated): everything computed over K, such
    // as minimal polynomials, may start from them.
    std::vector<PolyQ> extension_source;
};

/// The smallest known generators of an ideal with I's extension to K[Y]: the
/// source, else the extension source, else the basis.
const std::vector<PolyQ>& extension_generators(const ParametricIdeal& I);

/// The view of the ideal of `gens` (over `original`) with U = the positions
/// `parameters` of `original`, Y in the order of `original` but for the
/// position `last` (when it is not a parameter), which comes last in Y. Errors
/// those of lex_basis.
ParametricIdeal parametric_ideal(const IdealGenerators& gens, const std::vector<std::string>& original,
                                 const std::vector<std::size_t>& parameters,
                                 std::size_t last = static_cast<std::size_t>(-1));
/// The same ideal view for generators already over `like`'s block list.
ParametricIdeal parametric_like(const ParametricIdeal& like, std::vector<PolyQ> gens_over_block);
/// The same for a view without parameters whose ideal is known to have a
/// quotient of dimension D over Q: its graded basis lifted from images and
/// proven by that count where it can be (graded_basis_of_dimension), else
/// as parametric_like.
ParametricIdeal parametric_like_of_dimension(const ParametricIdeal& like, std::vector<PolyQ> gens_over_block,
                                             std::uint64_t D);

/// True when h (over the block list) is a zero divisor modulo the ideal of I,
/// that is when I : h differs from I. The quotient comes from the generators
/// the basis was computed from where they are known.
bool is_zero_divisor(const ParametricIdeal& I, const PolyQ& h);

/// True when the basis holds a nonzero constant.
bool is_unit(const ParametricIdeal& I);

/// The leading coefficients in Q[U] of the basis elements (over the block
/// list), the constant ones left out.
std::vector<PolyQ> parameter_leading_coefficients(const ParametricIdeal& I);

/// The distinct irreducible factors (monic, positive degree) of the leading
/// coefficients in Q[U] of the basis elements: I : h^∞ is I·K[Y] ∩ Q[X] for
/// their product h. Empty when every leading coefficient is constant.
std::vector<PolyQ> parameter_denominators(const ParametricIdeal& I);

/// I·K[Y] ∩ Q[X] = I saturated by each denominator in turn, as a view over the
/// same block list.
ParametricIdeal contraction(const ParametricIdeal& I);

/// dim over K of K[Y]/I·K[Y]: the monomials in Y that no leading monomial's
/// Y-part divides. Error 200 when some y has no pure power among those parts
/// (U was not a maximal independent set), 300 past 10^6 monomials.
std::uint64_t parametric_dimension(const ParametricIdeal& I);

/// The minimal polynomial over K of a linear form λ = Σ c_k y_k of K[Y]/I·K[Y]
/// (I not the unit ideal), as its factorization into irreducible factors in
/// Q[U][t] with positive degree in t (t first in `vars`, then U); the constant
/// and the factors in U alone (units of K) are left out.
struct MinimalPolynomial {
    std::vector<std::string> vars;  // t, then U
    std::vector<PolyFactor> factors;
    std::uint32_t degree = 0;       // degree in t of the whole polynomial
    bool square_free() const;
};
/// `form` holds one coefficient per y (size ny). Without parameters the first
/// linear dependency among the normal forms of 1, λ, λ^2, ... is found by
/// Gaussian elimination; with parameters by elimination: a single coordinate
/// y_i is moved to the end of Y, any other form gets an extra variable t with
/// t - λ. Error 200 when I·K[Y] is not zero-dimensional.
MinimalPolynomial minimal_polynomial(const ParametricIdeal& I, const std::vector<Rational>& form);

/// p(λ) for p over minimal-polynomial variables (t, U): a polynomial over I's
/// block list.
PolyQ substitute_form(const PolyQ& p, const ParametricIdeal& I, const std::vector<Rational>& form);

/// A polynomial h with I + (h) = I + (p(λ)): without parameters the normal
/// form of p(λ) modulo I's basis (on at most dim_Q Q[X]/I monomials), with
/// them p(λ) itself.
PolyQ reduced_form_value(const PolyQ& p, const ParametricIdeal& I, const std::vector<Rational>& form);

/// The form y_k (coefficient 1 at k) and a reproducible pseudo-random dense form
/// for attempt `attempt` (coefficients grow with the attempt).
std::vector<Rational> coordinate_form(std::size_t ny, std::size_t k);
std::vector<Rational> random_form(std::size_t ny, std::uint32_t attempt);
/// The same form with a zero at each coordinate y_k that I's basis expresses
/// through the later ones (an element whose leading monomial in Y is y_k):
/// y_k is then a polynomial over K in the others modulo I, so the form still
/// separates the points of V(I) whenever one over the other coordinates does,
/// and its minimal polynomial is not weighed down by that expression (a
/// coordinate equal to a tenth power of another gives coefficients of far
/// higher degree). The dense form where every coordinate is so expressed.
std::vector<Rational> random_form(const ParametricIdeal& I, std::uint32_t attempt);

/// The radical of I·K[Y] contracted: rad(I : h^∞), by Seidenberg's lemma (a
/// zero-dimensional ideal over a field of characteristic 0 that holds a
/// square-free polynomial in each variable is radical): the square-free parts
/// of the coordinate minimal polynomials are added, then contracted.
struct ParametricRadical {
    ParametricIdeal radical;                     // contracted, over the same block list
    // The minimal polynomial of each y_k over I·K[Y]; an entry without factors
    // (degree 0) was not computed: a coordinate whose minimal polynomial has
    // degree dim_K K[Y]/I·K[Y] ends the computation early.
    std::vector<MinimalPolynomial> coordinates;
    std::uint64_t dimension = 0;                 // dim over K of K[Y]/rad
    bool split = false;                          // stopped at a coordinate with two factors
    bool unchanged = false;                      // the radical is I itself (contracted, nothing added)
};
/// Pre: I·K[Y] zero-dimensional and not the unit ideal. `contracted` says that
/// I = I·K[Y] ∩ Q[X] already (the contraction is then skipped when nothing is
/// added). When `stop_when_split` is set the computation stops (radical left
/// empty, `split` set) at the first coordinate whose minimal polynomial has two
/// distinct factors: then K[Y]/I·K[Y] is not local.
ParametricRadical parametric_radical(const ParametricIdeal& I, bool contracted, bool stop_when_split = false);

/// The same radical over K, not contracted: the view of I's extension
/// generators with the square-free parts added (I itself when none is needed),
/// its source those generators. rad(I : h^∞) is its contraction.
ParametricIdeal extension_radical(const ParametricIdeal& I);

/// Polynomials over the block list back over the original list (lex code).
std::vector<PolyQ> to_original(const std::vector<PolyQ>& polys, const ParametricIdeal& like);
/// Polynomials over the original list onto the block list (under like.order).
std::vector<PolyQ> to_block(const std::vector<PolyQ>& polys, const ParametricIdeal& like);

}  // namespace orvanel
