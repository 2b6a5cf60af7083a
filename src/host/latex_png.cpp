#include "host/latex_png.h"

#include <cmath>

#include "host/command_list.h"
#include "host/entry_guard.h"
#include "host/host_value.h"
#include "host/sym_latex.h"
#include "host/unit_context.h"
#include "kernel/context.h"
#include "kernel/printer_latex.h"

namespace orvanel {

bool latex_png_file(const std::string& text, const std::string& path, int32_t dpi) {
    try {
        if (std::string padic = padic_latex(text); !padic.empty()) return latex_to_png(padic, path, dpi);
        Context& context = unit_context();
        const ModularNumberText modular = replace_modular_numbers(text);
        Expr e = context.parse(modular.text);
        return latex_to_png(to_latex_string(display_rewrite(context, e), nullptr, modular.forms), path, dpi);
    } catch (const std::exception&) {
        return false;
    }
}

bool render_png(const Expr& e, const std::string& path, int32_t dpi) {
    return latex_to_png(to_latex_string(e, nullptr), path, dpi);
}

void cmd_latex_png(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    guarded_entry([&] {
        // The usage checks come before any text is built: the host's error call need not return.
        // An input past the resolution is refused, never silently ignored.
        if (input_count < 2 || input_count > 3) {
            hvErrMsgTxt("latex_png: usage: latex_png(f, path[, dpi])");
            return;
        }
        if (handle_payload(inputs[0]) == nullptr && hvGetDoublesRO(inputs[0]) == nullptr) {
            hvErrMsgTxt("latex_png: first argument must be a sym expression");
            return;
        }
        // A number is no file name (its "%g" text would name a file after the value).
        if (handle_payload(inputs[1]) == nullptr && !hvIsChar(inputs[1]) && hvGetDoublesRO(inputs[1]) != nullptr) {
            hvErrMsgTxt("latex_png: path must be a character string");
            return;
        }
        const double* resolution = input_count >= 3 ? hvGetDoublesRO(inputs[2]) : nullptr;
        if (input_count >= 3 && resolution == nullptr) {
            hvErrMsgTxt("latex_png: resolution must be a number");
            return;
        }
        std::string text;
        expression_text(inputs[0], text);
        const std::string path = text_from_host_value(inputs[1]);
        bool ok = true;
        int32_t dpi = 200;
        if (resolution != nullptr) {
            // Truncated toward zero; anything outside the accepted range
            // (NaN and infinities included) draws nothing.
            const double t = std::trunc(resolution[0]);
            ok = t >= kMinPngDpi && t <= kMaxPngDpi;
            if (ok) dpi = static_cast<int32_t>(t);
        }
        ok = ok && latex_png_file(text, path, dpi);
        outputs[0] = hvCreateDoubleScalar(ok ? 1.0 : 0.0);
    });
}

}  // namespace orvanel
