#include "simplify/special_passes.h"

namespace orvanel {

Expr gamma_pass(Context&, const Expr& e) { return e; }

}  // namespace orvanel
