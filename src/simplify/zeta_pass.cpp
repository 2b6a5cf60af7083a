#include "simplify/special_passes.h"

namespace orvanel {

Expr zeta_pass(Context&, const Expr& e) { return e; }

}  // namespace orvanel
