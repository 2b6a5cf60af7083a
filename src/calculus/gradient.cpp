/*
 * Fills gradients, Hessians and Jacobians entry by entry through differentiate, in locals, so an
 * Error part way hands the caller no partial result.
 */
#include "calculus/gradient.h"

#include "calculus/differentiate.h"
#include "kernel/context.h"

namespace orvanel {

ExprRow compute_gradient(Context& ctx, const Expr& f, const std::vector<std::string>& vars) {
    ExprRow row;
    row.reserve(vars.size());
    for (const std::string& v : vars) row.push_back(differentiate(ctx, f, v));
    return row;
}

ExprMatrix compute_hessian(Context& ctx, const Expr& f, const std::vector<std::string>& vars) {
    const std::size_t n = vars.size();
    ExprMatrix h(n, ExprRow(n));
    for (std::size_t i = 0; i < n; ++i) {
        // Row i fixes the first variable: for x^2*y and {x, y}, h[0][1] is the y derivative of
        // 2*x*y, equal to 2*x.
        const Expr di = differentiate(ctx, f, vars[i]);
        for (std::size_t j = 0; j < n; ++j) h[i][j] = differentiate(ctx, di, vars[j]);
    }
    return h;
}

ExprMatrix compute_jacobian(Context& ctx, const std::vector<Expr>& fs, const std::vector<std::string>& vars) {
    ExprMatrix j;
    j.reserve(fs.size());
    // Appending in order keeps row i paired with fs[i].
    for (const Expr& f : fs) j.push_back(compute_gradient(ctx, f, vars));
    return j;
}

}  // namespace orvanel
