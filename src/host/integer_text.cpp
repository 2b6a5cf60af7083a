#include "host/integer_text.h"

#include <stdexcept>

#include "kernel/context.h"
#include "kernel/integer_literal.h"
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
    if (read_integer_literal(text, out)) return true;
    const std::size_t begin = text.find_first_not_of(" \t");
    const std::string trimmed =
        begin == std::string::npos ? std::string() : text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
    const std::string printed = to_string(parse_simplify_cached(numtheory::unit_context(), trimmed));
    if (!read_integer_literal(printed, out)) throw std::invalid_argument("mpz_set_str");
    return true;
}

}  // namespace orvanel
