// The integral transform commands: laplace, ilaplace, fourier and ifourier.
// Each parses its text without simplifying it, transforms in the unit's
// context and prints the result; the variable of the result is fixed (s for
// Laplace images, w for Fourier images, t for both inverses), the second
// argument names the variable of the input.
#include <string>

#include "bindings/entry_frame.h"
#include "bindings/unit1_commands.h"
#include "host/unit_context.h"
#include "kernel/context.h"
#include "kernel/printer_infix.h"
#include "ode/fourier_transform.h"
#include "ode/inverse_laplace_transform.h"
#include "ode/laplace_transform.h"

namespace orvanel {

namespace {

using Transform = Expr (*)(Expr&, Context&, const Expr&, const std::string&, const std::string&);

// The input's text on any failure (a parse error, an empty variable name).
std::string transform_text(Transform transform, const std::string& input, const std::string& first_name,
                           const std::string& second_name) {
    return text_or(input, [&] {
        Context& ctx = unit_context();
        Expr out;
        transform(out, ctx, ctx.parse(input), first_name, second_name);
        return to_string(out);
    });
}

}  // namespace

std::string laplace_text(const std::string& f, const std::string& t) {
    return transform_text(laplace_transform, f, t, "s");
}

std::string ilaplace_text(const std::string& F, const std::string& s) {
    return transform_text(inverse_laplace_transform, F, "t", s);
}

std::string fourier_text(const std::string& f, const std::string& x) {
    return transform_text(fourier_transform, f, x, "w");
}

std::string ifourier_text(const std::string& F, const std::string& w) {
    return transform_text(inverse_fourier_transform, F, "t", w);
}

}  // namespace orvanel
