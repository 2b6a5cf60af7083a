#include "host/unit_context.h"

#include "kernel/context.h"

namespace orvanel {

Context& unit_context() {
    static Context context;
    return context;
}

}  // namespace orvanel
