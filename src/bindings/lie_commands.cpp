// The Lie and Weyl commands: type texts and Dynkin labels in, texts out. The
// engines answer unknown types and unusable labels with their own texts; a
// size past an engine's limit is an Error, which reaches the host as the
// command's error.
#include <cstdlib>
#include <string>
#include <vector>

#include "bindings/unit2_commands.h"
#include "groups/lie_types.h"
#include "groups/lie_weights.h"
#include "host/command_list.h"

namespace orvanel {

namespace {

std::string trim_blanks_tabs(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

/// "a1,a2,..." with optional brackets; empty pieces are skipped and each piece
/// reads as its leading signed decimal digits (none reads as 0).
std::vector<std::int64_t> read_labels(const std::string& text) {
    std::string t = trim_blanks_tabs(text);
    if (!t.empty() && t.front() == '[') t.erase(0, 1);
    if (!t.empty() && t.back() == ']') t.pop_back();
    std::vector<std::int64_t> labels;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = t.find(',', start);
        const std::string piece = trim_blanks_tabs(t.substr(start, comma - start));
        if (!piece.empty()) labels.push_back(std::atoll(piece.c_str()));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return labels;
}

std::string representation_dimension_text(const Unit2Call& c) {
    return weyl_dimension(trim_blanks_tabs(c.text(0)), read_labels(c.text(1)));
}

std::string root_system_text(const Unit2Call& c) {
    const auto type = read_lie_type(trim_blanks_tabs(c.text(0)));
    return type ? lie_root_count(*type).get_str() : "unknown Lie type";
}

std::string weight_multiplicities_text(const Unit2Call& c) {
    const WeightMultiplicities w = freudenthal_multiplicities(trim_blanks_tabs(c.text(0)), read_labels(c.text(1)));
    std::string out = "{dim=" + std::to_string(w.dim) + ", weights=[";
    for (std::size_t i = 0; i < w.weights.size(); ++i) {
        if (i) out += ", ";
        out += '[';
        for (std::size_t j = 0; j < w.weights[i].size(); ++j) {
            if (j) out += ',';
            out += std::to_string(w.weights[i][j]);
        }
        out += "]x" + std::to_string(w.multiplicities[i]);
    }
    return out + "]}";
}

std::string weyl_group_order_text(const Unit2Call& c) {
    const mpz_class order = weyl_group_order(trim_blanks_tabs(c.text(0)));
    return order < 0 ? "unknown Coxeter type" : order.get_str();
}

}  // namespace

void cmd_LieRepresentationDimension(int32_t, HostValue* out, int32_t n, const HostValue* in) {
    run_unit2_entry(Unit2::LieRepresentationDimension, representation_dimension_text, out, n, in);
}
void cmd_LieRootSystem(int32_t, HostValue* out, int32_t n, const HostValue* in) {
    run_unit2_entry(Unit2::LieRootSystem, root_system_text, out, n, in);
}
void cmd_LieWeightMultiplicities(int32_t, HostValue* out, int32_t n, const HostValue* in) {
    run_unit2_entry(Unit2::LieWeightMultiplicities, weight_multiplicities_text, out, n, in);
}
void cmd_WeylGroupOrder(int32_t, HostValue* out, int32_t n, const HostValue* in) {
    run_unit2_entry(Unit2::WeylGroupOrder, weyl_group_order_text, out, n, in);
}

}  // namespace orvanel
