#include "simplify/special_passes.h"

namespace orvanel {

Expr elliptic_pass(Context&, const Expr& e) { return e; }

}  // namespace orvanel
