// The four exports the host looks up after loading the plug-in.
#include <cstdint>

#include "host/command_list.h"
#include "host/command_table.h"
#include "host/host_value.h"
#include "host/overloads.h"
#include "kernel/export.h"
#include "kernel/gmp_memory.h"

namespace orvanel {
namespace {

struct Overload {
    const char* name;
    hvEntryFunc handler;
};

// Every overloaded host function name, in registration order.
const Overload kOverloads[] = {
    {"simplify", cmd_simplify}, {"diff", cmd_diff}, {"int", cmd_int},
    {"gradient", cmd_gradient}, {"jacobian", cmd_jacobian}, {"hessian", cmd_hessian},
    {"limit", cmd_limit}, {"taylor", cmd_taylor}, {"factor", cmd_factor},
    {"expand", cmd_expand}, {"gcd", cmd_gcd}, {"lcm", cmd_lcm},
    {"isprime", overload_isprime}, {"nchoosek", overload_nchoosek}, {"resultant", cmd_resultant},
    {"solve", cmd_solve}, {"subs", cmd_subs}, {"det", cmd_det},
    {"inv", cmd_inv}, {"rref", cmd_rref}, {"eig", cmd_eig},
    {"rank", cmd_rank}, {"trace", cmd_trace}, {"laplace", cmd_laplace},
    {"ilaplace", cmd_ilaplace}, {"fourier", cmd_fourier}, {"ifourier", cmd_ifourier},
    {"dsolve", cmd_dsolve}, {"ode_ivp", cmd_ode_ivp}, {"ode_bvp", cmd_ode_bvp},
    {"groebner", cmd_groebner}, {"poly_det", cmd_poly_det}, {"latex", cmd_latex},
    {"GaloisGroup", cmd_GaloisGroup}, {"pAdicField", cmd_pAdicField}, {"padic", cmd_padic},
    {"Log", cmd_Log}, {"Exp", cmd_Exp}, {"Sqrt", cmd_Sqrt},
    {"Valuation", cmd_Valuation}, {"dim", cmd_IdealDimension}, {"degree", cmd_degree},
    {"depth", cmd_depth}, {"codim", cmd_codim}, {"regularity", cmd_regularity},
    {"pdim", cmd_pdim}, {"betti", cmd_betti}, {"radical", cmd_radical},
    {"associatedPrimes", cmd_associatedPrimes}, {"minimalPrimes", cmd_minimalPrimes},
    {"primaryDecomposition", cmd_primaryDecomposition},
    {"equidimensionalDecomposition", cmd_equidimensionalDecomposition},
    {"singularLocus", cmd_singularLocus}, {"tangentCone", cmd_tangentCone},
    {"hilbertSeries", cmd_hilbertSeries}, {"koszul", cmd_koszul}, {"Ext", cmd_Ext},
    {"Tor", cmd_Tor}, {"res", cmd_res}, {"gb", cmd_groebner},
    {"gbz", cmd_gbz}, {"gbp", cmd_gbp}, {"singular2m", cmd_singular2m},
    {"macaulay22m", cmd_macaulay22m},
#define ORVANEL_ELEMENTARY_OVERLOAD(name) {#name, overload_##name},
    ORVANEL_ELEMENTARY_LIST(ORVANEL_ELEMENTARY_OVERLOAD)
#undef ORVANEL_ELEMENTARY_OVERLOAD
};

static_assert(sizeof kOverloads / sizeof kOverloads[0] == 95);

// GMP's and MPFR's memory goes through the engine's functions while the
// plug-in is loaded: counted in the commands' budgets, and never the end of
// the host's process when an allocation fails. Under an address-space limit
// the allocator's arenas are kept few first, before the workers start.
const bool malloc_arenas_fitted = (fit_malloc_arenas_to_address_space(), true);
const GmpMemoryFunctions gmp_memory_functions;

}  // namespace
}  // namespace orvanel

extern "C" {

ORVANEL_EXPORT int32_t hvPluginInit() {
    using namespace orvanel;
    const int32_t id = register_host_class();
    if (id < 0) return -1;
    try {
    const char* cls = "orvanel";
    hvRegisterOperator(cls, "+", id, op_plus);
    hvRegisterOperator(cls, "-", id, op_minus);
    hvRegisterOperator(cls, "*", id, op_times);
    hvRegisterOperator(cls, "/", id, op_divide);
    hvRegisterOperator(cls, "^", id, op_power);
    hvRegisterOperator(cls, ".*", id, op_times);
    hvRegisterOperator(cls, "./", id, op_divide);
    hvRegisterOperator(cls, ".^", id, op_power);
    hvRegisterOperator(cls, "==", id, op_equal);
    hvRegisterOperator(cls, "~=", id, op_not_equal);
    hvRegisterOperatorID(cls, 19, id, op_concat_horizontal);
    hvRegisterOperatorID(cls, 20, id, op_concat_vertical);
    hvRegisterUnaryOperatorID(cls, 21, id, op_unary_minus);
    hvRegisterUnaryOperatorID(cls, 22, id, op_unary_plus);
    for (const Overload& o : kOverloads) hvOverloadFunction(cls, o.name, table_entry(o.name, o.handler));
    } catch (...) {
        return -1;  // the host's own bookkeeping failed; nothing may cross back into it
    }
    return 0;
}

__attribute__((visibility("hidden"))) int32_t orvanel_plugin_fini_impl() noexcept { return 0; }

// One function behind both names.
ORVANEL_EXPORT int32_t hvPluginFini() noexcept __attribute__((alias("orvanel_plugin_fini_impl")));
ORVANEL_EXPORT int32_t hvPluginInitLib() noexcept __attribute__((alias("orvanel_plugin_fini_impl")));

ORVANEL_EXPORT const hvCommandRecord* hvPluginFunctions() { return orvanel::command_table(); }

}  // extern "C"
