// Geometry commands over ideals and finite fields: the Hilbert polynomial and
// the multiplicity of an ideal, and the orders of the symplectic, orthogonal
// and unitary groups over the field with q elements.
#include <gmpxx.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "bindings/ideal_text.h"
#include "bindings/unit2_commands.h"
#include "commalg/hilbert.h"
#include "groups/classical_orders.h"
#include "kernel/context.h"

namespace orvanel {

namespace {

/// An unsigned 32-bit decimal as the C library's stoul reads it: leading white
/// space, an optional sign (a minus negates modulo 2^32), digits up to the
/// first other character.
std::uint32_t read_u32(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool minus = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) minus = text[i++] == '-';
    std::uint64_t v = 0;
    bool digit = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        digit = true;
        v = v * 10 + static_cast<std::uint64_t>(text[i] - '0');
        if (v > 0xFFFFFFFFull) throw std::out_of_range("stoul argument out of range");
    }
    if (!digit) throw std::invalid_argument("invalid stoul argument");
    const auto u = static_cast<std::uint32_t>(v);
    return minus ? static_cast<std::uint32_t>(0u - u) : u;
}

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
    const std::uint32_t m = read_u32(call.text(0));
    return symplectic_order(m, read_u32(call.text(1))).get_str();
}

std::string orthogonal_order_text(const Unit2Call& call) {
    const std::uint32_t n = read_u32(call.text(0));
    return orthogonal_order(n, read_u32(call.text(1))).get_str();
}

std::string unitary_order_text(const Unit2Call& call) {
    const std::uint32_t n = read_u32(call.text(0));
    return unitary_order(n, read_u32(call.text(1))).get_str();
}

}  // namespace

#define ORVANEL_GEOMETRY_ENTRY(entry, routine)                                                     \
    void cmd_##entry(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) { \
        run_unit2_entry(Unit2::entry, routine, outputs, input_count, inputs);                    \
    }
ORVANEL_GEOMETRY_ENTRY(HilbertPolynomial, hilbert_polynomial_text)
ORVANEL_GEOMETRY_ENTRY(IdealMultiplicity, ideal_multiplicity_text)
ORVANEL_GEOMETRY_ENTRY(SpOrder, symplectic_order_text)
ORVANEL_GEOMETRY_ENTRY(OrthogonalOrder, orthogonal_order_text)
ORVANEL_GEOMETRY_ENTRY(UnitaryOrder, unitary_order_text)
#undef ORVANEL_GEOMETRY_ENTRY

}  // namespace orvanel
