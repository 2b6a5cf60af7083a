#pragma once
// The `orvanel` class of host values (shown as `sym`), whose payload is the text
// of an expression, and the conversions between host values and expression text.
#include <cstdint>
#include <string>

#include "hov.h"

namespace orvanel {

/// Registers the class with the host: hvRegisterCStruct("orvanel", payload_copy,
/// payload_free), then names it "sym" and installs the to-string callback (both
/// setters are called whatever the id). Stores and returns the class id, which is
/// negative when the host refused the class.
int32_t register_host_class();
/// The stored class id; 0 before registration.
int32_t host_class_id();

/// Payload callbacks of the class. payload_copy copies a text payload;
/// payload_free destroys one (null is ignored); payload_to_string returns a
/// malloc copy of the text with its NUL (null when malloc fails), released by
/// payload_string_free.
void* payload_copy(const void* payload);
void payload_free(void* payload);
char* payload_to_string(const void* payload);
void payload_string_free(char* text);

/// Text of a class value, or null for any other value.
const std::string* handle_payload(HostValue v);
/// New class value holding a copy of text.
HostValue make_handle(const std::string& text);
/// New class value taking text over.
HostValue make_handle(std::string&& text);
/// New host string of text up to its first NUL byte.
HostValue make_host_string(const std::string& text);

/// Text of one double: an integer of magnitude up to 2^53 exactly, any other
/// finite value in the shortest form that reads back to the same double, and
/// "inf", "-inf" or "nan" otherwise.
std::string format_double(double x);
/// Numeric array as text: "0" for null or no data, a scalar by format_double,
/// otherwise "[" rows joined by ";", elements joined by ",", "]" (no blanks).
std::string text_from_numeric_array(HostValue v);
/// Expression text of a class value or a numeric array (characters are not
/// read); false, text untouched, for any other value.
bool expression_text(HostValue v, std::string& text);
/// Characters first (NUL bytes dropped), then a class value's text, then
/// numbers; "" for anything else or null.
std::string text_from_host_value(HostValue v);

/// The usual reading of an argument: a class value's text, a numeric array's
/// text, or a char array's characters; ok is false (text "") for anything else.
struct ArgumentText {
    std::string text;
    bool ok = false;
};
ArgumentText argument_text(HostValue v);

}  // namespace orvanel
