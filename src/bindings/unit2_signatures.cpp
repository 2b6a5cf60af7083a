// What each command of the second binding unit takes, input by input, and the
// check the frame makes before a routine runs: an input that cannot be valid is
// refused, never read as something else.
#include <array>
#include <cstddef>

#include "bindings/unit2_commands.h"

namespace orvanel {

namespace {

struct Signature {
    Unit2 command;
    const char* inputs;
};

// clang-format off
constexpr Signature kSignatures[] = {
    {Unit2::Binomial, "ii"}, {Unit2::CyclotomicPolynomial, "i"}, {Unit2::DiscreteLog, "iin"},
    {Unit2::DivisorSum, "ii"}, {Unit2::EisensteinE4, "i"}, {Unit2::EisensteinE6, "i"}, {Unit2::EulerPhi, "i"},
    {Unit2::Factorization, "z"}, {Unit2::IsPrime, "i"}, {Unit2::KroneckerSymbol, "ii"}, {Unit2::MobiusMu, "i"},
    {Unit2::ModularDiscriminant, "i"}, {Unit2::PartitionNumber, "i"}, {Unit2::RamanujanTau, "i"},
    {Unit2::RamanujanTauSeries, "i"}, {Unit2::RiemannZeta, "d"}, {Unit2::isprime, "i"}, {Unit2::nchoosek, "ii"},

    {Unit2::AlternatingGroup, "i"}, {Unit2::AutomorphismGroup, "g"}, {Unit2::BurnsideOrbits, "g"},
    {Unit2::Center, "g"}, {Unit2::CharacterTable, "g"}, {Unit2::CommutatorSubgroup, "g"},
    {Unit2::CompositionSeries, "g"}, {Unit2::ConjugacyClasses, "g"}, {Unit2::CyclicGroup, "i"},
    {Unit2::DerivedSeries, "g"}, {Unit2::DihedralGroup, "i"}, {Unit2::Elements, "g"}, {Unit2::GLOrder, "ii"},
    {Unit2::IsAbelian, "g"}, {Unit2::IsIsomorphic, "gg"}, {Unit2::IsNilpotent, "g"}, {Unit2::IsSimple, "g"},
    {Unit2::IsSolvable, "g"}, {Unit2::IsTransitive, "g"}, {Unit2::NormalSubgroups, "g"}, {Unit2::Order, "g"},
    {Unit2::PolyaCount, "gi"}, {Unit2::SLOrder, "ii"}, {Unit2::Subgroups, "g"}, {Unit2::Sylow, "gp"},
    {Unit2::SymmetricGroup, "i"},

    {Unit2::ClassNumber, "i"}, {Unit2::ContinuedFraction, "i"}, {Unit2::FieldCharacteristic, "f"},
    {Unit2::FieldDegree, "f"}, {Unit2::FieldDiscriminant, "k"}, {Unit2::FieldOrder, "f"},
    {Unit2::FiniteField, "pn"}, {Unit2::FundamentalUnit, "i"}, {Unit2::NumberField, "m"},
    {Unit2::NumberFieldDegree, "k"}, {Unit2::PrimeIdealDecomposition, "kp"}, {Unit2::PrimitiveElement, "f"},
    {Unit2::UnitCount, "i"}, {Unit2::AssociatedPrimes, "l"}, {Unit2::HilbertSeries, "l"},
    {Unit2::IdealDimension, "l"}, {Unit2::IdealIntersection, "ll"}, {Unit2::IdealMembership, "el"},
    {Unit2::IdealQuotient, "le"}, {Unit2::IdealSaturation, "le"}, {Unit2::IsZeroDimensional, "l"},
    {Unit2::MinimalGenerators, "l"}, {Unit2::MinimalPrimes, "l"},

    {Unit2::associatedPrimes, "l"}, {Unit2::betti, "l"}, {Unit2::codim, "l"}, {Unit2::degree, "l"},
    {Unit2::depth, "l"}, {Unit2::equidimensionalDecomposition, "l"}, {Unit2::Ext, "lc"}, {Unit2::gbp, "pl"},
    {Unit2::gbz, "l"}, {Unit2::hilbertSeries, "l"}, {Unit2::koszul, "l"}, {Unit2::minimalPrimes, "l"},
    {Unit2::pdim, "l"}, {Unit2::primaryDecomposition, "l"}, {Unit2::radical, "l"}, {Unit2::regularity, "l"},
    {Unit2::res, "l"}, {Unit2::singularLocus, "l"}, {Unit2::tangentCone, "l"}, {Unit2::Tor, "llc"},

    {Unit2::AnalyticClassNumber, "i"}, {Unit2::ccode, "e"}, {Unit2::DedekindZetaResidue, "e"},
    {Unit2::EllipticAp, "iip"}, {Unit2::EllipticConductor, "ii"}, {Unit2::EllipticCurve, "ii"},
    {Unit2::EllipticHeight, "iiii"}, {Unit2::EllipticL1, "ii"}, {Unit2::EllipticRealPeriod, "ii"},
    {Unit2::EllipticRank, "ii"}, {Unit2::EllipticRootNumber, "ii"}, {Unit2::matlabFunction, "e"},
    {Unit2::MilnorNumber, "e"}, {Unit2::ModularSymbolsT2, "i"}, {Unit2::NumberFieldRegulator, "e"},
    {Unit2::QuadraticL1, "i"}, {Unit2::TjurinaNumber, "e"},

    {Unit2::CurveCohomology, "e"}, {Unit2::GroupCohomologyH1, "gp"}, {Unit2::GroupCohomologyH2, "gp"},
    {Unit2::HilbertPolynomial, "l"}, {Unit2::HypersurfaceCohomology, "e"}, {Unit2::IdealMultiplicity, "l"},
    {Unit2::LineBundleCohomology, "ii"}, {Unit2::LocalCohomology, "lv"}, {Unit2::MaximalOrder, "e"},
    {Unit2::MaximalOrderPrimeDecomposition, "ep"}, {Unit2::ModularFormsDimension, "ii"},
    {Unit2::Normalization, "e"}, {Unit2::OrthogonalOrder, "ii"}, {Unit2::PlaneCurveGenus, "e"},
    {Unit2::ResolveSingularity, "e"}, {Unit2::SingularitySpectrum, "e"}, {Unit2::Solve, "ll"},
    {Unit2::SpOrder, "ii"}, {Unit2::UnitaryOrder, "ii"}, {Unit2::X0Genus, "i"},

    {Unit2::fsolve, "lll"}, {Unit2::fzero, "edd"}, {Unit2::vpa, "e[n"},
    {Unit2::ode_bvp, "exdddddd[n"}, {Unit2::ode_ivp, "exddd[n"},

    {Unit2::DirichletCharacters, "i"}, {Unit2::DirichletL, "div"}, {Unit2::EisensteinNormRepresentations, "i"},
    {Unit2::EisensteinSeriesCharacter, "iiii"}, {Unit2::HilbertClassPolynomial, "i"}, {Unit2::IsogenyClass, "v"},
    {Unit2::IsomorphicQ, "vv"}, {Unit2::MWRankVerify, "v"}, {Unit2::RayClassNumber, "ii"},
    {Unit2::SUnits, "iv"}, {Unit2::SolveLinearSystem, "t"}, {Unit2::TwoIsogeny, "vi"},
    {Unit2::TwoSquaresRepresentations, "i"}, {Unit2::LieRepresentationDimension, "yv"},
    {Unit2::LieRootSystem, "y"}, {Unit2::LieWeightMultiplicities, "yv"}, {Unit2::WeylGroupOrder, "t"},
};
// clang-format on

}  // namespace

const char* unit2_signature(Unit2 command) {
    static const auto by_command = [] {
        std::array<const char*, static_cast<std::size_t>(Unit2::WeylGroupOrder) + 1> table{};
        for (const Signature& s : kSignatures) table[static_cast<std::size_t>(s.command)] = s.inputs;
        return table;
    }();
    const std::size_t i = static_cast<std::size_t>(command);
    return i < by_command.size() ? by_command[i] : nullptr;
}

}  // namespace orvanel
