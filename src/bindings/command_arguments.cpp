#include "bindings/command_arguments.h"

#include <cmath>
#include <cstdlib>

#include "host/host_value.h"
#include "host/unit_context.h"
#include "kernel/context.h"
#include "kernel/expr.h"
#include "kernel/expr_symbols.h"

namespace orvanel {

namespace {

constexpr std::string_view kConstantNames[] = {"Pi", "pi", "PI", "E", "inf", "Inf", "infinity", "Infinity", "infty"};

std::string_view trimmed(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    return t;
}

bool is_identifier(std::string_view t) {
    if (t.empty() || (t[0] >= '0' && t[0] <= '9')) return false;
    for (char c : t) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

/// True when text parses to an expression whose symbols are all constant names.
bool is_constant_expression(const std::string& text) {
    try {
        const Expr e = unit_context().parse(text);
        for (const std::string& name : symbol_names(e)) {
            if (!is_constant_name(name)) return false;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

bool is_constant_name(std::string_view name) {
    for (std::string_view c : kConstantNames) {
        if (name == c) return true;
    }
    return false;
}

bool is_variable_name(std::string_view text) { return is_identifier(text) && !is_constant_name(text); }

CommandArgument read_command_argument_text(const std::string& text) {
    const std::string_view t = trimmed(text);
    if (is_variable_name(t)) return {CommandArgument::Kind::Name, std::string(t)};
    std::string value(t);
    if (!value.empty() && is_constant_expression(value)) return {CommandArgument::Kind::Value, std::move(value)};
    return {CommandArgument::Kind::Neither, std::move(value)};
}

CommandArgument read_command_argument(HostValue v) {
    if (v != nullptr && !hvIsChar(v) && hvGetDoublesRO(v) != nullptr) {
        return {CommandArgument::Kind::Value, text_from_numeric_array(v)};
    }
    return read_command_argument_text(text_from_host_value(v));
}

std::optional<std::int32_t> read_count(HostValue v, std::int32_t lowest, std::int32_t highest) {
    double x = 0;
    if (v != nullptr && !hvIsChar(v) && hvGetDoublesRO(v) != nullptr) {
        if (hvGetNumberOfElements(v) != 1) return std::nullopt;
        x = hvGetDoublesRO(v)[0];
    } else {
        const std::string text(trimmed(text_from_host_value(v)));
        // A decimal number only: no hexadecimal, no words such as inf or nan.
        if (text.empty() || text.size() > 32) return std::nullopt;
        for (char c : text) {
            if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+')) {
                return std::nullopt;
            }
        }
        char* end = nullptr;
        x = std::strtod(text.c_str(), &end);
        if (end != text.c_str() + text.size()) return std::nullopt;
    }
    if (!std::isfinite(x) || x != std::floor(x) || x < lowest || x > highest) return std::nullopt;
    return static_cast<std::int32_t>(x);
}

}  // namespace orvanel
