// The ideal commands of the field and ideal unit. Each reads its ideals with
// the ideal text reader, computes a Gröbner basis and runs one ideal
// operation. A generator that is not a polynomial, an ideal the command has no
// value for and a computation that fails answer "error: <command>: <reason>",
// never a value that could be mistaken for a result.
#include <string>
#include <vector>

#include "bindings/comma_list.h"
#include "bindings/ideal_text.h"
#include "bindings/unit2_commands.h"
#include "commalg/hilbert.h"
#include "commalg/ideal_ops.h"
#include "commalg/minimal_generators.h"
#include "commalg/prime_components.h"
#include "commalg/zero_dimensional.h"
#include "groebner/groebner.h"
#include "groebner/reduction.h"
#include "kernel/context.h"
#include "kernel/error.h"

namespace orvanel {

namespace {

/// The reduced lexicographic basis; an engine that cannot give one raises.
/// (Dimension questions read the cheaper graded basis.)
std::vector<PolyQ> basis_of(IdealGenerators I) { return compute_groebner_basis(std::move(I)); }

using IdealRoutine = std::string (*)(Context&, const IdealGenerators&);

/// The ideal of input i (read_ideal_argument); the zero ideal only where the
/// command has a value for it.
IdealGenerators ideal_argument(const Unit2Call& call, std::size_t i, const char* zero_answer) {
    return read_ideal_argument(call.context(), call.text(i), zero_answer != nullptr);
}

/// The common shape of the one-ideal commands: zero_answer is the zero ideal's
/// value where it holds in every polynomial ring, null where the command has
/// none (the ideal's text then names no ring).
std::string one_ideal(const Unit2Call& call, const char* zero_answer, IdealRoutine routine) {
    const IdealGenerators I = ideal_argument(call, 0, zero_answer);
    if (I.empty()) return zero_answer;
    return routine(call.context(), I);
}

std::string associated_primes_text(const Unit2Call& call) {
    return one_ideal(call, nullptr, [](Context& ctx, const IdealGenerators& I) {
        return print_ideal_list(ctx, associated_primes(basis_of(I), ideal_variable_count(I)));
    });
}

std::string minimal_primes_text(const Unit2Call& call) {
    return one_ideal(call, nullptr, [](Context& ctx, const IdealGenerators& I) {
        return print_ideal_list(ctx, minimal_primes(basis_of(I), ideal_variable_count(I)));
    });
}

std::string ideal_dimension_text(const Unit2Call& call) {
    return one_ideal(call, nullptr, [](Context&, const IdealGenerators& I) {
        const std::uint64_t n = ideal_variable_count(I);
        return std::to_string(ideal_dimension(graded_basis(I, "IdealDimension"), static_cast<std::uint32_t>(n)));
    });
}

std::string hilbert_series_text(const Unit2Call& call) {
    return one_ideal(call, nullptr, [](Context&, const IdealGenerators& I) {
        return unsigned_list_text(hilbert_function(I, ideal_variable_count(I), 20));
    });
}

std::string minimal_generators_text(const Unit2Call& call) {
    return one_ideal(call, "[]", [](Context& ctx, const IdealGenerators& I) {
        // A homogeneous ideal has a least number of generators; other ideals
        // have no such invariant and get an irredundant set of their own.
        if (is_homogeneous_ideal(I)) return print_polynomial_list(ctx, minimal_generating_set(I));
        return print_polynomial_list(ctx, irredundant_generating_set(I));
    });
}

std::string is_zero_dimensional_text(const Unit2Call& call) {
    return one_ideal(call, nullptr, [](Context&, const IdealGenerators& I) {
        return std::string(is_zero_dimensional(graded_basis(I, "IsZeroDimensional")) ? "1" : "0");
    });
}

std::string ideal_intersection_text(const Unit2Call& call) {
    Context& ctx = call.context();
    const IdealGenerators I = ideal_argument(call, 0, "[]");
    const IdealGenerators J = ideal_argument(call, 1, "[]");
    if (I.empty() || J.empty()) return "[]";
    // The answer is the reduced basis of I ∩ J whatever generators stand for
    // I and J: no basis of either is needed first (their lex bases can have
    // far higher degrees than the generators, which the elimination pays for).
    return print_polynomial_list(ctx, ideal_intersection(I, J));
}

std::string ideal_membership_text(const Unit2Call& call) {
    Context& ctx = call.context();
    IdealGenerators I = ideal_argument(call, 1, "0");
    const std::optional<PolyQ> f = read_ideal_element(ctx, call.text(0), I);
    if (!f) throw Error(kErrInvalidArgument, "the element is not a polynomial");
    // The zero ideal holds 0 alone.
    if (I.empty()) return f->is_zero() ? "1" : "0";
    // The graded basis is the cheap one; f is reduced under the same order.
    PolyQ g = *f;
    g.set_order_code(2);
    return std::string(reduces_to_zero(g, graded_basis(I, "IdealMembership")) ? "1" : "0");
}

using ElementRoutine = IdealGenerators (*)(const IdealGenerators&, const PolyQ&);

/// The quotient and the saturation of the zero ideal are zero.
std::string ideal_and_element(const Unit2Call& call, ElementRoutine routine) {
    Context& ctx = call.context();
    IdealGenerators I = ideal_argument(call, 0, "[]");
    if (I.empty()) return "[]";
    const std::optional<PolyQ> f = read_ideal_element(ctx, call.text(1), I);
    if (!f) throw Error(kErrInvalidArgument, "the element is not a polynomial");
    // The operations read generators: no basis of I is needed first.
    return print_polynomial_list(ctx, routine(I, *f));
}

std::string ideal_quotient_text(const Unit2Call& call) {
    return ideal_and_element(call, ideal_quotient);
}

std::string ideal_saturation_text(const Unit2Call& call) {
    return ideal_and_element(call, ideal_saturation);
}

}  // namespace

ORVANEL_UNIT2_ENTRY(AssociatedPrimes, associated_primes_text)
ORVANEL_UNIT2_ENTRY(IdealDimension, ideal_dimension_text)
ORVANEL_UNIT2_ENTRY(HilbertSeries, hilbert_series_text)
ORVANEL_UNIT2_ENTRY(IdealIntersection, ideal_intersection_text)
ORVANEL_UNIT2_ENTRY(IdealMembership, ideal_membership_text)
ORVANEL_UNIT2_ENTRY(MinimalGenerators, minimal_generators_text)
ORVANEL_UNIT2_ENTRY(IdealQuotient, ideal_quotient_text)
ORVANEL_UNIT2_ENTRY(IdealSaturation, ideal_saturation_text)
ORVANEL_UNIT2_ENTRY(IsZeroDimensional, is_zero_dimensional_text)
ORVANEL_UNIT2_ENTRY(MinimalPrimes, minimal_primes_text)

}  // namespace orvanel
