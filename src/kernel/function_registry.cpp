/*
 * Stores function records by name and answers lookups and argument-count checks on them. Readers
 * take the lock in shared mode and register_function takes it exclusively, so readers can run in
 * parallel while a write keeps them out. The built-in functions are rows of a constant table,
 * which register_builtin_functions turns into FunctionInfo objects and passes through
 * register_function; until it has run, their names are not found.
 */
#include "kernel/function_registry.h"

#include <mutex>

#include "kernel/error.h"

namespace orvanel {

// The lock ends with this call and the raw pointer shares no ownership. Growth of the map leaves
// it valid, since the record lives behind a shared_ptr; registering the name again drops the map's
// reference to that record.
const FunctionInfo* FunctionRegistry::lookup(const std::string& name) const {
    std::shared_lock<std::shared_mutex> g(lock_);
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : it->second.get();
}

// Searches the map itself instead of calling lookup: the record is read while the lock is held, so
// a replacement cannot come between search and comparison, and one thread must not lock a
// std::shared_mutex twice.
bool FunctionRegistry::check_arity(const std::string& name, std::uint64_t count) const {
    std::shared_lock<std::shared_mutex> g(lock_);
    auto it = entries_.find(name);
    if (it == entries_.end()) return false;
    const FunctionInfo& f = *it->second;
    // Both bounds are inclusive: diff, registered with 2 and 3, takes 2 or 3 arguments and refuses
    // 1 or 4.
    return f.min_arity <= count && count <= f.max_arity;
}

std::size_t FunctionRegistry::size() const {
    std::shared_lock<std::shared_mutex> g(lock_);
    return entries_.size();
}

void register_function(FunctionRegistry& registry, FunctionInfo&& info) {
    // Equal bounds pass, and so does 0 to 0, which constants such as Pi use. The throw comes
    // before info is moved from, so the caller's object stays intact.
    if (info.name.empty() || info.max_arity < info.min_arity)
        throw Error(kErrInvalidArgument, "invalid function registration");
    // Copied first, because the move below takes info.name away.
    std::string key = info.name;
    auto record = std::make_shared<FunctionInfo>(std::move(info));
    // A moved-from string is valid but its content is unspecified, so clearing is what makes the
    // caller's strings empty.
    info.name.clear();
    info.latex_name.clear();
    // Taken this late so that the checks and the building of the record do not hold up readers.
    std::unique_lock<std::shared_mutex> g(registry.lock_);
    // Swaps the pointer under an existing key; the old record is not edited in place.
    registry.entries_.insert_or_assign(std::move(key), std::move(record));
}

namespace {

// Plain pointers and small integers let the table be constexpr; the arities widen to 64 bits when
// a row becomes a FunctionInfo.
struct Builtin {
    const char* name;
    std::uint8_t min_arity;
    std::uint8_t max_arity;
    bool symmetric;
    const char* latex;
};

// Registration order matters only for the three names listed twice (the later record wins).
constexpr Builtin kBuiltins[] = {
    {"sin", 1, 1, false, "\\sin"},
    {"cos", 1, 1, false, "\\cos"},
    {"tan", 1, 1, false, "\\tan"},
    {"sec", 1, 1, false, "\\sec"},
    {"csc", 1, 1, false, "\\csc"},
    {"cot", 1, 1, false, "\\cot"},
    {"asin", 1, 1, false, "\\arcsin"},
    {"acos", 1, 1, false, "\\arccos"},
    {"atan", 1, 1, false, "\\arctan"},
    {"atan2", 2, 2, false, "\\operatorname{atan2}"},
    {"sinh", 1, 1, false, "\\sinh"},
    {"cosh", 1, 1, false, "\\cosh"},
    {"tanh", 1, 1, false, "\\tanh"},
    {"coth", 1, 1, false, "\\coth"},
    {"sech", 1, 1, false, "\\operatorname{sech}"},
    {"csch", 1, 1, false, "\\operatorname{csch}"},
    {"asinh", 1, 1, false, "\\operatorname{arcsinh}"},
    {"acosh", 1, 1, false, "\\operatorname{arccosh}"},
    {"atanh", 1, 1, false, "\\operatorname{arctanh}"},
    {"acoth", 1, 1, false, "\\operatorname{arccoth}"},
    {"asech", 1, 1, false, "\\operatorname{arcsech}"},
    {"acsch", 1, 1, false, "\\operatorname{arccsch}"},
    {"exp", 1, 1, false, "\\exp"},
    {"log", 1, 1, false, "\\log"},
    {"log2", 1, 1, false, "\\log_2"},
    {"log10", 1, 1, false, "\\log_{10}"},
    {"sqrt", 1, 1, false, "\\sqrt"},
    {"diff", 2, 3, false, "\\frac{d}{dx}"},
    {"abs", 1, 1, false, "\\operatorname{abs}"},
    {"sign", 1, 1, false, "\\operatorname{sgn}"},
    {"floor", 1, 1, false, "\\lfloor"},
    {"ceil", 1, 1, false, "\\lceil"},
    {"round", 1, 1, false, "\\operatorname{round}"},
    {"factorial", 1, 1, false, "!"},
    {"gcd", 2, 2, true, "\\gcd"},
    {"lcm", 2, 2, true, "\\operatorname{lcm}"},
    {"mod", 2, 2, false, "\\bmod"},
    {"min", 1, 64, true, "\\min"},
    {"max", 1, 64, true, "\\max"},
    {"Vector", 0, 64, false, "\\mathbf"},
    {"AiryAi", 1, 1, false, "\\operatorname{Ai}"},
    {"AiryBi", 1, 1, false, "\\operatorname{Bi}"},
    {"BesselJ", 2, 2, false, "J"},
    {"BesselY", 2, 2, false, "Y"},
    {"BesselI", 2, 2, false, "I"},
    {"BesselK", 2, 2, false, "K"},
    {"LegendreP", 2, 2, false, "P"},
    {"LegendreQ", 2, 2, false, "Q"},
    {"Hypergeometric2F1", 4, 4, false, "{}_2F_1"},
    {"Hypergeometric1F1", 3, 3, false, "{}_1F_1"},
    {"HypergeometricPFq", 2, 64, false, "{}_pF_q"},
    {"ChebyshevT", 1, 1, false, "T"},
    {"ChebyshevU", 1, 1, false, "U"},
    {"LaguerreL", 1, 2, false, "L"},
    {"HermiteH", 1, 1, false, "H"},
    {"GegenbauerC", 2, 2, false, "C"},
    {"JacobiP", 3, 3, false, "P"},
    {"Gamma", 1, 1, false, "\\Gamma"},
    {"Erf", 1, 1, false, "\\operatorname{erf}"},
    {"Erfc", 1, 1, false, "\\operatorname{erfc}"},
    {"Erfi", 1, 1, false, "\\operatorname{erfi}"},
    {"Heaviside", 1, 1, false, "\\operatorname{H}"},
    {"Dirac", 1, 1, false, "\\delta"},
    {"Sign", 1, 1, false, "\\operatorname{sgn}"},
    {"Ei", 1, 1, false, "\\operatorname{Ei}"},
    {"Si", 1, 1, false, "\\operatorname{Si}"},
    {"Ci", 1, 1, false, "\\operatorname{Ci}"},
    {"Shi", 1, 1, false, "\\operatorname{Shi}"},
    {"Chi", 1, 1, false, "\\operatorname{Chi}"},
    {"JacobiAm", 2, 2, false, "\\operatorname{am}"},
    {"JacobiSn", 2, 2, false, "\\operatorname{sn}"},
    {"JacobiCn", 2, 2, false, "\\operatorname{cn}"},
    {"JacobiDn", 2, 2, false, "\\operatorname{dn}"},
    {"EllipticK", 1, 1, false, "K"},
    {"EllipticE", 1, 1, false, "E"},
    {"LambertW", 1, 1, false, "W"},
    {"AiryAi", 1, 1, false, "\\operatorname{Ai}"},
    {"AiryBi", 1, 1, false, "\\operatorname{Bi}"},
    {"Polylog", 2, 2, false, "\\operatorname{Li}"},
    {"dilog", 1, 1, false, "\\operatorname{Li}_2"},
    {"Beta", 2, 2, false, "\\operatorname{B}"},
    {"eulergamma", 0, 0, false, "\\gamma"},
    {"DirichletEta", 1, 1, false, "\\eta"},
    {"DirichletBeta", 1, 1, false, "\\beta"},
    {"Catalan", 0, 0, false, "G"},
    {"Harmonic", 1, 1, false, "H"},
    {"fibonacci", 1, 1, false, "F"},
    {"BernoulliB", 1, 1, false, "B"},
    {"JacobiTheta1", 2, 2, false, "\\vartheta_1"},
    {"JacobiTheta2", 2, 2, false, "\\vartheta_2"},
    {"JacobiTheta3", 2, 2, false, "\\vartheta_3"},
    {"JacobiTheta4", 2, 2, false, "\\vartheta_4"},
    {"WeierstrassP", 3, 3, false, "\\wp"},
    {"LaplaceTransform", 3, 3, false, "\\mathcal{L}"},
    {"InverseLaplaceTransform", 3, 3, false, "\\mathcal{L}^{-1}"},
    {"FourierTransform", 3, 3, false, "\\mathcal{F}"},
    {"MellinTransform", 3, 3, false, "\\mathcal{M}"},
    {"InverseFourierTransform", 3, 3, false, "\\mathcal{F}^{-1}"},
    {"MellinTransform", 3, 3, false, "\\mathcal{M}"},
    {"DedekindEta", 1, 1, false, "\\eta"},
    {"KleinJ", 1, 1, false, "j"},
    {"li", 1, 1, false, "\\operatorname{li}"},
    {"FresnelS", 1, 1, false, "\\operatorname{S}"},
    {"FresnelC", 1, 1, false, "\\operatorname{C}"},
    {"Polygamma", 2, 2, false, "\\psi"},
    {"O", 1, 1, false, "O"},
    {"Pi", 0, 0, false, "\\pi"},
    {"EulerGamma", 0, 0, false, "\\gamma"},
    {"Zeta", 1, 1, false, "\\zeta"},
    {"Int", 2, 2, false, "\\int"},
};
// Adding or removing a row fails the build until this number is changed; the counts in the
// header's comments need the same update.
static_assert(sizeof(kBuiltins) / sizeof(kBuiltins[0]) == 110);

}  // namespace

// Counts rows, not names: a registry filled from the table alone has size() 107, since AiryAi,
// AiryBi and MellinTransform occur twice.
std::size_t builtin_function_registrations() noexcept { return sizeof(kBuiltins) / sizeof(kBuiltins[0]); }

// Locks once per row, so a concurrent reader can see part of the table. A second call replaces the
// records, which ends the validity of pointers from earlier lookups.
void register_builtin_functions(FunctionRegistry& registry) {
    for (const Builtin& b : kBuiltins)
        register_function(registry, FunctionInfo{b.name, b.min_arity, b.max_arity, b.symmetric, b.latex});
}

}  // namespace orvanel
