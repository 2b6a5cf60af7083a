// The sym command: wraps a character string or a number as expression text.
#include <string>
#include <utility>

#include "host/command_list.h"
#include "host/entry_guard.h"
#include "host/host_value.h"

namespace orvanel {

void cmd_sym(int32_t output_count, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    guarded_entry([&] {
        if (input_count < 1) {
            hvErrMsgTxt("sym: expected at least one argument");
            // Every refusal returns explicitly, so the steps below never run on a bad call even if
            // hvErrMsgTxt comes back.
            return;
        }
        // A call without outputs is accepted only with a single argument; with two arguments this
        // message wins over the usage text below.
        if (output_count == 0 && input_count != 1) {
            hvErrMsgTxt("sym: need output argument(s)");
            return;
        }
        if (input_count > 1) {
            hvErrMsgTxt("sym: usage: sym('name')");
            return;
        }
        std::string text;
        if (hvIsChar(inputs[0])) {
            text = text_from_host_value(inputs[0]);
        } else if (hvGetDoublesRO(inputs[0]) != nullptr) {
            text = text_from_numeric_array(inputs[0]);
        } else {
            hvErrMsgTxt("sym: invalid argument type");
            return;
        }
        // The first check looks at the host value, the second at the text made from it; both come
        // before outputs[0] is set.
        require_no_nan("sym", inputs[0]);
        require_expression_text("sym", text);
        outputs[0] = make_handle(std::move(text));
    });
}

}  // namespace orvanel
