#include "groebner/zp_input.h"

#include "groebner/f4_modp.h"
#include "kernel/error.h"

namespace orvanel::gb {

std::uint32_t common_prime(const std::vector<PolyP>& polys) {
    std::int64_t p = 0;
    for (const auto& f : polys)
        for (const auto& t : f.terms()) {
            if (p == 0) p = t.coefficient.modulus;
            if (t.coefficient.modulus != p) throw Error(kErrIncompatible, "groebner: coefficients of different moduli");
        }
    if (p == 0) p = ModularIntRT::current_modulus();
    if (!is_word_prime(p)) throw Error(kErrInvalidArgument, "groebner: the modulus must be a prime below 2^31");
    return static_cast<std::uint32_t>(p);
}

std::optional<ZpInput> prepare_zp(const std::vector<PolyP>& generators) {
    ZpInput in;
    for (const auto& g : generators)
        if (!g.is_zero()) in.gens.push_back(g);
    if (in.gens.empty()) return std::nullopt;
    require_common_variables(in.gens);
    in.p = common_prime(in.gens);
    in.shape = ring_shape_of(in.gens[0]);
    in.table = std::make_unique<MonomialTable>(in.shape.vars.size(), engine_order(in.shape));
    for (const auto& g : in.gens) in.images.push_back(to_modp(g, *in.table, in.p));
    return in;
}

GroebnerResultZp zero_ideal_zp() {
    GroebnerResultZp r;
    r.basis.emplace_back(default_variables(), ModularIntRT(0, ModularIntRT::current_modulus()));
    return r;
}

GroebnerResultZp finish_zp(ZpInput& in, const std::vector<ModpPoly>& basis, const GbStats& stats,
                           const std::string& limit_note, const std::string& failed_note) {
    GroebnerResultZp r;
    for (const auto& g : basis) r.basis.push_back(to_poly(g, *in.table, in.shape, in.p));
    sort_basis_lex(r.basis);
    r.pairs_processed = stats.pairs_reduced;
    r.product_criterion_skips = stats.product_skips;
    r.chain_criterion_skips = stats.chain_skips;
    if (stats.pair_limit_reached) {
        r.verified = false;
        r.note = limit_note;
    } else if (!verify_modp(*in.table, basis, in.images, in.p)) {
        r.verified = false;
        r.note = failed_note;
    }
    ModularIntRT::current_modulus() = in.p;
    return r;
}


}  // namespace orvanel::gb
