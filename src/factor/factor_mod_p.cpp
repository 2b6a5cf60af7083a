/*
 * Connects the PolyQ interface to the dense nmod algorithms over GF(p). The public functions build
 * a checked field, turn the input into residues, run one algorithm and convert the results back
 * with the variables, order code and parameter word of the input. factor_mod_p goes through
 * factor_mod_p_dense, which chooses the algorithm by the size of p; the others call a single nmod
 * stage, so its preconditions rest with the caller.
 */
#include "factor/factor_mod_p.h"

#include <string>

#include "factor/factor_internal.h"
#include "factor/mod_p.h"
#include "factor/poly_dense.h"
#include "kernel/error.h"

namespace orvanel {

using factor_detail::checked_field;

namespace {

void check_degree(const nmod::Coeffs& f, const char* who) {
    if (nmod::degree(f) > int64_t(kMaxModularDegree))
        throw Error(kErrLimit, std::string(who) + ": degree " + std::to_string(nmod::degree(f)) +
                                   " exceeds limit " + std::to_string(kMaxModularDegree));
}

std::vector<PolyQ> to_polys(const nmod::Field& F, const std::vector<nmod::Coeffs>& fs, const PolyQ& like) {
    std::vector<PolyQ> out;
    out.reserve(fs.size());
    for (const auto& c : fs)
        out.push_back(factor_detail::from_nmod(F, c, like.variables(), like.order_code(), like.parameter()));
    return out;
}

}  // namespace

namespace factor_detail {

/// Square-free part of the monic v over GF(p), removing gcd(v, v') until it is 1.
nmod::Coeffs strip_repeated_mod_p(const nmod::Field& F, nmod::Coeffs v) {
    // While multiplicities stay below p, a factor occurring e times occurs e - 1 times in the gcd.
    // (x+1)^3 (x+2) has gcd (x+1)^2 and leaves (x+1)(x+2), whose gcd is 1. Each further round
    // lowers the degree, so the loop ends.
    for (;;) {
        const nmod::Coeffs g = nmod::gcd(F, v, nmod::derivative(F, v));
        if (nmod::degree(g) <= 0) return v;
        v = nmod::make_monic(F, nmod::quotient(F, v, g));
    }
}

/// The dense form of factor_mod_p for 2 <= p < 2^31.
std::vector<nmod::Coeffs> factor_mod_p_dense(const nmod::Field& F, const nmod::Coeffs& f) {
    check_degree(f, "factor_mod_p");
    const nmod::Coeffs t = nmod::make_monic(F, f);
    // p = 2 has to stay on this side, since equal-degree splitting needs odd p. Repeated factors
    // are not stripped here.
    if (F.p <= 100) {
        if (nmod::degree(t) < 2) return {t};
        return nmod::berlekamp_split(F, t);
    }
    return nmod::cantor_zassenhaus(F, strip_repeated_mod_p(F, t));
}

}  // namespace factor_detail

std::vector<PolyQ> factor_mod_p(const PolyQ& f, int64_t p) {
    if (p < 2) return {f};
    const nmod::Field F = checked_field(p, "factor_mod_p");
    return to_polys(F, factor_detail::factor_mod_p_dense(F, factor_detail::to_nmod(F, f)), f);
}

// Unlike factor_mod_p, this neither normalizes v nor strips repeated factors.
std::vector<PolyQ> cantor_zassenhaus(const PolyQ& v, int64_t p) {
    const nmod::Field F = checked_field(p, "cantor_zassenhaus");
    const nmod::Coeffs c = factor_detail::to_nmod(F, v);
    check_degree(c, "cantor_zassenhaus");
    return to_polys(F, nmod::cantor_zassenhaus(F, c), v);
}

std::vector<DistinctDegreeFactor> distinct_degree_factor(const PolyQ& f, int64_t p) {
    const nmod::Field F = checked_field(p, "distinct_degree_factor");
    const nmod::Coeffs c = factor_detail::to_nmod(F, f);
    check_degree(c, "distinct_degree_factor");
    std::vector<DistinctDegreeFactor> out;
    // An entry with degree 2 and a product of degree 6 holds three quadratics, ready for
    // equal_degree_split with d = 2.
    for (const auto& dp : nmod::distinct_degree(F, c))
        out.push_back({dp.degree,
                       factor_detail::from_nmod(F, dp.product, f.variables(), f.order_code(), f.parameter())});
    return out;
}

std::pair<PolyQ, PolyQ> equal_degree_split(const PolyQ& h, int32_t d, int64_t p, std::mt19937& engine) {
    const nmod::Field F = checked_field(p, "equal_degree_split");
    const nmod::Coeffs c = factor_detail::to_nmod(F, h);
    check_degree(c, "equal_degree_split");
    // d must be the common degree of the irreducible factors; only its sign is checked here.
    if (d < 1) throw Error(kErrInvalidArgument, "equal_degree_split: degree must be positive");
    auto [a, b] = nmod::equal_degree_split(F, c, d, engine);
    return {factor_detail::from_nmod(F, a, h.variables(), h.order_code(), h.parameter()),
            factor_detail::from_nmod(F, b, h.variables(), h.order_code(), h.parameter())};
}

}  // namespace orvanel
