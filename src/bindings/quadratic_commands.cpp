// Class numbers and L(1) of quadratic fields (arithmetic-geometry unit) and
// the invariants of Gamma0(N) (geometry unit).
#include <string>

#include "bindings/numtheory_arguments.h"
#include "bindings/unit2_commands.h"
#include "host/command_list.h"
#include "kernel/bigfloat.h"
#include "kernel/error.h"
#include "numtheory/l_values.h"
#include "numtheory/modular_forms.h"
#include "numtheory/quadratic_l_values.h"

namespace orvanel {

namespace {

std::string analytic_class_number_text(const Unit2Call& c) {
    return analytic_class_number(nt_integer(c.text(0), "AnalyticClassNumber")).get_str();
}

// 16 significant digits, all of them correct.
std::string quadratic_l1_text(const Unit2Call& c) {
    const mpz_class D = nt_integer(c.text(0), "QuadraticL1");
    const BigFloat a = quadratic_l1(D, 96), b = quadratic_l1(D, 160);
    if (a.to_string(18) != b.to_string(18)) throw Error(kErrDomain, "QuadraticL1: no correct digits");
    return b.to_string(16);
}

std::string modular_forms_dimension_text(const Unit2Call& c) {
    const char* who = "ModularFormsDimension";
    const mpz_class k = nt_integer(c.text(0), who);
    const mpz_class N = nt_integer_at_least(c.text(1), 1, who, "N");
    if (!k.fits_slong_p() || cmp(abs(k), 1000000000) > 0)
        throw Error(kErrLimit, "ModularFormsDimension: |k| above 1000000000");
    const FormDimensions d = gamma0_form_dimensions(k.get_si(), N);
    return "m=" + d.modular.get_str() + " s=" + d.cusp.get_str();
}

std::string x0_genus_text(const Unit2Call& c) {
    return gamma0_invariants(nt_integer_at_least(c.text(0), 1, "X0Genus", "N")).genus.get_str();
}

}  // namespace

ORVANEL_UNIT2_ENTRY(AnalyticClassNumber, analytic_class_number_text)
ORVANEL_UNIT2_ENTRY(QuadraticL1, quadratic_l1_text)
ORVANEL_UNIT2_ENTRY(ModularFormsDimension, modular_forms_dimension_text)
ORVANEL_UNIT2_ENTRY(X0Genus, x0_genus_text)

}  // namespace orvanel
