#pragma once
// The second binding unit: number theory, groups, fields and ideals,
// commutative algebra, arithmetic geometry, geometry, numerics and the second
// arithmetic family. Its entries share one frame (run_unit2_entry) driven by
// the usage table below.
//
// How a command is wired:
//  1. Write its routine, std::string(const Unit2Call&), in the family file of
//     its unit: src/bindings/numtheory_commands.cpp, group_commands.cpp,
//     field_ideal_commands.cpp, commalg_commands.cpp, arithgeom_commands.cpp,
//     geometry_commands.cpp, numeric_commands.cpp, ode_numeric_commands.cpp,
//     arith2_commands.cpp. call.text(i) is required input i (already checked
//     and converted), call.optional_text(i, default) an optional one,
//     call.context() the unit's engine context. An exception that leaves the
//     routine gets the command's failure answer from the table.
//     Give its inputs' kinds in unit2_signatures.cpp: the frame refuses an
//     input that is not of its kind, and any input past the last, before the
//     routine runs.
//  2. Define the entry in that file with ORVANEL_UNIT2_ENTRY(Order,
//     group_order_text), which runs the routine in run_unit2_entry
//     (overload-only handlers are overload_isprime and overload_nchoosek; the
//     numeric ODE commands use run_unit2_points_entry).
//  3. Add end-to-end rows under a "# <family> commands" heading of your own at
//     the end of tests/host/e2e_cases.txt, and unit tests under tests/bindings/.
// Routine names share the namespace with the first unit's (unit1_commands.h):
// the text routine of Solve is solve_system_text, not solve_text.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bindings/entry_frame.h"
#include "hov.h"

namespace orvanel {

class Context;

/// The units of the second binding unit; each but Group owns an engine context.
enum class BindingUnit : std::uint8_t {
    NumberTheory,
    Group,
    FieldIdeal,
    CommutativeAlgebra,
    ArithmeticGeometry,
    Geometry,
    Numerics,
    NumericOde,
    ArithmeticII,
};

/// The unit's engine context, built on first use (thread-safe; a construction
/// that throws is tried again on the next call) and destroyed at unload. The
/// number-theory unit's context is the one integer_from_text uses. Error 400
/// for the group unit, which has none.
Context& unit_context(BindingUnit unit);

/// What a command's result text becomes: a host string, a `sym` value, a double
/// read from the text with atof ("1" or "0"), or a two-row double matrix.
enum class Unit2Result : std::uint8_t { String, Sym, Truth, Points };

/// What a command answers when its routine throws a standard exception. Reason
/// (the routine refuses by throwing, or the engine's exception is the reason):
/// "<entry>: <reason>" through hvErrMsgTxt, the channel of a refused input, so
/// that a failure is never a result; HostError gives the message through
/// hvErrMsgTxt as it stands. The reason is command_reason's
/// (bindings/entry_frame.h): it names the command, never an engine routine.
enum class Unit2Failure : std::uint8_t { Reason, HostError };

// X(entry, unit, fewest inputs, result, failure, lenient inputs, usage).
// The fewest inputs are required; each is read with argument_text and one that
// cannot be read declines the call, except the inputs whose bit is set in
// lenient (bit i: input i), read with text_from_host_value. Inputs past the
// fewest are optional (unit2_signature says how many) and read by the routine. An entry with aliases is listed
// once under its own name, which its usage message names.
// clang-format off
#define ORVANEL_UNIT2_COMMANDS(X) \
    X(Binomial, NumberTheory, 2, String, Reason, 0, "Binomial: usage: Binomial(n, k)") \
    X(CyclotomicPolynomial, NumberTheory, 1, Sym, Reason, 0, "CyclotomicPolynomial: usage: CyclotomicPolynomial(n)") \
    X(DiscreteLog, NumberTheory, 3, String, Reason, 0, "DiscreteLog: usage: DiscreteLog(base, target, p)") \
    X(DivisorSum, NumberTheory, 2, String, Reason, 0, "DivisorSum: usage: DivisorSum(k, n)") \
    X(EisensteinE4, NumberTheory, 1, String, Reason, 0, "EisensteinE4: usage: EisensteinE4(n)") \
    X(EisensteinE6, NumberTheory, 1, String, Reason, 0, "EisensteinE6: usage: EisensteinE6(n)") \
    X(EulerPhi, NumberTheory, 1, String, Reason, 0, "EulerPhi: usage: EulerPhi(n)") \
    X(Factorization, NumberTheory, 1, Sym, Reason, 0, "Factorization: usage: Factorization(n)") \
    X(IsPrime, NumberTheory, 1, Truth, Reason, 0, "IsPrime: usage: IsPrime(n)") \
    X(KroneckerSymbol, NumberTheory, 2, String, Reason, 0, "KroneckerSymbol: usage: KroneckerSymbol(n, m)") \
    X(MobiusMu, NumberTheory, 1, String, Reason, 0, "MobiusMu: usage: MobiusMu(n)") \
    X(ModularDiscriminant, NumberTheory, 1, String, Reason, 0, "ModularDiscriminant: usage: ModularDiscriminant(n)") \
    X(PartitionNumber, NumberTheory, 1, String, Reason, 0, "PartitionNumber: usage: PartitionNumber(n)") \
    X(RamanujanTau, NumberTheory, 1, String, Reason, 0, "RamanujanTau: usage: RamanujanTau(n)") \
    X(RamanujanTauSeries, NumberTheory, 1, String, Reason, 0, "RamanujanTauSeries: usage: RamanujanTauSeries(n)") \
    X(RiemannZeta, NumberTheory, 1, String, Reason, 0, "RiemannZeta: usage: RiemannZeta(s)") \
    X(isprime, NumberTheory, 1, Truth, Reason, 0, "isprime: usage: isprime(n)") \
    X(nchoosek, NumberTheory, 2, String, Reason, 0, "nchoosek: usage: nchoosek(n, k)") \
    X(AlternatingGroup, Group, 1, String, Reason, 0, "AlternatingGroup: usage: AlternatingGroup(n)") \
    X(AutomorphismGroup, Group, 1, String, Reason, 0, "AutomorphismGroup: usage: AutomorphismGroup(G)") \
    X(BurnsideOrbits, Group, 1, String, Reason, 0, "BurnsideOrbits: usage: BurnsideOrbits(G)") \
    X(Center, Group, 1, String, Reason, 0, "Center: usage: Center(G)") \
    X(CharacterTable, Group, 1, String, Reason, 0, "CharacterTable: usage: CharacterTable(G)") \
    X(CommutatorSubgroup, Group, 1, String, Reason, 0, "CommutatorSubgroup: usage: CommutatorSubgroup(G)") \
    X(CompositionSeries, Group, 1, String, Reason, 0, "CompositionSeries: usage: CompositionSeries(G)") \
    X(ConjugacyClasses, Group, 1, String, Reason, 0, "ConjugacyClasses: usage: ConjugacyClasses(G)") \
    X(CyclicGroup, Group, 1, String, Reason, 0, "CyclicGroup: usage: CyclicGroup(n)") \
    X(DerivedSeries, Group, 1, String, Reason, 0, "DerivedSeries: usage: DerivedSeries(G)") \
    X(DihedralGroup, Group, 1, String, Reason, 0, "DihedralGroup: usage: DihedralGroup(n)") \
    X(Elements, Group, 1, String, Reason, 0, "Elements: usage: Elements(G)") \
    X(GLOrder, Group, 2, String, Reason, 0, "GLOrder: usage: GLOrder(n, q)") \
    X(IsAbelian, Group, 1, String, Reason, 0, "IsAbelian: usage: IsAbelian(G)") \
    X(IsIsomorphic, Group, 2, String, Reason, 0, "IsIsomorphic: usage: IsIsomorphic(G, H)") \
    X(IsNilpotent, Group, 1, String, Reason, 0, "IsNilpotent: usage: IsNilpotent(G)") \
    X(IsSimple, Group, 1, String, Reason, 0, "IsSimple: usage: IsSimple(G)") \
    X(IsSolvable, Group, 1, String, Reason, 0, "IsSolvable: usage: IsSolvable(G)") \
    X(IsTransitive, Group, 1, String, Reason, 0, "IsTransitive: usage: IsTransitive(G)") \
    X(NormalSubgroups, Group, 1, String, Reason, 0, "NormalSubgroups: usage: NormalSubgroups(G)") \
    X(Order, Group, 1, String, Reason, 0, "Order: usage: Order(G)") \
    X(PolyaCount, Group, 2, String, Reason, 0, "PolyaCount: usage: PolyaCount(G, colors)") \
    X(SLOrder, Group, 2, String, Reason, 0, "SLOrder: usage: SLOrder(n, q)") \
    X(Subgroups, Group, 1, String, Reason, 0, "Subgroups: usage: Subgroups(G)") \
    X(Sylow, Group, 2, String, Reason, 0, "Sylow: usage: Sylow(G, p)") \
    X(SymmetricGroup, Group, 1, String, Reason, 0, "SymmetricGroup: usage: SymmetricGroup(n)") \
    X(ClassNumber, FieldIdeal, 1, String, Reason, 0, "ClassNumber: usage: ClassNumber(D)") \
    X(ContinuedFraction, FieldIdeal, 1, String, Reason, 0, "ContinuedFraction: usage: ContinuedFraction(d)") \
    X(FieldCharacteristic, FieldIdeal, 1, String, Reason, 0, "FieldCharacteristic: usage: FieldCharacteristic(F)") \
    X(FieldDegree, FieldIdeal, 1, String, Reason, 0, "FieldDegree: usage: FieldDegree(F)") \
    X(FieldDiscriminant, FieldIdeal, 1, String, Reason, 0, "FieldDiscriminant: usage: FieldDiscriminant(K)") \
    X(FieldOrder, FieldIdeal, 1, String, Reason, 0, "FieldOrder: usage: FieldOrder(F)") \
    X(FiniteField, FieldIdeal, 2, String, Reason, 0, "FiniteField: usage: FiniteField(p, k)") \
    X(FundamentalUnit, FieldIdeal, 1, String, Reason, 0, "FundamentalUnit: usage: FundamentalUnit(d)") \
    X(NumberField, FieldIdeal, 1, String, Reason, 0, "NumberField: usage: NumberField(f)") \
    X(NumberFieldDegree, FieldIdeal, 1, String, Reason, 0, "NumberFieldDegree: usage: NumberFieldDegree(K)") \
    X(PrimeIdealDecomposition, FieldIdeal, 2, String, Reason, 0, "PrimeIdealDecomposition: usage: PrimeIdealDecomposition(K, p)") \
    X(PrimitiveElement, FieldIdeal, 1, String, Reason, 0, "PrimitiveElement: usage: PrimitiveElement(F)") \
    X(UnitCount, FieldIdeal, 1, String, Reason, 0, "UnitCount: usage: UnitCount(D)") \
    X(AssociatedPrimes, FieldIdeal, 1, String, Reason, 0, "AssociatedPrimes: usage: AssociatedPrimes('g1, g2, ...')") \
    X(HilbertSeries, FieldIdeal, 1, String, Reason, 0, "HilbertSeries: usage: HilbertSeries('g1, g2, ...')") \
    X(IdealDimension, FieldIdeal, 1, String, Reason, 0, "IdealDimension: usage: IdealDimension('g1, g2, ...')") \
    X(IdealIntersection, FieldIdeal, 2, String, Reason, 0, "IdealIntersection: usage: IdealIntersection('i1, i2', 'j1, j2')") \
    X(IdealMembership, FieldIdeal, 2, String, Reason, 0, "IdealMembership: usage: IdealMembership(f, 'g1, g2, ...')") \
    X(IdealQuotient, FieldIdeal, 2, String, Reason, 0, "IdealQuotient: usage: IdealQuotient('g1, g2, ...', f)") \
    X(IdealSaturation, FieldIdeal, 2, String, Reason, 0, "IdealSaturation: usage: IdealSaturation('g1, g2, ...', f)") \
    X(IsZeroDimensional, FieldIdeal, 1, String, Reason, 0, "IsZeroDimensional: usage: IsZeroDimensional('g1, g2, ...')") \
    X(MinimalGenerators, FieldIdeal, 1, String, Reason, 0, "MinimalGenerators: usage: MinimalGenerators('g1, g2, ...')") \
    X(MinimalPrimes, FieldIdeal, 1, String, Reason, 0, "MinimalPrimes: usage: MinimalPrimes('g1, g2, ...')") \
    X(associatedPrimes, CommutativeAlgebra, 1, String, Reason, 0, "associatedPrimes: usage: associatedPrimes('g1, g2, ...')") \
    X(betti, CommutativeAlgebra, 1, String, Reason, 0, "betti: usage: betti('g1, g2, ...')") \
    X(codim, CommutativeAlgebra, 1, String, Reason, 0, "codim: usage: codim('g1, g2, ...')") \
    X(degree, CommutativeAlgebra, 1, String, Reason, 0, "degree: usage: degree('g1, g2, ...')") \
    X(depth, CommutativeAlgebra, 1, String, Reason, 0, "depth: usage: depth('g1, g2, ...')") \
    X(equidimensionalDecomposition, CommutativeAlgebra, 1, String, Reason, 0, "equidimensionalDecomposition: usage: equidimensionalDecomposition('g1, g2, ...')") \
    X(Ext, CommutativeAlgebra, 2, String, Reason, 0, "Ext: usage: Ext('g1, g2, ...', i)") \
    X(gbp, CommutativeAlgebra, 2, String, Reason, 0, "gbp: usage: gbp(p, 'g1, g2, ...')") \
    X(gbz, CommutativeAlgebra, 1, String, Reason, 0, "gbz: usage: gbz('g1, g2, ...')") \
    X(hilbertSeries, CommutativeAlgebra, 1, String, Reason, 0, "hilbertSeries: usage: hilbertSeries('g1, g2, ...')") \
    X(koszul, CommutativeAlgebra, 1, String, Reason, 0, "koszul: usage: koszul('g1, g2, ...')") \
    X(minimalPrimes, CommutativeAlgebra, 1, String, Reason, 0, "minimalPrimes: usage: minimalPrimes('g1, g2, ...')") \
    X(pdim, CommutativeAlgebra, 1, String, Reason, 0, "pdim: usage: pdim('g1, g2, ...')") \
    X(primaryDecomposition, CommutativeAlgebra, 1, String, Reason, 0, "primaryDecomposition: usage: primaryDecomposition('g1, g2, ...')") \
    X(radical, CommutativeAlgebra, 1, String, Reason, 0, "radical: usage: radical('g1, g2, ...')") \
    X(regularity, CommutativeAlgebra, 1, String, Reason, 0, "regularity: usage: regularity('g1, g2, ...')") \
    X(res, CommutativeAlgebra, 1, String, Reason, 0, "res: usage: res('g1, g2, ...')") \
    X(singularLocus, CommutativeAlgebra, 1, String, Reason, 0, "singularLocus: usage: singularLocus('g1, g2, ...')") \
    X(tangentCone, CommutativeAlgebra, 1, String, Reason, 0, "tangentCone: usage: tangentCone('g1, g2, ...')") \
    X(Tor, CommutativeAlgebra, 3, String, Reason, 0, "Tor: usage: Tor('f1, f2', 'g1, g2', i)") \
    X(AnalyticClassNumber, ArithmeticGeometry, 1, String, Reason, 0, "AnalyticClassNumber: usage: AnalyticClassNumber(D)") \
    X(ccode, ArithmeticGeometry, 1, String, Reason, 0, "ccode: usage: ccode(f)") \
    X(DedekindZetaResidue, ArithmeticGeometry, 1, String, Reason, 0, "DedekindZetaResidue: usage: DedekindZetaResidue(f)") \
    X(EllipticAp, ArithmeticGeometry, 3, String, Reason, 0, "EllipticAp: usage: EllipticAp(a, b, p)") \
    X(EllipticConductor, ArithmeticGeometry, 2, String, Reason, 0, "EllipticConductor: usage: EllipticConductor(a, b)") \
    X(EllipticCurve, ArithmeticGeometry, 2, String, Reason, 0, "EllipticCurve: usage: EllipticCurve(a, b)") \
    X(EllipticHeight, ArithmeticGeometry, 4, String, Reason, 0, "EllipticHeight: usage: EllipticHeight(a, b, x, y)") \
    X(EllipticL1, ArithmeticGeometry, 2, String, Reason, 0, "EllipticL1: usage: EllipticL1(a, b)") \
    X(EllipticRealPeriod, ArithmeticGeometry, 2, String, Reason, 0, "EllipticRealPeriod: usage: EllipticRealPeriod(a, b)") \
    X(EllipticRank, ArithmeticGeometry, 2, String, Reason, 0, "EllipticRank: usage: EllipticRank(a, b)") \
    X(EllipticRootNumber, ArithmeticGeometry, 2, String, Reason, 0, "EllipticRootNumber: usage: EllipticRootNumber(a, b)") \
    X(matlabFunction, ArithmeticGeometry, 1, String, Reason, 0, "matlabFunction: usage: matlabFunction(f)") \
    X(MilnorNumber, ArithmeticGeometry, 1, String, Reason, 0, "MilnorNumber: usage: MilnorNumber(f)") \
    X(ModularSymbolsT2, ArithmeticGeometry, 1, String, Reason, 0, "ModularSymbolsT2: usage: ModularSymbolsT2(N)") \
    X(NumberFieldRegulator, ArithmeticGeometry, 1, String, Reason, 0, "NumberFieldRegulator: usage: NumberFieldRegulator(f)") \
    X(QuadraticL1, ArithmeticGeometry, 1, String, Reason, 0, "QuadraticL1: usage: QuadraticL1(D)") \
    X(TjurinaNumber, ArithmeticGeometry, 1, String, Reason, 0, "TjurinaNumber: usage: TjurinaNumber(f)") \
    X(CurveCohomology, Geometry, 1, String, Reason, 0, "CurveCohomology: usage: CurveCohomology(f)") \
    X(GroupCohomologyH1, Geometry, 2, String, Reason, 0, "GroupCohomologyH1: usage: GroupCohomologyH1(group, p)") \
    X(GroupCohomologyH2, Geometry, 2, String, Reason, 0, "GroupCohomologyH2: usage: GroupCohomologyH2(group, p)") \
    X(HilbertPolynomial, Geometry, 1, String, Reason, 0, "HilbertPolynomial: usage: HilbertPolynomial('f1,f2,...')") \
    X(HypersurfaceCohomology, Geometry, 1, String, Reason, 0, "HypersurfaceCohomology: usage: HypersurfaceCohomology(f)") \
    X(IdealMultiplicity, Geometry, 1, String, Reason, 0, "IdealMultiplicity: usage: IdealMultiplicity('f1,f2,...')") \
    X(LineBundleCohomology, Geometry, 2, String, Reason, 0, "LineBundleCohomology: usage: LineBundleCohomology(n, d)") \
    X(LocalCohomology, Geometry, 2, String, Reason, 0, "LocalCohomology: usage: LocalCohomology('m1,m2', 'a1,a2,...')") \
    X(MaximalOrder, Geometry, 1, String, Reason, 0, "MaximalOrder: usage: MaximalOrder(f)") \
    X(MaximalOrderPrimeDecomposition, Geometry, 2, String, Reason, 0, "MaximalOrderPrimeDecomposition: usage: MaximalOrderPrimeDecomposition(f, p)") \
    X(ModularFormsDimension, Geometry, 2, String, Reason, 0, "ModularFormsDimension: usage: ModularFormsDimension(k, N)") \
    X(Normalization, Geometry, 1, String, Reason, 0, "Normalization: usage: Normalization(f)") \
    X(OrthogonalOrder, Geometry, 2, String, Reason, 0, "OrthogonalOrder: usage: OrthogonalOrder(n, q)") \
    X(PlaneCurveGenus, Geometry, 1, String, Reason, 0, "PlaneCurveGenus: usage: PlaneCurveGenus(f)") \
    X(ResolveSingularity, Geometry, 1, String, Reason, 0, "ResolveSingularity: usage: ResolveSingularity(f)") \
    X(SingularitySpectrum, Geometry, 1, String, Reason, 0, "SingularitySpectrum: usage: SingularitySpectrum(f)") \
    X(Solve, Geometry, 2, String, Reason, 0, "Solve: usage: Solve('eq1,eq2,...', 'x,y,...')") \
    X(SpOrder, Geometry, 2, String, Reason, 0, "SpOrder: usage: SpOrder(m, q)") \
    X(UnitaryOrder, Geometry, 2, String, Reason, 0, "UnitaryOrder: usage: UnitaryOrder(n, q)") \
    X(X0Genus, Geometry, 1, String, Reason, 0, "X0Genus: usage: X0Genus(N)") \
    X(fsolve, Numerics, 3, String, Reason, 0, "fsolve: usage: fsolve('f1,f2,...', 'x,y,...', 'x0,y0,...')") \
    X(fzero, Numerics, 3, String, Reason, 0, "fzero: usage: fzero(f, a, b)") \
    X(vpa, Numerics, 1, String, Reason, 0, "vpa: usage: vpa(expr, [digits])") \
    X(ode_bvp, NumericOde, 8, Points, HostError, 2, "ode_bvp: usage: ode_bvp(f, x, a, alpha, b, beta, s_lo, s_hi[, steps])") \
    X(ode_ivp, NumericOde, 5, Points, HostError, 2, "ode_ivp: usage: ode_ivp(f, x, x0, y0, x1[, steps])") \
    X(DirichletCharacters, ArithmeticII, 1, String, Reason, 0, "DirichletCharacters: usage: DirichletCharacters(m)") \
    X(DirichletL, ArithmeticII, 3, String, Reason, 0, "DirichletL: usage: DirichletL(s, q, 'chi1,chi2,...,chiq')") \
    X(EisensteinNormRepresentations, ArithmeticII, 1, String, Reason, 0, "EisensteinNormRepresentations: usage: EisensteinNormRepresentations(n)") \
    X(EisensteinSeriesCharacter, ArithmeticII, 4, String, Reason, 0, "EisensteinSeriesCharacter: usage: EisensteinSeriesCharacter(k, chi_mod, chi_idx, n)") \
    X(HilbertClassPolynomial, ArithmeticII, 1, String, Reason, 0, "HilbertClassPolynomial: usage: HilbertClassPolynomial(D)  (D < 0)") \
    X(IsogenyClass, ArithmeticII, 1, String, Reason, 0, "IsogenyClass: usage: IsogenyClass('a2,a4,a6')") \
    X(IsomorphicQ, ArithmeticII, 2, String, Reason, 0, "IsomorphicQ: usage: IsomorphicQ('a2,a4,a6', 'A2,A4,A6')") \
    X(MWRankVerify, ArithmeticII, 1, String, Reason, 0, "MWRankVerify: usage: MWRankVerify('a1,a2,a3,a4,a6')") \
    X(RayClassNumber, ArithmeticII, 2, String, Reason, 0, "RayClassNumber: usage: RayClassNumber(D, f)  (D < 0)") \
    X(SUnits, ArithmeticII, 2, String, Reason, 0, "SUnits: usage: SUnits(d, 'p1,p2,...')") \
    X(SolveLinearSystem, ArithmeticII, 1, String, Reason, 0, "SolveLinearSystem: usage: SolveLinearSystem('[[a,b],[c,d]]')") \
    X(TwoIsogeny, ArithmeticII, 2, String, Reason, 0, "TwoIsogeny: usage: TwoIsogeny('a2,a4,a6', x2)") \
    X(TwoSquaresRepresentations, ArithmeticII, 1, String, Reason, 0, "TwoSquaresRepresentations: usage: TwoSquaresRepresentations(n)") \
    X(LieRepresentationDimension, ArithmeticII, 2, String, Reason, 0, "LieRepresentationDimension: usage: LieRepresentationDimension(type, 'a1,a2,...')") \
    X(LieRootSystem, ArithmeticII, 1, String, Reason, 0, "LieRootSystem: usage: LieRootSystem(type)  (e.g. 'E8', 'B4', 'G2')") \
    X(LieWeightMultiplicities, ArithmeticII, 2, String, Reason, 0, "LieWeightMultiplicities: usage: LieWeightMultiplicities(type, 'a1,a2,...')") \
    X(WeylGroupOrder, ArithmeticII, 1, String, Reason, 0, "WeylGroupOrder: usage: WeylGroupOrder(type)  (e.g. 'E8', 'B4', 'G2')")
// clang-format on

/// The commands by entry name.
enum class Unit2 : std::uint16_t {
#define ORVANEL_UNIT2_ENUM(entry, unit, min, result, failure, lenient, usage) entry,
    ORVANEL_UNIT2_COMMANDS(ORVANEL_UNIT2_ENUM)
#undef ORVANEL_UNIT2_ENUM
};

/// One row of the usage table.
struct Unit2Command {
    const char* entry;
    BindingUnit unit;
    std::int32_t fewest_inputs;
    Unit2Result result;
    Unit2Failure failure;
    std::uint32_t lenient_inputs;
    const char* usage;
};

/// The usage table, in enum order.
const Unit2Command& unit2_command(Unit2 command);
/// Number of rows (144 entries and the two overload-only handlers).
std::size_t unit2_command_count();

/// What each input of a command must be, one letter per input, the optional
/// ones after "[": i integer, n integer >= 1, c integer >= 0, p prime, d
/// finite decimal number, e expression, z integer (passed on in decimal) or else expression, l
/// expression list (not empty: an empty text names no ideal), v integer list, x variable name, t any text, g group text
/// ('S4'), f finite-field text ('GF(5,2)'), k number-field text ('NF(x^2-5)'),
/// m polynomial in x that makes a number field, y Lie type ('E8'). An input past the last letter
/// is refused with the usage message, an input that is not of its kind with
/// "<command>: argument <i> <reason>". Null for a command without one.
const char* unit2_signature(Unit2 command);

/// The inputs of one call as the routine sees them.
class Unit2Call {
public:
    /// texts: those of the required inputs; optional_texts: those of the
    /// optional inputs after them, as the signature's check read them.
    Unit2Call(const Unit2Command& command, EntryInputs inputs, std::vector<std::string> texts,
              std::vector<std::string> optional_texts = {})
        : command_(command), inputs_(inputs), texts_(std::move(texts)), optional_texts_(std::move(optional_texts)) {}
    const Unit2Command& command() const noexcept { return command_; }
    /// Text of required input i (i below the fewest inputs), as the signature's
    /// check read it (an integer in decimal digits, however it was written).
    const std::string& text(std::size_t i) const { return texts_.at(i); }
    /// The texts of the required inputs.
    const std::vector<std::string>& texts() const noexcept { return texts_; }
    /// Number of inputs given (required and optional).
    std::int32_t input_count() const noexcept { return inputs_.count(); }
    /// Text of input i when it is given: as the signature's check read it, else
    /// when readable (argument_text); fallback otherwise.
    std::string optional_text(std::int32_t i, std::string fallback) const;
    /// The host value of input i (null past the last).
    HostValue input(std::int32_t i) const noexcept { return inputs_[i]; }
    /// Input i as a count, order or precision (a number or a text of one): empty
    /// when it is missing or not a whole number in [lowest, highest]; answer the
    /// usage message then, never a reading of something else.
    std::optional<std::int32_t> count(std::int32_t i, std::int32_t lowest, std::int32_t highest) const;
    /// True when input i is a variable name (an identifier that is not a constant).
    bool is_variable(std::int32_t i) const;
    /// The engine context of the command's unit.
    Context& context() const { return unit_context(command_.unit); }

private:
    const Unit2Command& command_;
    EntryInputs inputs_;
    std::vector<std::string> texts_;
    std::vector<std::string> optional_texts_;
};

using Unit2Routine = std::string (*)(const Unit2Call& call);
/// Points of the numeric ODE commands: (x, y) pairs, one matrix column each.
using Unit2PointsRoutine = std::vector<std::pair<double, double>> (*)(const Unit2Call& call);

/// The frame of every entry of the unit: fewer inputs than the fewest give the
/// usage message; a required input that cannot be read declines the call; then
/// routine (null: "<entry>: not available in this build") and the result kind
/// and failure answer of the command's row.
void run_unit2_entry(Unit2 command, Unit2Routine routine, HostValue* outputs, std::int32_t input_count,
                     const HostValue* inputs) noexcept;
/// Defines the entry cmd_<entry> that runs `routine` in the frame above.
#define ORVANEL_UNIT2_ENTRY(entry, routine)                                                          \
    void cmd_##entry(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) { \
        run_unit2_entry(Unit2::entry, routine, outputs, input_count, inputs);                    \
    }

/// The same for the commands whose result is a two-row double matrix.
void run_unit2_points_entry(Unit2 command, Unit2PointsRoutine routine, HostValue* outputs,
                            std::int32_t input_count, const HostValue* inputs) noexcept;

}  // namespace orvanel
