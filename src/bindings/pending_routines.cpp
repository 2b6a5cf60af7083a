// Routines of the first binding unit whose engine is not part of this build.
// Each makes its command answer "<command>: not available in this build". A
// family that lands deletes its lines here and defines the routines in its own
// file (see unit1_commands.h).
#include <string>
#include <vector>

#include "bindings/entry_frame.h"
#include "bindings/unit1_commands.h"

namespace orvanel {

using S = const std::string&;

// clang-format off
// clang-format on

}  // namespace orvanel
