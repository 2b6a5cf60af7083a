#include "bindings/unit1_arguments.h"

#include "bindings/unit1_commands.h"
#include "host/host_value.h"

namespace orvanel {

std::optional<std::vector<std::string>> derivative_names(const EntryInputs& in) {
    std::vector<std::string> names;
    for (std::int32_t i = 1; i < in.count(); ++i) {
        if (in.is_numeric(i)) {
            const std::int32_t k = in.leading_int(i, 0);
            if (k > kMaxDerivativeCount || static_cast<std::int64_t>(names.size()) + k > kMaxDerivativeCount) {
                return std::nullopt;
            }
            const std::string name = names.empty() ? "x" : names.back();
            if (names.empty()) names.push_back(name);
            for (std::int32_t j = 1; j < k; ++j) names.push_back(name);
        } else {
            std::string name = text_from_host_value(in[i]);
            names.push_back(name.empty() ? "x" : std::move(name));
        }
    }
    if (static_cast<std::int64_t>(names.size()) > kMaxDerivativeCount) return std::nullopt;
    return names;
}

IntegralArguments integral_arguments(const EntryInputs& in) {
    IntegralArguments a;
    for (std::int32_t i = 1; i < in.count(); ++i) {
        if (in.is_numeric(i)) {
            a.bounds.push_back(text_from_numeric_array(in[i]));
        } else {
            std::string name = text_from_host_value(in[i]);
            a.names.push_back(name.empty() ? "x" : std::move(name));
        }
    }
    return a;
}

std::int32_t taylor_order(const EntryInputs& in) { return in.count() >= 5 ? in.leading_int(4, 6) : 6; }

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

std::string dsolve_input_text(const std::string& ode, const EntryInputs& in) {
    std::string text = ode;
    for (std::int32_t i = 2; i < in.count(); ++i) {
        std::string c = dsolve_condition_text(in[i]);
        if (!c.empty()) text.append(", ").append(c);
    }
    return text;
}

}  // namespace orvanel
