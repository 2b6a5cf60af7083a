#include "host/overloads.h"

#include "host/entry_guard.h"
#include "host/host_value.h"
#include "host/padic_text.h"

namespace orvanel {

std::string operand_text(HostValue v) {
    if (const std::string* text = handle_payload(v)) return *text;
    if (v != nullptr && hvGetDoublesRO(v) != nullptr) return text_from_numeric_array(v);
    return "0";
}

std::string concat_element_text(HostValue v) {
    std::string text = operand_text(v);
    std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return "";
    std::size_t end = text.find_last_not_of(" \t");
    text = text.substr(begin, end - begin + 1);
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
        text = text.substr(1, text.size() - 2);
    }
    return text;
}

void binary_operator_overload(const char* token, int32_t, HostValue* outputs, int32_t input_count,
                              const HostValue* inputs) {
    guarded_entry([&] {
        if (input_count < 2) {
            hvErrMsgTxt("operator: expected two arguments");
            return;
        }
        std::string a = operand_text(inputs[0]);
        std::string b = operand_text(inputs[1]);
        std::string result;
        std::string op = token;
        if (op.size() == 1 && std::string("+-*/").find(op[0]) != std::string::npos &&
            is_padic_literal(a) && is_padic_literal(b)) {
            switch (op[0]) {
                case '+': result = padic_add_text(a, b); break;
                case '-': result = padic_sub_text(a, b); break;
                case '*': result = padic_mul_text(a, b); break;
                default: result = padic_div_text(a, b); break;
            }
        }
        if (result.empty()) result = "(" + a + ")" + op + "(" + b + ")";
        outputs[0] = make_handle(result);
    });
}

void comparison_overload(const char* token, int32_t, HostValue* outputs, int32_t input_count,
                         const HostValue* inputs) {
    guarded_entry([&] {
        if (input_count < 2) {
            hvErrMsgTxt("operator: expected two arguments");
            return;
        }
        outputs[0] = make_handle("(" + operand_text(inputs[0]) + ")" + token + "(" +
                                 operand_text(inputs[1]) + ")");
    });
}

void concat_overload(char separator, int32_t, HostValue* outputs, int32_t input_count,
                     const HostValue* inputs) {
    guarded_entry([&] {
        if (input_count < 1) {
            hvErrMsgTxt("concat: expected at least one argument");
            return;
        }
        std::string text = "[";
        for (int32_t i = 0; i < input_count; ++i) {
            if (i > 0) {
                text += separator;
                text += ' ';
            }
            text += concat_element_text(inputs[i]);
        }
        text += ']';
        outputs[0] = make_handle(text);
    });
}

void elementary_overload(const char* name, int32_t, HostValue* outputs, int32_t input_count,
                         const HostValue* inputs) {
    guarded_entry([&] {
        if (input_count < 1) {
            hvErrMsgTxt("elementary function: expected one argument");
            return;
        }
        const std::string* text = handle_payload(inputs[0]);
        if (text == nullptr) {
            hvReturnOverloadFailure();
            return;
        }
        outputs[0] = make_handle(std::string(name) + "(" + *text + ")");
    });
}

void op_plus(int32_t nout, HostValue* out, int32_t nin, const HostValue* in) {
    binary_operator_overload("+", nout, out, nin, in);
}
void op_minus(int32_t nout, HostValue* out, int32_t nin, const HostValue* in) {
    binary_operator_overload("-", nout, out, nin, in);
}
void op_times(int32_t nout, HostValue* out, int32_t nin, const HostValue* in) {
    binary_operator_overload("*", nout, out, nin, in);
}
void op_divide(int32_t nout, HostValue* out, int32_t nin, const HostValue* in) {
    binary_operator_overload("/", nout, out, nin, in);
}
void op_power(int32_t nout, HostValue* out, int32_t nin, const HostValue* in) {
    binary_operator_overload("^", nout, out, nin, in);
}
void op_equal(int32_t nout, HostValue* out, int32_t nin, const HostValue* in) {
    comparison_overload("==", nout, out, nin, in);
}
void op_not_equal(int32_t nout, HostValue* out, int32_t nin, const HostValue* in) {
    comparison_overload("~=", nout, out, nin, in);
}
void op_concat_horizontal(int32_t nout, HostValue* out, int32_t nin, const HostValue* in) {
    concat_overload(',', nout, out, nin, in);
}
void op_concat_vertical(int32_t nout, HostValue* out, int32_t nin, const HostValue* in) {
    concat_overload(';', nout, out, nin, in);
}

void op_unary_minus(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    guarded_entry([&] {
        if (input_count < 1) {
            hvErrMsgTxt("unary minus: expected one argument");
            return;
        }
        const std::string* text = handle_payload(inputs[0]);
        if (text == nullptr) {
            hvReturnOverloadFailure();
            return;
        }
        outputs[0] = make_handle("-(" + *text + ")");
    });
}

void op_unary_plus(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    guarded_entry([&] {
        if (input_count < 1) {
            hvErrMsgTxt("unary plus: expected one argument");
            return;
        }
        const std::string* text = handle_payload(inputs[0]);
        if (text == nullptr) {
            hvReturnOverloadFailure();
            return;
        }
        outputs[0] = make_handle(*text);
    });
}

#define ORVANEL_DEFINE_ELEMENTARY(name)                                                   \
    void overload_##name(int32_t nout, HostValue* out, int32_t nin, const HostValue* in) { \
        elementary_overload(#name, nout, out, nin, in);                                   \
    }
ORVANEL_ELEMENTARY_LIST(ORVANEL_DEFINE_ELEMENTARY)
#undef ORVANEL_DEFINE_ELEMENTARY

}  // namespace orvanel
