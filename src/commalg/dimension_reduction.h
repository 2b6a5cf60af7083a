#pragma once
// Radicals, minimal primes, primary decompositions and proofs of primality and
// primariness, by reduction to dimension zero over a field of rational
// functions (parametric_ideal.h). For a maximal independent set U of I and the
// product h of the denominators of a basis under Y ≫ U:
//   I = (I : h^∞) ∩ (I + h^k)   for k with I : h^k = I : h^∞,
// and I : h^∞ = I·Q(U)[Y] ∩ Q[X] is decomposed in dimension zero through a
// linear form that separates the points of its radical; I + h^k is strictly
// larger than I, so the recursion ends. These are the exact engines behind the
// radical, the prime components and the primary decomposition of this area:
// every answer they give is a theorem, not a heuristic, and where a random
// choice does not lead to a proof they raise an error instead of guessing.
//
// Ideals come in as generators over one variable list; results are reduced
// lexicographic Gröbner bases over that list (order code 0). The zero ideal is
// returned as one zero polynomial over the list, the unit ideal as {1}.

#include <vector>

#include "commalg/ideal.h"

namespace orvanel {

/// Answer of a proof attempt. `unknown` only when no random linear form among
/// those tried was primitive, which for a prime (or primary) ideal happens with
/// negligible probability.
enum class Verdict { no, yes, unknown };

/// Whether the ideal is prime: P : h = P for every denominator h, and
/// Q(U)[Y]/P is a field, i.e. the minimal polynomial of some linear form is
/// irreducible of degree dim_Q(U) Q(U)[Y]/P. The zero ideal is prime, the unit
/// ideal is not. Fast answers for monomial ideals and for a basis element none
/// of whose factors lies in P. Errors of the bases (300, 304) pass through.
Verdict prime_verdict(const IdealGenerators& P);

/// Whether the ideal is primary, with its radical when it is: Q : h = Q for
/// every denominator h (no associated prime meets Q[U]), and Q(U)[Y]/Q is local
/// (its reduced ring is a field, shown as for primes after the radical is taken
/// by Seidenberg's lemma). The zero ideal is primary (radical 0); the unit ideal
/// is not. `lex_basis_of_Q`, when given, is Q's reduced lexicographic basis:
/// the radical when Q is prime. `unmixed` tells that Q is known to have no
/// embedded primes and all primes of one dimension (a complete intersection
/// is found so without it): a zero divisor is then read off a dimension.
struct PrimaryVerdict {
    Verdict verdict = Verdict::unknown;
    IdealGenerators radical;  // the prime radical when verdict is yes
};
PrimaryVerdict primary_verdict(const IdealGenerators& Q, const std::vector<PolyQ>* lex_basis_of_Q = nullptr,
                               bool unmixed = false);

/// The finished steps of a radical by reduction, kept across attempts under
/// budgets: an attempt given the record of one its budget stopped resumes
/// where that one was, instead of redoing its work. Each entry is a graded
/// basis found from the polynomials of its key; an entry of the step
/// `jacobian` (with no basis) says that the Jacobian proof of radicality was
/// tried on the ideal of its key, and is not tried again.
class ReductionProgress {
public:
    enum class Step { level, contracted, saturation, jacobian };
    const std::vector<PolyQ>* find(Step step, const std::vector<PolyQ>& key) const;
    const std::vector<PolyQ>& keep(Step step, std::vector<PolyQ> key, std::vector<PolyQ> value);

private:
    struct Entry {
        Step step;
        std::vector<PolyQ> key;
        std::vector<PolyQ> value;
    };
    std::vector<Entry> entries_;
};

/// rad I, exactly: rad I = rad(I : h^∞) ∩ rad(I + h), the first by Seidenberg's
/// lemma over Q(U). Error 300 past 256 levels of recursion.
IdealGenerators radical_by_reduction(const IdealGenerators& I, ReductionProgress* progress = nullptr);
/// The same radical as its reduced graded reverse lexicographic basis (order
/// code 2; empty for the zero ideal), before the lexicographic basis of the
/// answer, often the costliest step, is formed.
std::vector<PolyQ> graded_radical_by_reduction(const IdealGenerators& I, ReductionProgress* progress = nullptr);
/// The reduced lexicographic basis over vars of the ideal of such a graded
/// basis (the zero ideal for an empty one).
IdealGenerators lex_radical(const std::vector<PolyQ>& graded, const std::vector<std::string>& vars);

/// The minimal primes of I, each proven prime by construction (a separating
/// linear form splits the radical in dimension zero into fields), in the order
/// found; none for the unit ideal, the zero ideal for the zero ideal. Error 400
/// when no separating form was found among those tried; 300 as above. With
/// `least` above 0 only those of dimension at least `least`: all of them for
/// an unmixed ideal of that dimension (unmixed_dimension), found without the
/// pieces of lower dimension.
std::vector<IdealGenerators> minimal_primes_by_reduction(const IdealGenerators& I, std::size_t least = 0);

/// The dimension d of the ideal of `gens` (a graded basis G of it) when it is
/// shown unmixed, all its associated primes minimal of dimension d: when
/// `gens` or G has n - d elements (a complete intersection, by Macaulay's
/// theorem). 0 otherwise, and for the zero and the unit ideal.
std::size_t unmixed_dimension(const std::vector<PolyQ>& gens, const std::vector<PolyQ>& G);

/// The ideals of the list (Gröbner bases) that contain no other, in order; of
/// equal ones the first.
std::vector<IdealGenerators> minimal_ideals(const std::vector<IdealGenerators>& primes);

/// A primary component and its prime.
struct PrimaryComponent {
    IdealGenerators primary;
    IdealGenerators prime;
};

/// An irredundant primary decomposition of I (distinct primes, no component
/// contained in the intersection of the others), each component primary and
/// each prime prime by construction. Empty for the unit ideal; the zero ideal
/// is its own component. Errors as minimal_primes_by_reduction.
std::vector<PrimaryComponent> primary_decomposition_by_reduction(const IdealGenerators& I);

/// The same decomposition made irredundant: components with equal primes are
/// intersected, then a component is dropped when the components whose primes
/// lie in its prime already intersect inside it. Pre: each entry is a primary
/// component with its prime, all over one variable list.
std::vector<PrimaryComponent> irredundant_components(std::vector<PrimaryComponent> components);

/// True when f lies in the radical of the ideal with Gröbner basis `basis`
/// (any order): a power up to 2^4 reduces to zero, else 1 ∈ I : f^∞.
bool in_radical(const PolyQ& f, const std::vector<PolyQ>& basis);

}  // namespace orvanel
