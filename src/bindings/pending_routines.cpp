// Routines of the first binding unit whose engine is not part of this build.
// Each makes its command answer "<command>: not available in this build". A
// family that lands deletes its lines here and defines the routines in its own
// file (see unit1_commands.h).
#include <string>
#include <vector>

#include "bindings/entry_frame.h"
#include "bindings/unit1_commands.h"

namespace orvanel {

using S = const std::string&;

// clang-format off
std::string diff_vars_text(S, const std::vector<std::string>&) { not_available("diff"); }
std::string diff_repeat_text(S, S, std::int32_t) { not_available("diff"); }
std::string int_text(S, S) { not_available("int"); }
std::string definite_int_text(S, S, S, S) { not_available("int"); }
std::string gradient_text(S, S) { not_available("gradient"); }
std::string hessian_text(S, S) { not_available("hessian"); }
std::string jacobian_text(S, S) { not_available("jacobian"); }
std::string limit_point_text(S, S, S) { not_available("limit"); }
std::string taylor_series_text(S, S, std::int32_t) { not_available("taylor"); }
std::string solve_text(S, S) { not_available("solve"); }
std::string groebner_text(S) { not_available("groebner"); }
std::string fourier_text(S, S) { not_available("fourier"); }
std::string ifourier_text(S, S) { not_available("ifourier"); }
std::string laplace_text(S, S) { not_available("laplace"); }
std::string ilaplace_text(S, S) { not_available("ilaplace"); }
std::string dsolve_text(S, S) { not_available("dsolve"); }
std::string translate_macaulay2(S) { not_available("macaulay22m"); }
std::string translate_magma(S) { not_available("magma2m"); }
std::string translate_singular(S) { not_available("singular2m"); }
// Routines wired by the polynomial and matrix family (next change).
std::string simplify_text(S) { not_available("simplify"); }
std::string subs_text(S, S, S) { not_available("subs"); }
std::string symdisc_text(S, S) { not_available("symdisc"); }
std::string expand_text(S) { not_available("expand"); }
std::string factor_text(S) { not_available("factor"); }
std::string factor_over_text(S, S, S) { not_available("factor_over"); }
std::string galois_group_text(S, S) { not_available("GaloisGroup"); }
std::string gcd_text(S, S) { not_available("gcd"); }
std::string lcm_text(S, S) { not_available("lcm"); }
std::string resultant_text(S, S, S) { not_available("resultant"); }
std::string roots_text(S, S) { not_available("roots"); }
std::string det_text(S) { not_available("det"); }
std::string inv_text(S) { not_available("inv"); }
std::string rank_text(S) { not_available("rank"); }
std::string rref_text(S) { not_available("rref"); }
std::string trace_text(S) { not_available("trace"); }
std::string poly_det_text(S) { not_available("poly_det"); }
std::string eigenvalues_exact(S) { not_available("eig"); }
// clang-format on

}  // namespace orvanel
