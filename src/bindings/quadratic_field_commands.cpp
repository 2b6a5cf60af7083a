// Quadratic-field commands of the fields-and-ideals unit. Failures (an
// unreadable integer, an unsuitable discriminant) throw and the command
// answers "error: <command>: <reason>".
#include <string>

#include "bindings/field_text.h"
#include "bindings/unit2_commands.h"
#include "kernel/error.h"
#include "numtheory/binary_quadratic_forms.h"
#include "numtheory/quadratic_class_number.h"
#include "numtheory/quadratic_field.h"

namespace orvanel {

namespace {

mpz_class integer_argument(const std::string& text) {
    mpz_class v;
    if (!read_gmp_integer(text, v)) throw Error(kErrInvalidArgument, "not an integer");
    return v;
}

std::string class_number_text(const Unit2Call& c) {
    return class_number_bsgs(integer_argument(c.text(0))).get_str();
}

std::string unit_count_text(const Unit2Call& c) {
    const QuadraticField K(integer_argument(c.text(0)));
    return std::to_string(unit_count(K));
}

std::string fundamental_unit_text(const Unit2Call& c) {
    const QuadraticUnit u = fundamental_unit(integer_argument(c.text(0)));
    return "(" + u.x.get_str() + ", " + u.y.get_str() + ")";
}

std::string continued_fraction_text(const Unit2Call& c) {
    const SqrtContinuedFraction cf = continued_fraction_sqrt(integer_argument(c.text(0)));
    std::string out = "[" + cf.a0.get_str() + "; ";
    for (std::size_t i = 0; i < cf.period.size(); ++i) out += (i ? ", " : "") + cf.period[i].get_str();
    return out + "]";
}

}  // namespace

ORVANEL_UNIT2_ENTRY(ClassNumber, class_number_text)
ORVANEL_UNIT2_ENTRY(UnitCount, unit_count_text)
ORVANEL_UNIT2_ENTRY(FundamentalUnit, fundamental_unit_text)
ORVANEL_UNIT2_ENTRY(ContinuedFraction, continued_fraction_text)

}  // namespace orvanel
