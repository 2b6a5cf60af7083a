// The command groebner (also gb and std): the reduced Gröbner basis of the
// ideal of comma-separated polynomials, in the lexicographic order of their
// variables sorted by name.
#include <algorithm>
#include <string>
#include <vector>

#include "bindings/entry_frame.h"
#include "bindings/poly_commands.h"
#include "bindings/unit1_commands.h"
#include "groebner/groebner.h"
#include "host/unit_context.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/expr_symbols.h"
#include "kernel/printer_infix.h"
#include "poly/expr_to_poly.h"
#include "poly/poly_to_expr.h"
#include "simplify/parse_simplify_cached.h"

namespace orvanel {

std::string groebner_text(const std::string& list) {
    const std::string failure = "groebner(" + list + ")";
    std::optional<std::string> refusal;
    std::string answer = text_or(failure, [&] {
        Context& ctx = unit_context();
        std::vector<Expr> pieces;
        std::vector<std::string> vars;
        for (std::size_t start = 0;;) {
            const std::size_t comma = list.find(',', start);
            pieces.push_back(parse_simplify_cached(ctx, list.substr(start, comma - start)));
            append_symbol_names(pieces.back(), vars);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        std::sort(vars.begin(), vars.end());
        vars.erase(std::unique(vars.begin(), vars.end()), vars.end());
        if (vars.empty()) vars.push_back("x");
        // Every piece is a generator: one that is not a polynomial leaves no
        // ideal to answer for.
        std::vector<PolyQ> gens;
        for (const Expr& e : pieces) {
            std::optional<PolyQ> p = expr_to_poly(ctx, e, vars);
            if (!p) {
                refusal = exponents_past_bound(ctx, pieces, vars);
                return failure;
            }
            gens.push_back(std::move(*p));
        }
        const bool zero_ideal = std::all_of(gens.begin(), gens.end(), [](const PolyQ& g) { return g.is_zero(); });
        const std::vector<PolyQ> basis = groebner_basis_or_empty(std::move(gens));
        // An empty basis of a nonzero ideal is the engine giving up, not the zero ideal.
        if (basis.empty() && !zero_ideal) return failure;
        std::string out = "[";
        for (std::size_t i = 0; i < basis.size(); ++i) {
            if (i) out += "; ";
            out += to_string(poly_to_expr(ctx, basis[i]));
        }
        return out + "]";
    });
    if (refusal) throw Error(kErrLimit, *refusal);
    return answer;
}

}  // namespace orvanel
