#include "bindings/unit1_arguments.h"

#include <gmpxx.h>

#include <cmath>
#include <exception>

#include "bindings/command_arguments.h"
#include "bindings/entry_frame.h"
#include "bindings/unit1_commands.h"
#include "bindings/text_lists.h"
#include "host/host_value.h"
#include "host/integer_text.h"
#include "host/unit_context.h"
#include "ode/ode_conditions.h"

namespace orvanel {

DerivativeNames derivative_names(const EntryInputs& in) {
    DerivativeNames d;
    std::vector<std::string>& names = d.names;
    for (std::int32_t i = 1; i < in.count(); ++i) {
        const CommandArgument a = read_command_argument(in[i]);
        if (a.kind == CommandArgument::Kind::Name) {
            names.push_back(a.text);
            continue;
        }
        // Anything but a name is a count: a number or a text whose value is a whole
        // number ('08', '3-1'); any other text is refused.
        const std::optional<std::int32_t> k = read_count(in[i], 0, INT32_MAX);
        if (!k) {
            // A whole count past 32 bits is a count, only far too many of them.
            const double x = in.is_numeric(i) ? hvGetDoublesRO(in[i])[0] : 0.0;
            bool huge = std::isfinite(x) && x > INT32_MAX && std::floor(x) == x;
            if (!in.is_numeric(i)) {
                mpz_class z;
                try {
                    huge = integer_from_text(a.text, z) && z > INT32_MAX;
                } catch (const std::exception& e) {
                    if (keeps_its_reason(e)) throw;
                    huge = false;  // no whole number: refused below
                }
            }
            d.status = huge ? DerivativeNames::Status::TooMany : DerivativeNames::Status::Invalid;
            d.invalid_input = i;
            return d;
        }
        if (*k > kMaxDerivativeCount || static_cast<std::int64_t>(names.size()) + *k > kMaxDerivativeCount) {
            d.status = DerivativeNames::Status::TooMany;
            return d;
        }
        const std::string name = names.empty() ? "x" : names.back();
        if (names.empty()) names.push_back(name);
        for (std::int32_t j = 1; j < *k; ++j) names.push_back(name);
    }
    if (static_cast<std::int64_t>(names.size()) > kMaxDerivativeCount) d.status = DerivativeNames::Status::TooMany;
    return d;
}

namespace {

bool holds_nan(HostValue v) {
    if (v == nullptr || hvIsChar(v)) return false;
    const double* d = hvGetDoublesRO(v);
    if (d == nullptr) return false;
    const std::size_t n = hvGetNumberOfElements(v);
    for (std::size_t k = 0; k < n; ++k)
        if (std::isnan(d[k])) return true;
    return false;
}

}  // namespace

IntegralArguments integral_arguments(const EntryInputs& in) {
    IntegralArguments a;
    for (std::int32_t i = 1; i < in.count(); ++i) {
        CommandArgument arg = read_point_argument(in[i]);
        switch (arg.kind) {
            case CommandArgument::Kind::Value:
                // A NaN is no point of the real line: the bounds are refused.
                if (holds_nan(in[i])) a.valid = false;
                a.bounds.push_back(std::move(arg.text));
                break;
            case CommandArgument::Kind::Name:
                a.names.push_back(std::move(arg.text));
                break;
            case CommandArgument::Kind::Neither:
                a.valid = false;
                break;
        }
    }
    return a;
}

std::optional<std::int32_t> taylor_order(const EntryInputs& in) {
    if (in.count() < 5) return 6;
    return read_count(in[4], 0, INT32_MAX);
}

namespace {

/// Nested cell arrays of dsolve conditions are read this deep; deeper ones give "".
constexpr int kMaxConditionNesting = 32;

std::string condition_text(HostValue v, int depth) {
    if (v == nullptr || depth > kMaxConditionNesting) return "";
    if (hvIsCell(v)) {
        std::string joined;
        const std::size_t n = hvGetNumberOfElements(v);
        for (std::size_t i = 0; i < n; ++i) {
            std::string t = condition_text(hvGetCellRO(v, i), depth + 1);
            if (t.empty()) continue;
            if (!joined.empty()) joined += ", ";
            joined += t;
        }
        return joined;
    }
    std::string text;
    for (char c : argument_text(v).text) {
        if (c != ' ') text += c;
    }
    if (text.size() < 2) return text;
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '=' && i + 1 < text.size() && text[i + 1] == '=') ++i;
    }
    return out;
}

}  // namespace

std::string dsolve_condition_text(HostValue v) { return condition_text(v, 0); }

bool is_dsolve_condition(HostValue v) {
    const std::string text = dsolve_condition_text(v);
    if (text.empty()) return false;
    // The solver cuts the conditions at every comma.
    for (const std::string& piece : split_top_level(text, ',')) {
        OdeCondition condition;
        if (!parse_ode_condition(unit_context(), trim_whitespace(piece), "y", condition)) return false;
    }
    return true;
}

std::string dsolve_input_text(const std::string& ode, const EntryInputs& in) {
    std::string text = ode;
    for (std::int32_t i = 2; i < in.count(); ++i) {
        std::string c = dsolve_condition_text(in[i]);
        if (!c.empty()) text.append(", ").append(c);
    }
    return text;
}

}  // namespace orvanel
