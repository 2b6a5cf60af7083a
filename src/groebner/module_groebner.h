#pragma once
// Gröbner bases of submodules of free modules R^r, R = Q[x1, ..., xn], their
// syzygies and minimal generators. The module order is position over term:
// the lowest basis index with a nonzero entry leads, then graded reverse
// lexicographic order on that entry. Buchberger's algorithm with the
// Gebauer–Möller criteria, pairs by degree; when the vectors are homogeneous
// for some degrees of the basis elements (found here), pairs and generators
// are taken degree by degree, which yields minimal generators.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "poly/poly.h"

namespace orvanel {

/// An element of a free module over Q[x1, ..., xn]: entry k is the coefficient
/// of basis element k. Zero when no entry has a term. Entries may be over any
/// variable lists; the operations below rewrite them over the list they are given.
using ModuleVector = std::vector<PolyQ>;

/// Degrees of the basis elements of R^r and of the vectors for which every
/// term c·x^a·e_k of vector i has |a| + shift[k] = degree[i]; nullopt when no
/// such degrees exist. They are fixed up to one constant for each family of
/// vectors and basis elements linked by nonzero entries; the first basis
/// element of a family gets 0, untouched basis elements and zero vectors 0.
struct ModuleGrading {
    std::vector<std::int64_t> shift;
    std::vector<std::int64_t> degree;
};
std::optional<ModuleGrading> module_grading(const std::vector<ModuleVector>& vectors, std::size_t rank);

/// Module orders: position over term (above), or degree over position: the
/// total degree of the term first, then the position (lowest index leading),
/// then graded reverse lexicographic order. The second is degree-compatible, so
/// that its leading terms count the standard vectors of each degree bound.
enum class ModuleOrder { position_over_term, degree_over_position };

/// A Gröbner basis of the submodule of R^rank spanned by some vectors, over a
/// fixed variable list, the entries compared by `monomial_order` (codes 0, 1
/// and 2; Error 400 for others). Entries beyond `rank` must be zero (Error 102
/// otherwise); shorter vectors read zeros. Errors: 300 past 200000 basis
/// elements or 2^22 terms in one element, or when the number of variables
/// passes 4096; 304 past the wall-clock limit.
class ModuleBasis {
public:
    ModuleBasis(const std::vector<ModuleVector>& generators, std::vector<std::string> vars, std::size_t rank,
                ModuleOrder order = ModuleOrder::position_over_term,
                std::int32_t monomial_order = MonomialOrder::graded_reverse_lex);
    ~ModuleBasis();
    ModuleBasis(ModuleBasis&&) noexcept;
    ModuleBasis& operator=(ModuleBasis&&) noexcept;

    std::size_t rank() const noexcept;
    /// The reduced basis (monic, each element reduced by the others), rank entries
    /// each, entries over the variable list carrying the monomial order's code.
    std::vector<ModuleVector> elements() const;
    /// The remainder of v (reduced to completion); zero exactly for members.
    ModuleVector normal_form(const ModuleVector& v) const;
    bool contains(const ModuleVector& v) const;
    /// The leading terms (position, monomial) of the reduced basis.
    std::vector<std::pair<std::size_t, Monomial>> leading_terms() const;
    /// True when the submodule is all of R^rank.
    bool is_whole_module() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// Generators of the module of syzygies of the vectors v_1..v_m of R^rank:
/// vectors (a_1, ..., a_m) with a_1 v_1 + ... + a_m v_m = 0, each with m
/// entries (zero vectors among the v give their unit syzygy). When the vectors
/// are homogeneous (module_grading) the generators are minimal, in increasing
/// degree; otherwise they form a Gröbner basis of the syzygy module (position
/// over term on R^m) from which elements whose leading term another's divides
/// are left out. Algorithm: the Gröbner basis of the vectors (v_i, e_i) of
/// R^(rank + m) under the order in which the first rank positions lead.
/// Errors as ModuleBasis.
std::vector<ModuleVector> module_syzygy_generators(const std::vector<ModuleVector>& vectors,
                                                   const std::vector<std::string>& vars, std::size_t rank);

/// Minimal generators of the submodule spanned by homogeneous vectors
/// (module_grading), taken from the input in increasing degree: each is kept
/// when it is not in the span of those kept before and of the input vectors of
/// lower degree. Vectors that are not homogeneous for a common grading: the
/// nonzero ones, none left out. Errors as ModuleBasis.
std::vector<ModuleVector> module_minimal_generators(const std::vector<ModuleVector>& vectors,
                                                    const std::vector<std::string>& vars, std::size_t rank);

}  // namespace orvanel
