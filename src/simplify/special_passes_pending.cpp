// Identity stand-ins for passes whose rewrites have not landed yet; each one is deleted from
// here when its real definition arrives.
#include "simplify/special_passes.h"

namespace orvanel {

Expr bessel_pass(Context&, const Expr& e) { return e; }
Expr hypergeometric_pass(Context&, const Expr& e) { return e; }
Expr legendre_pass(Context&, const Expr& e) { return e; }
Expr polylog_pass(Context&, const Expr& e) { return e; }
Expr polygamma_pass(Context&, const Expr& e) { return e; }
Expr eta_beta_sequence_pass(Context&, const Expr& e) { return e; }
Expr orthogonal_polynomial_pass(Context&, const Expr& e) { return e; }

}  // namespace orvanel
