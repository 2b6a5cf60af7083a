// DedekindZetaResidue and NumberFieldRegulator of the arithmetic-geometry unit.
// A value that cannot be proven throws, and the command answers its reason.
#include <optional>
#include <string>

#include "bindings/unit2_commands.h"
#include "kernel/error.h"
#include "numtheory/zeta_residue.h"
#include "poly/expr_to_poly.h"
#include "simplify/parse_simplify_cached.h"

namespace orvanel {

namespace {

nt::NumberField field_argument(const Unit2Call& c) {
    const std::optional<PolyQ> f = expr_to_poly_auto(c.context(), parse_simplify_cached(c.context(), c.text(0)));
    if (!f) throw Error(kErrInvalidArgument, "not a polynomial");
    return nt::NumberField::from_poly(*f);
}

std::string dedekind_zeta_residue_text(const Unit2Call& c) {
    const nt::DedekindZetaResult r = nt::dedekind_zeta_residue(field_argument(c), 256);
    if (!r.ok) throw Error(kErrUnsupported, r.note);
    return r.value.to_string(16);
}

std::string number_field_regulator_text(const Unit2Call& c) {
    return nt::number_field_regulator(field_argument(c), 256).to_string(16);
}

}  // namespace

ORVANEL_UNIT2_ENTRY(DedekindZetaResidue, dedekind_zeta_residue_text)
ORVANEL_UNIT2_ENTRY(NumberFieldRegulator, number_field_regulator_text)

}  // namespace orvanel
