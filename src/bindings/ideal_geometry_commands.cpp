// Geometry commands over ideals and finite fields: the Hilbert polynomial and
// the multiplicity of an ideal, and the orders of the symplectic, orthogonal
// and unitary groups over the field with q elements.
#include <gmpxx.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "bindings/decimal_text.h"
#include "bindings/ideal_text.h"
#include "bindings/unit2_commands.h"
#include "commalg/hilbert.h"
#include "groups/classical_orders.h"
#include "kernel/context.h"

namespace orvanel {

namespace {

std::string hilbert_polynomial_text(const Unit2Call& call) {
    const IdealGenerators I = parse_ideal_text(call.context(), call.text(0));
    if (I.empty()) return "parse error";
    return poly_to_text(hilbert_polynomial(I));
}

std::string ideal_multiplicity_text(const Unit2Call& call) {
    const IdealGenerators I = parse_ideal_text(call.context(), call.text(0));
    if (I.empty()) return "parse error";
    return std::to_string(ideal_multiplicity(I));
}

std::string symplectic_order_text(const Unit2Call& call) {
    const std::uint32_t m = read_stoul32(call.text(0));
    return symplectic_order(m, read_stoul32(call.text(1))).get_str();
}

std::string orthogonal_order_text(const Unit2Call& call) {
    const std::uint32_t n = read_stoul32(call.text(0));
    return orthogonal_order(n, read_stoul32(call.text(1))).get_str();
}

std::string unitary_order_text(const Unit2Call& call) {
    const std::uint32_t n = read_stoul32(call.text(0));
    return unitary_order(n, read_stoul32(call.text(1))).get_str();
}

}  // namespace

ORVANEL_UNIT2_ENTRY(HilbertPolynomial, hilbert_polynomial_text)
ORVANEL_UNIT2_ENTRY(IdealMultiplicity, ideal_multiplicity_text)
ORVANEL_UNIT2_ENTRY(SpOrder, symplectic_order_text)
ORVANEL_UNIT2_ENTRY(OrthogonalOrder, orthogonal_order_text)
ORVANEL_UNIT2_ENTRY(UnitaryOrder, unitary_order_text)

}  // namespace orvanel
