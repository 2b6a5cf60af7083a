#pragma once
// Operator, concatenation, unary and elementary-function handlers of the
// `orvanel` class. They build expression text and compute nothing, except
// arithmetic on two p-adic literals.
#include <cstddef>
#include <cstdint>
#include <string>

#include "hov.h"

namespace orvanel {

/// Largest text an operator, concatenation, unary minus or elementary function
/// builds (16 MiB). Each application can double a text, so without a bound a few
/// dozen repeated operations would exhaust memory; past it the handler answers
/// "<operator>: result text would exceed 16777216 bytes" through hvErrMsgTxt.
inline constexpr std::size_t kMaxOverloadTextBytes = std::size_t{16} << 20;

/// Operand text of a binary operator: a class value's text, a numeric value's
/// text, "0" for anything else.
std::string operand_text(HostValue v);
/// Text of one concatenation operand: a class value's or numeric value's text
/// (as operand_text), a character string's characters, trimmed of blanks and
/// tabs, without a pair of brackets that encloses the whole text.
std::string concat_element_text(HostValue v);

/// "(a)token(b)" as a class value; + - * / on two compatible p-adic literals give
/// the computed literal. Fewer than two inputs: "operator: expected two arguments".
void binary_operator_overload(const char* token, int32_t output_count, HostValue* outputs,
                              int32_t input_count, const HostValue* inputs);
/// "(a)token(b)" as a class value (a comparison text, not a truth value).
void comparison_overload(const char* token, int32_t output_count, HostValue* outputs,
                         int32_t input_count, const HostValue* inputs);
/// "[e1" separator " e2 ...]" as a class value; operands side by side (",")
/// must have as many rows, operands one above the other (";") as many columns,
/// else the host's "horizontal dimensions do not agree" / "vertical dimensions
/// do not agree". A bracketed text is a matrix (rows split at ";", elements at
/// ","), any other text and a character string one element; empty operands are
/// left out, and matrices of several rows side by side are joined row by row.
/// Cell arrays and character matrices are refused. No input is an error.
void concat_overload(char separator, int32_t output_count, HostValue* outputs,
                     int32_t input_count, const HostValue* inputs);
/// name "(" text ")" of a class value; other first inputs are declined.
void elementary_overload(const char* name, int32_t output_count, HostValue* outputs,
                         int32_t input_count, const HostValue* inputs);

#define ORVANEL_HANDLER(name) \
    void name(int32_t output_count, HostValue* outputs, int32_t input_count, const HostValue* inputs);
ORVANEL_HANDLER(op_plus)
ORVANEL_HANDLER(op_minus)
ORVANEL_HANDLER(op_times)
ORVANEL_HANDLER(op_divide)
ORVANEL_HANDLER(op_power)
ORVANEL_HANDLER(op_equal)
ORVANEL_HANDLER(op_not_equal)
ORVANEL_HANDLER(op_concat_horizontal)
ORVANEL_HANDLER(op_concat_vertical)
ORVANEL_HANDLER(op_unary_minus)
ORVANEL_HANDLER(op_unary_plus)
#undef ORVANEL_HANDLER

// The 31 elementary-function names in registration order.
#define ORVANEL_ELEMENTARY_LIST(X)                                                          \
    X(sin) X(cos) X(tan) X(cot) X(sec) X(csc) X(asin) X(acos) X(atan) X(acot) X(asec)       \
    X(acsc) X(sinh) X(cosh) X(tanh) X(coth) X(sech) X(csch) X(asinh) X(acosh) X(atanh)     \
    X(acoth) X(asech) X(acsch) X(exp) X(log) X(log2) X(log10) X(sqrt) X(abs) X(sign)

#define ORVANEL_DECLARE_ELEMENTARY(name)                                                 \
    void overload_##name(int32_t output_count, HostValue* outputs, int32_t input_count, \
                         const HostValue* inputs);
ORVANEL_ELEMENTARY_LIST(ORVANEL_DECLARE_ELEMENTARY)
#undef ORVANEL_DECLARE_ELEMENTARY

}  // namespace orvanel
