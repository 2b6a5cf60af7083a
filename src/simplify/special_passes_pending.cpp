// Identity stand-ins for passes whose rewrites have not landed yet; each one is deleted from
// here when its real definition arrives.
#include "simplify/special_passes.h"

namespace orvanel {


}  // namespace orvanel
