#include "simplify/special_passes.h"

namespace orvanel {

Expr beta_pass(Context&, const Expr& e) { return e; }

}  // namespace orvanel
