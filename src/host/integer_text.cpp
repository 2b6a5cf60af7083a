#include "host/integer_text.h"

#include <stdexcept>

#include "kernel/context.h"
#include "kernel/printer_infix.h"
#include "simplify/parse_simplify_cached.h"

namespace orvanel {

namespace numtheory {
Context& unit_context() {
    static Context context;
    return context;
}
}  // namespace numtheory

bool integer_from_text(const std::string& text, mpz_class& out) {
    const std::size_t begin = text.find_first_not_of(" \t");
    const std::string trimmed =
        begin == std::string::npos ? std::string() : text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
    mpz_class v;
    if (v.set_str(trimmed, 0) == 0) {
        out = v;
        return true;
    }
    const std::string printed = to_string(parse_simplify_cached(numtheory::unit_context(), trimmed));
    if (v.set_str(printed, 0) != 0) throw std::invalid_argument("mpz_set_str");
    out = v;
    return true;
}

}  // namespace orvanel
