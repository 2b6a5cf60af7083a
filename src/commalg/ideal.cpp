#include "commalg/ideal.h"
#include <cstdint>

#include "groebner/buchberger.h"
#include "groebner/groebner.h"
#include "kernel/error.h"

namespace orvanel {

namespace {

// Few variables, generators and terms, small degrees and coefficients: tried
// first by Buchberger's algorithm with a small budget of S-polynomials.
constexpr std::uint64_t kSmallSystemPairs = 200;
bool small_system(const std::vector<PolyQ>& gens) {
    constexpr std::size_t kVariables = 10, kGenerators = 32, kTerms = 400;
    constexpr std::uint32_t kDegree = 12;
    constexpr std::size_t kBits = 64;
    if (gens.size() > kGenerators || gens.front().num_variables() > kVariables) return false;
    std::size_t terms = 0;
    for (const PolyQ& g : gens) {
        terms += g.size();
        if (terms > kTerms || g.total_degree() > kDegree) return false;
        for (const auto& t : g.terms())
            if (mpz_sizeinbase(t.coefficient.num().get_mpz_t(), 2) > kBits ||
                mpz_sizeinbase(t.coefficient.den().get_mpz_t(), 2) > kBits)
                return false;
    }
    return true;
}

std::vector<PolyQ> basis_in_order(const IdealGenerators& ideal, std::int32_t order, const char* routine) {
    std::vector<PolyQ> gens;
    for (const PolyQ& g : ideal) {
        if (g.is_zero()) continue;
        if (g.num_variables() > kMaxIdealVariables)
            throw Error(kErrLimit, std::string(routine) + ": more than 4096 variables");
        PolyQ h = g;
        h.set_order_code(order);
        h.set_block_size(0);
        gens.push_back(std::move(h));
    }
    if (gens.empty()) return {};
    if (small_system(gens)) {
        // Buchberger alone: on bases this small the modular method's batches of
        // primes on the worker pool cost more than the whole computation.
        GroebnerResult direct = groebner_basis_with_pair_limit(gens, kSmallSystemPairs);
        if (direct.verified) {
            std::vector<PolyQ> out;
            for (PolyQ& b : direct.basis)
                if (!b.is_zero()) out.push_back(std::move(b));
            return out;
        }
    }
    std::vector<PolyQ> basis = compute_groebner_basis(std::move(gens));
    if (basis.empty())
        throw Error(kErrLimit, std::string(routine) + ": no verified Gröbner basis within the limits");
    std::vector<PolyQ> out;
    for (PolyQ& b : basis)
        if (!b.is_zero()) out.push_back(std::move(b));
    return out;
}

}  // namespace

const std::vector<std::string>& ideal_variables(const IdealGenerators& ideal) {
    return ideal.empty() ? default_variables() : ideal.front().variables();
}

std::vector<PolyQ> graded_basis(const IdealGenerators& ideal, const char* routine) {
    return basis_in_order(ideal, MonomialOrder::graded_reverse_lex, routine);
}

std::vector<PolyQ> lex_basis(const IdealGenerators& ideal, const char* routine) {
    return basis_in_order(ideal, MonomialOrder::lex, routine);
}

bool has_unit(const std::vector<PolyQ>& polys) {
    for (const PolyQ& p : polys)
        if (!p.is_zero() && p.is_constant()) return true;
    return false;
}

bool is_homogeneous_ideal(const IdealGenerators& ideal) {
    for (const PolyQ& g : ideal) {
        if (g.is_zero()) continue;
        const std::uint32_t d = g.terms().front().exponents.total_degree();
        for (const auto& t : g.terms())
            if (t.exponents.total_degree() != d) return false;
    }
    return true;
}

}  // namespace orvanel
