// The indefinite integral of the int command.
#include <string>

#include "bindings/entry_frame.h"
#include "bindings/unit1_commands.h"
#include "host/unit_context.h"
#include "integrate/integrate.h"
#include "kernel/printer_infix.h"

namespace orvanel {

std::string int_text(const std::string& f, const std::string& x) {
    return text_or(f, [&] { return to_string(integrate_cached(unit_context(), f, x)); });
}

}  // namespace orvanel
