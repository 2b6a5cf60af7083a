#include "simplify/parse_simplify_cached.h"

#include <mutex>
#include <shared_mutex>

#include "kernel/context.h"
#include "simplify/assumptions.h"
#include "simplify/recombine.h"
#include "simplify/simplify_options.h"
#include "simplify/special_passes.h"

namespace orvanel {
namespace {

constexpr int kMaxPassCycles = 3;

using Pass = Expr (*)(Context&, const Expr&);

// The order in which one cycle applies the passes.
constexpr Pass kPasses[] = {
    gamma_pass,   erf_pass,       zeta_pass,      bessel_pass,
    hypergeometric_pass,          legendre_pass,  airy_pass,
    polylog_pass, polygamma_pass, beta_pass,      eta_beta_sequence_pass,
    orthogonal_polynomial_pass,   elliptic_pass,  heaviside_sign_dirac_pass,
};

SimplifyOptions cycle_options() {
    SimplifyOptions o;
    o.expand = 0;
    return o;
}

}  // namespace

Expr simplify_with_passes(Context& context, const Expr& parsed) { return simplify_with_passes(context, parsed, true); }

Expr simplify_with_passes(Context& context, const Expr& parsed, bool expand) {
    const SimplifyOptions per_cycle = cycle_options();
    Expr current = simplify_with_options(context, parsed, expand ? SimplifyOptions{} : per_cycle);
    for (int cycle = 0; cycle < kMaxPassCycles; ++cycle) {
        const Expr start = current;
        for (Pass pass : kPasses) current = pass(context, current);
        current = simplify_with_options(context, current, per_cycle);
        if (current == start) break;
    }
    if (context.assumptions().enabled) current = apply_assumptions(context, current, context.assumptions());
    return recombine_fractions(context, current);
}

Expr parse_simplify_cached(Context& context, const std::string& text) {
    const bool caching = assumptions_empty(context.assumptions());
    if (caching) {
        std::shared_lock<std::shared_mutex> lock(context.cache_lock());
        if (std::optional<Expr> hit = context.simplify_cache().find(text)) return *hit;
    }
    Expr result = simplify_with_passes(context, context.parse(text));
    if (caching) {
        std::unique_lock<std::shared_mutex> lock(context.cache_lock());
        context.simplify_cache().insert(text, result);
    }
    return result;
}

}  // namespace orvanel
