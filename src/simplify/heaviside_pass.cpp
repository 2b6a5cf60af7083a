#include "simplify/special_passes.h"

namespace orvanel {

Expr heaviside_sign_dirac_pass(Context&, const Expr& e) { return e; }

}  // namespace orvanel
