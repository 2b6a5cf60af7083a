// Entries of the second binding unit whose engine is not part of this build.
// Each reads its inputs as the usage table says (usage message, declined
// inputs) and then answers "<entry>: not available in this build". A family
// that lands deletes its lines here and defines the entries in its own file
// (see unit2_commands.h).
#include "bindings/unit2_commands.h"
#include "host/command_list.h"

namespace orvanel {

// S(entry): cmd_<entry>; O(name): the overload-only handler overload_<name>.
// clang-format off
#define ORVANEL_UNIT2_PENDING(S, O) \
    S(ode_ivp) \
    S(ode_bvp) \
    S(IsPrime) \
    S(Factorization) \
    S(EulerPhi) \
    S(MobiusMu) \
    S(PartitionNumber) \
    S(RamanujanTau) \
    S(DivisorSum) \
    S(KroneckerSymbol) \
    S(Binomial) \
    S(DiscreteLog) \
    S(EisensteinE4) \
    S(EisensteinE6) \
    S(ModularDiscriminant) \
    S(RamanujanTauSeries) \
    S(CyclotomicPolynomial) \
    S(RiemannZeta) \
    S(EllipticCurve) \
    S(EllipticConductor) \
    S(EllipticRank) \
    S(EllipticRootNumber) \
    S(EllipticL1) \
    S(EllipticRealPeriod) \
    S(EllipticHeight) \
    S(EllipticAp) \
    S(QuadraticL1) \
    S(AnalyticClassNumber) \
    S(MilnorNumber) \
    S(TjurinaNumber) \
    S(ModularSymbolsT2) \
    S(matlabFunction) \
    S(ccode) \
    S(Normalization) \
    S(HilbertPolynomial) \
    S(IdealMultiplicity) \
    S(ModularFormsDimension) \
    S(X0Genus) \
    S(GroupCohomologyH1) \
    S(GroupCohomologyH2) \
    S(Solve) \
    S(SingularitySpectrum) \
    S(vpa) \
    S(fzero) \
    S(fsolve) \
    S(SpOrder) \
    S(OrthogonalOrder) \
    S(UnitaryOrder) \
    S(PlaneCurveGenus) \
    S(ResolveSingularity) \
    S(LineBundleCohomology) \
    S(CurveCohomology) \
    S(HypersurfaceCohomology) \
    S(LocalCohomology) \
    S(IdealMembership) \
    S(IdealDimension) \
    S(IsZeroDimensional) \
    S(HilbertSeries) \
    S(MinimalGenerators) \
    S(IdealQuotient) \
    S(IdealSaturation) \
    S(IdealIntersection) \
    S(AssociatedPrimes) \
    S(MinimalPrimes) \
    S(betti) \
    S(pdim) \
    S(regularity) \
    S(depth) \
    S(degree) \
    S(codim) \
    S(radical) \
    S(associatedPrimes) \
    S(minimalPrimes) \
    S(primaryDecomposition) \
    S(equidimensionalDecomposition) \
    S(singularLocus) \
    S(tangentCone) \
    S(hilbertSeries) \
    S(koszul) \
    S(Ext) \
    S(Tor) \
    S(res) \
    S(gbz) \
    S(gbp) \
    S(WeylGroupOrder) \
    S(HilbertClassPolynomial) \
    S(DirichletL) \
    S(DirichletCharacters) \
    S(EisensteinSeriesCharacter) \
    S(LieRootSystem) \
    S(RayClassNumber) \
    S(LieRepresentationDimension) \
    S(SUnits) \
    S(MWRankVerify) \
    S(LieWeightMultiplicities) \
    S(TwoSquaresRepresentations) \
    S(TwoIsogeny) \
    S(IsogenyClass) \
    S(IsomorphicQ) \
    S(EisensteinNormRepresentations) \
    O(isprime) \
    O(nchoosek)
// clang-format on

#define ORVANEL_PENDING_ENTRY(entry)                                                         \
    void cmd_##entry(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) { \
        run_unit2_entry(Unit2::entry, nullptr, outputs, input_count, inputs);                \
    }
#define ORVANEL_PENDING_OVERLOAD(name)                                                           \
    void overload_##name(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) { \
        run_unit2_entry(Unit2::name, nullptr, outputs, input_count, inputs);                     \
    }
ORVANEL_UNIT2_PENDING(ORVANEL_PENDING_ENTRY, ORVANEL_PENDING_OVERLOAD)
#undef ORVANEL_PENDING_ENTRY
#undef ORVANEL_PENDING_OVERLOAD

}  // namespace orvanel
