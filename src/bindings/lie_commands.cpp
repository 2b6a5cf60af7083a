// The Lie and Weyl commands: type texts and Dynkin labels in, texts out. The
// engines answer unknown types and unusable labels with their own texts; a
// size past an engine's limit is an Error, which reaches the host as the
// command's error.
#include <cstdlib>
#include <string>
#include <vector>

#include "bindings/comma_list.h"
#include "bindings/unit2_commands.h"
#include "groups/lie_types.h"
#include "groups/lie_weights.h"
#include "host/command_list.h"

namespace orvanel {

namespace {

/// "a1,a2,..." with optional brackets; empty pieces are skipped and each piece
/// reads as its leading signed decimal digits (none reads as 0).
std::vector<std::int64_t> read_labels(const std::string& text) {
    std::string t = trim_blanks(text);
    if (!t.empty() && t.front() == '[') t.erase(0, 1);
    if (!t.empty() && t.back() == ']') t.pop_back();
    std::vector<std::int64_t> labels;
    for (const std::string& piece : split_comma_list(t))
        if (!piece.empty()) labels.push_back(std::atoll(piece.c_str()));
    return labels;
}

std::string representation_dimension_text(const Unit2Call& c) {
    return weyl_dimension(trim_blanks(c.text(0)), read_labels(c.text(1)));
}

std::string root_system_text(const Unit2Call& c) {
    const auto type = read_lie_type(trim_blanks(c.text(0)));
    return type ? lie_root_count(*type).get_str() : "unknown Lie type";
}

std::string weight_multiplicities_text(const Unit2Call& c) {
    const WeightMultiplicities w = freudenthal_multiplicities(trim_blanks(c.text(0)), read_labels(c.text(1)));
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
    const mpz_class order = weyl_group_order(trim_blanks(c.text(0)));
    return order < 0 ? "unknown Coxeter type" : order.get_str();
}

}  // namespace

ORVANEL_UNIT2_ENTRY(LieRepresentationDimension, representation_dimension_text)
ORVANEL_UNIT2_ENTRY(LieRootSystem, root_system_text)
ORVANEL_UNIT2_ENTRY(LieWeightMultiplicities, weight_multiplicities_text)
ORVANEL_UNIT2_ENTRY(WeylGroupOrder, weyl_group_order_text)

}  // namespace orvanel
