#pragma once
// Gröbner bases over Q from images modulo word-size primes: the reduced basis
// of each image by F4 in word arithmetic, images grouped by their leading
// monomials, the largest group lifted by Chinese remaindering and rational
// reconstruction, the lift checked against a held-out image and then exactly
// over Q (Buchberger's criterion and membership of every generator).

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "groebner/monomial_table.h"
#include "poly/poly.h"

namespace orvanel::gb {

struct MultimodularOptions {
    std::uint64_t max_pairs = 2000;  // per image
    std::size_t max_primes = 256;
    bool parallel = true;
    /// For input whose lift the method cannot prove to generate the input
    /// ideal itself (neither homogeneous nor under graded reverse lex): when
    /// set, a lift verified to be a Gröbner basis of an ideal containing the
    /// input is returned once this accepts it, the caller's own check (for
    /// instance membership of the elements it needs through bases it knows)
    /// deciding what the basis means; a refusal ends the run.
    std::function<bool(const std::vector<PolyQ>&)> accept_lift;
    /// The order the images and the lift are computed under, in place of the
    /// generators' own (for an order no order code names); the lift is
    /// returned as polynomials under the generators' order code, and only
    /// through accept_lift.
    std::optional<Order> order;
    /// For homogeneous generators: the Hilbert function of their ideal (the
    /// number of standard monomials of each degree). Each image is then
    /// computed degree by degree, the pairs of a degree already complete
    /// dropped unreduced.
    std::function<std::uint64_t(std::uint32_t)> hilbert_function;
    /// For homogeneous generators whose last variable homogenizes them: each
    /// image's basis with that variable set to 1, inter-reduced modulo p over
    /// the other variables (under the same order code), is lifted beside it.
    bool lift_dehomogenized = false;
    /// When set, it alone decides a lift (no exact Gröbner check here): the
    /// caller proves that the lift is the reduced basis of the input ideal
    /// (for homogeneous input, say, by its membership through a basis it
    /// knows and the Hilbert function of its leading monomials). Its second
    /// argument is the lift of the dehomogenized images (lift_dehomogenized),
    /// else empty. A lift it refuses is not offered again; after three
    /// refusals the run gives up (empty optional).
    std::function<bool(const std::vector<PolyQ>&, const std::vector<PolyQ>&)> proves_lift;
    /// Images modulo primes from 2^61 to 2^62 on 64-bit residues, each worth
    /// two word primes: for lifts with coefficients of hundreds of digits.
    bool wide_primes = false;
    /// With wide_primes: the F4 run of one image (one whose leading monomials
    /// another prime's image confirms) is recorded, and the later images
    /// replay it; a prime whose run departs from the record gets its image
    /// by F4 itself.
    bool replay_images = false;
    /// Receives the lift of the dehomogenized images that proves_lift
    /// accepted beside the returned basis (with lift_dehomogenized).
    std::vector<PolyQ>* dehomogenized_lift = nullptr;
};

struct MultimodularReport {
    std::size_t primes_used = 0;   // images in the lifted group
    std::size_t bad_primes = 0;    // images outside it, or over the pair limit
    double jaccard = 1.0;          // leading-monomial agreement of the first and last accepted image
    bool pair_limit_reached = false;
    /// A verified lift was proven to generate the input ideal (see below).
    bool proven = false;
    /// The input was left to the algorithms over Q: the dimension count
    /// through the homogenization did not prove the lift.
    bool unproven_lift = false;
};

/// The reduced Gröbner basis over Q of the ideal of `gens` under their order,
/// monic, sorted by leading monomial, largest first, when it can be proven;
/// empty optional otherwise.
///
/// The exact check proves that the lift is a Gröbner basis of an ideal that
/// contains the input. That the two ideals are equal is proven for homogeneous
/// input (equal Hilbert functions, through a prime of the lifted group) and,
/// under graded reverse lex, by comparing dimensions of the elements up to
/// some degree D through the homogenized generators modulo a further prime
/// (homogenization_check.h); that test needs only leading monomials and runs
/// before the lift. Other inputs (neither homogeneous nor under graded reverse
/// lex, or failing the test, as when the homogenized generators have zeros at
/// infinity that the input ideal has not) give the empty optional, and the
/// caller computes over Q directly, unless options.accept_lift is set.
///
/// Pre: at least one non-zero generator, all over one variable list (Error 102
/// otherwise); the order a well-ordering (Error 400 otherwise). Primes are drawn
/// at random from [2^30, 2^31) (from [2^61, 2^62) with options.wide_primes);
/// the result does not depend on them.
std::optional<std::vector<PolyQ>> groebner_multimodular(const std::vector<PolyQ>& gens,
                                                         const MultimodularOptions& options,
                                                         MultimodularReport& report);

/// Random distinct primes in [2^30, 2^31) (next) or [2^61, 2^62) (next_wide),
/// seeded from the system's random device.
class PrimeSource {
public:
    PrimeSource();
    std::uint32_t next();
    std::uint64_t next_wide();

private:
    std::uint64_t draw(unsigned bits);
    std::uint64_t state_;
    std::vector<std::uint64_t> used_;
};

struct QPoly;
/// True when two lifts are equal term by term.
bool same_lift(const std::vector<QPoly>& a, const std::vector<QPoly>& b);

}  // namespace orvanel::gb
