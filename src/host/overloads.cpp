#include "host/overloads.h"

#include <string>
#include <string_view>
#include <vector>

#include "host/entry_guard.h"
#include "host/host_value.h"
#include "host/padic_text.h"

namespace orvanel {

namespace {

const char kOperatorTooLong[] = "operator: result text would exceed 16777216 bytes";
const char kConcatTooLong[] = "concat: result text would exceed 16777216 bytes";
const char kUnaryTooLong[] = "unary minus: result text would exceed 16777216 bytes";
const char kElementaryTooLong[] = "elementary function: result text would exceed 16777216 bytes";
const char kConcatKinds[] = "concat: only sym values, numbers and character strings can be concatenated";

/// Runs body, which answers nullptr or a message; the message goes to the host
/// after everything body owned is released (the host's error call need not
/// return).
template <class Body>
void answer(Body&& body) {
    guarded_entry([&] {
        if (const char* message = body()) hvErrMsgTxt(message);
    });
}

bool is_numeric(HostValue v) { return v != nullptr && !hvIsChar(v) && hvGetDoublesRO(v) != nullptr; }

/// Length of operand_text(v), without copying a class value's text.
std::size_t operand_size(HostValue v) {
    if (const std::string* text = handle_payload(v)) return text->size();
    return operand_text(v).size();
}

/// operand_text(v) without copying a class value's text: a view of the payload,
/// or of store, which then holds the text.
std::string_view operand_view(HostValue v, std::string& store) {
    if (const std::string* text = handle_payload(v)) return *text;
    store = operand_text(v);
    return store;
}

/// "(" a ")" op "(" b ")", built in one allocation.
std::string parenthesized(std::string_view a, std::string_view op, std::string_view b) {
    std::string r;
    r.reserve(a.size() + op.size() + b.size() + 4);
    r += '(';
    r += a;
    r += ')';
    r += op;
    r += '(';
    r += b;
    r += ')';
    return r;
}

/// Index one past the bracket that closes the one at `open`, counting (), []
/// and {}; npos when it is never closed.
std::size_t matching_close(const std::string& text, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(' || c == '[' || c == '{') ++depth;
        if (c == ')' || c == ']' || c == '}') {
            if (--depth == 0) return i + 1;
        }
    }
    return std::string::npos;
}

/// Splits text at the separator where no bracket is open.
std::vector<std::string> split_top_level(const std::string& text, char separator) {
    std::vector<std::string> parts;
    int depth = 0;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(' || c == '[' || c == '{') ++depth;
        if (c == ')' || c == ']' || c == '}') --depth;
        if (c == separator && depth == 0) {
            parts.push_back(text.substr(begin, i - begin));
            begin = i + 1;
        }
    }
    parts.push_back(text.substr(begin));
    return parts;
}

std::string trim_blanks(const std::string& text) {
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return "";
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

/// One operand of a concatenation: its text without the enclosing brackets and
/// its shape. A text in one pair of brackets is a matrix whose rows are
/// separated by ";" and whose elements by ","; any other text is one element.
struct ConcatPart {
    std::string text;
    std::size_t rows = 0;
    std::size_t cols = 0;
    bool ragged = false;
};

/// The text of an operand trimmed of blanks and tabs, and whether a pair of
/// brackets encloses all of it.
std::string trimmed_operand(HostValue v, bool* bracketed) {
    const bool text_value = handle_payload(v) == nullptr && !is_numeric(v);
    std::string text = text_value ? text_from_host_value(v) : operand_text(v);
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) {
        text.clear();
    } else {
        text.erase(text.find_last_not_of(" \t") + 1);
        text.erase(0, begin);
    }
    *bracketed = !text_value && text.size() >= 2 && text.front() == '[' && matching_close(text, 0) == text.size();
    return text;
}

ConcatPart concat_part(HostValue v) {
    ConcatPart part;
    bool bracketed = false;
    part.text = trimmed_operand(v, &bracketed);
    if (!bracketed) {
        part.rows = part.cols = part.text.empty() ? 0 : 1;
        return part;
    }
    part.text.pop_back();
    part.text.erase(0, 1);
    if (part.text.find_first_not_of(" \t") == std::string::npos) return part;  // [] is empty
    // Rows and the elements of each, counted at the outer level of the brackets.
    int depth = 0;
    std::size_t in_row = 1;
    part.rows = 1;
    for (const char c : part.text) {
        if (c == '(' || c == '[' || c == '{') ++depth;
        if (c == ')' || c == ']' || c == '}') --depth;
        if (depth != 0) continue;
        if (c == ',') ++in_row;
        if (c == ';') {
            if (part.rows == 1) part.cols = in_row;
            part.ragged = part.ragged || in_row != part.cols;
            ++part.rows;
            in_row = 1;
        }
    }
    if (part.rows == 1) part.cols = in_row;
    part.ragged = part.ragged || in_row != part.cols;
    return part;
}

}  // namespace

std::string operand_text(HostValue v) {
    if (const std::string* text = handle_payload(v)) return *text;
    if (v != nullptr && hvGetDoublesRO(v) != nullptr) return text_from_numeric_array(v);
    return "0";
}

std::string concat_element_text(HostValue v) {
    bool bracketed = false;
    std::string text = trimmed_operand(v, &bracketed);
    // Only a pair of brackets that enclose the whole text is removed: "[a] * [b]" keeps its own.
    if (bracketed) {
        text.pop_back();
        text.erase(0, 1);
    }
    return text;
}

void binary_operator_overload(const char* token, int32_t, HostValue* outputs, int32_t input_count,
                              const HostValue* inputs) {
    answer([&]() -> const char* {
        if (input_count < 2) return "operator: expected two arguments";
        const std::string_view op = token;
        if (operand_size(inputs[0]) + operand_size(inputs[1]) + op.size() + 4 > kMaxOverloadTextBytes)
            return kOperatorTooLong;
        std::string store_a, store_b;
        const std::string_view a = operand_view(inputs[0], store_a);
        const std::string_view b = operand_view(inputs[1], store_b);
        std::string result;
        // Two p-adic literals ("v mod p^r") of the four operations are computed.
        if (op.size() == 1 && std::string_view("+-*/").find(op[0]) != std::string_view::npos &&
            a.find(" mod ") != std::string_view::npos && b.find(" mod ") != std::string_view::npos) {
            const std::string sa(a), sb(b);
            if (is_padic_literal(sa) && is_padic_literal(sb)) {
                switch (op[0]) {
                    case '+': result = padic_add_text(sa, sb); break;
                    case '-': result = padic_sub_text(sa, sb); break;
                    case '*': result = padic_mul_text(sa, sb); break;
                    default: result = padic_div_text(sa, sb); break;
                }
            }
        }
        if (result.empty()) result = parenthesized(a, op, b);
        outputs[0] = make_handle(std::move(result));
        return nullptr;
    });
}

void comparison_overload(const char* token, int32_t, HostValue* outputs, int32_t input_count,
                         const HostValue* inputs) {
    answer([&]() -> const char* {
        if (input_count < 2) return "operator: expected two arguments";
        const std::string_view op = token;
        if (operand_size(inputs[0]) + operand_size(inputs[1]) + op.size() + 4 > kMaxOverloadTextBytes)
            return kOperatorTooLong;
        std::string store_a, store_b;
        outputs[0] = make_handle(parenthesized(operand_view(inputs[0], store_a), op, operand_view(inputs[1], store_b)));
        return nullptr;
    });
}

void concat_overload(char separator, int32_t, HostValue* outputs, int32_t input_count,
                     const HostValue* inputs) {
    answer([&]() -> const char* {
        if (input_count < 1) return "concat: expected at least one argument";
        const bool horizontal = separator == ',';
        std::vector<ConcatPart> parts;
        std::size_t bytes = 2;
        for (int32_t i = 0; i < input_count; ++i) {
            const HostValue v = inputs[i];
            const bool text_row = v != nullptr && hvIsChar(v) && hvGetM(v) <= 1;
            if (handle_payload(v) == nullptr && !is_numeric(v) && !text_row) return kConcatKinds;
            const std::size_t size = text_row ? hvGetM(v) * hvGetN(v) : operand_size(v);
            if (bytes + size > kMaxOverloadTextBytes + 2) return kConcatTooLong;
            ConcatPart part = concat_part(v);
            if (part.ragged) return horizontal ? "horizontal dimensions do not agree" : "vertical dimensions do not agree";
            if (part.rows == 0) continue;  // empty operands take no part
            // Side by side the row counts must agree; one above the other the column counts.
            if (!parts.empty() && (horizontal ? part.rows != parts[0].rows : part.cols != parts[0].cols))
                return horizontal ? "horizontal dimensions do not agree" : "vertical dimensions do not agree";
            bytes += part.text.size() + 2;
            if (bytes > kMaxOverloadTextBytes) return kConcatTooLong;
            parts.push_back(std::move(part));
        }
        std::string text = "[";
        if (horizontal && !parts.empty() && parts[0].rows > 1) {
            // Matrices side by side: row i is the rows i of the operands in turn.
            std::vector<std::vector<std::string>> rows;
            for (const ConcatPart& p : parts) rows.push_back(split_top_level(p.text, ';'));
            for (std::size_t r = 0; r < parts[0].rows; ++r) {
                if (r > 0) text += "; ";
                for (std::size_t k = 0; k < rows.size(); ++k) {
                    if (k > 0) text += ", ";
                    text += trim_blanks(rows[k][r]);
                }
            }
        } else {
            for (std::size_t k = 0; k < parts.size(); ++k) {
                if (k > 0) {
                    text += separator;
                    text += ' ';
                }
                text += parts[k].text;
            }
        }
        text += ']';
        outputs[0] = make_handle(text);
        return nullptr;
    });
}

void elementary_overload(const char* name, int32_t, HostValue* outputs, int32_t input_count,
                         const HostValue* inputs) {
    answer([&]() -> const char* {
        if (input_count < 1) return "elementary function: expected one argument";
        const std::string* text = handle_payload(inputs[0]);
        if (text == nullptr) {
            hvReturnOverloadFailure();
            return nullptr;
        }
        if (text->size() + std::char_traits<char>::length(name) + 2 > kMaxOverloadTextBytes) return kElementaryTooLong;
        outputs[0] = make_handle(std::string(name) + "(" + *text + ")");
        return nullptr;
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
    answer([&]() -> const char* {
        if (input_count < 1) return "unary minus: expected one argument";
        const std::string* text = handle_payload(inputs[0]);
        if (text == nullptr) {
            hvReturnOverloadFailure();
            return nullptr;
        }
        if (text->size() + 3 > kMaxOverloadTextBytes) return kUnaryTooLong;
        outputs[0] = make_handle("-(" + *text + ")");
        return nullptr;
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
