#pragma once
// Gröbner bases over Q by the modular method, and its helpers.

#include <cstdint>
#include <vector>

#include "groebner/groebner_result.h"

namespace orvanel {

/// Gröbner basis of the ideal of `generators` by images modulo random primes
/// of 31 bits (reduced bases by F4 in word arithmetic), grouped by their
/// leading monomials, the largest group lifted by Chinese remaindering and
/// rational reconstruction and accepted only after an exact check (Gröbner
/// basis containing every generator) and a proof that it generates the input
/// ideal (multimodular.h). At most two generators, the first of degree at
/// most 5, go to groebner_basis at once; so does every input for which no lift
/// passes the check and the proof, the result then being groebner_basis's.
/// A lifted result is verified, its counters 0, its note "modular Groebner
/// basis — <n> primes used", then " (<b> bad primes skipped)" when some image
/// was dropped, then ", Jaccard=<j>" when more than one prime was used (the
/// agreement of the leading monomials of the first and last image used).
/// The computation runs in the generators' own order; `option` is not read.
/// Errors: 102, 400, 304, 300 as groebner_basis.
GroebnerResult modular_groebner_basis(std::vector<PolyQ> generators, int option = 0);

/// The least prime >= a (2 for a < 2), by Miller–Rabin with the bases 2, 7
/// and 61 (exact below 2^32); 0 when the search passes 2^31 - 1.
std::uint32_t next_prime_at_least(std::uint32_t a);

/// f modulo the prime p with coefficients in the symmetric range (-p/2, p/2]:
/// each a/b becomes a * b^-1 mod p (0 when p divides b); over f's variables
/// and parameter word, with the given order code.
PolyQ poly_image_mod_prime(const PolyQ& f, std::uint32_t p, std::int32_t order_code);

/// The leading monomials of a basis, stably sorted ascending under the order code.
std::vector<Monomial> sorted_leading_monomials(std::int32_t order_code, const std::vector<PolyQ>& basis);

/// |A ∩ B| / (|A| + |B| - |A ∩ B|), counting the entries of A found in B; 1 when
/// both are empty.
double leading_monomial_jaccard(const std::vector<Monomial>& a, const std::vector<Monomial>& b);

}  // namespace orvanel
