#pragma once
// The plug-in's commands in table order: X(name, entry, help) per record. Names
// that share an entry carry the same entry token; the entry function of token e
// is orvanel::cmd_e, which each record starts with its own name as the thread's
// command name (host/command_table.cpp). The help text is the usage form, " — ", and a description.
// The entries of the two binding units are defined under src/bindings/
// (unit1_commands.h and unit2_commands.h say how a command is wired).
#include <cstdint>

#include "hov.h"

// clang-format off
#define ORVANEL_COMMAND_LIST(X) \
    X(sym, sym, "sym('name') — 创建符号变量") \
    X(simplify, simplify, "simplify(f) — 化简表达式") \
    X(diff, diff, "diff(f, x) or diff(f, x, n) or diff(f, x, y, ...) — 符号求导") \
    X(int, int, "int(f, x) or int(f, x, a, b) — 符号积分") \
    X(gradient, gradient, "gradient(f, 'x, y, ...') — 梯度向量") \
    X(jacobian, jacobian, "jacobian('f, g, ...', 'x, y, ...') — 雅可比矩阵") \
    X(hessian, hessian, "hessian(f, 'x, y, ...') — 黑塞矩阵") \
    X(roots, roots, "roots(poly, var) — 数值复根（Aberth）") \
    X(factor_over, factor_over, "factor_over(poly, var, d) — 在二次域 Q(√d) 上分解多项式") \
    X(limit, limit, "limit(f, x, a) — 求极限") \
    X(taylor, taylor, "taylor(f, x, a, 'Order', n) — 泰勒展开") \
    X(factor, factor, "factor(f) — 因式分解") \
    X(expand, expand, "expand(f) — 展开表达式") \
    X(gcd, gcd, "gcd(p, q) — 多项式最大公因式") \
    X(lcm, lcm, "lcm(p, q) — 多项式最小公倍式") \
    X(Gcd, Gcd, "Gcd(p, q) — 最大公因式（Magma 风格）") \
    X(Lcm, Lcm, "Lcm(p, q) — 最小公倍式（Magma 风格）") \
    X(resultant, resultant, "resultant(p, q, x) — 结式") \
    X(coeffs, coeffs, "coeffs(p, x) — 多项式系数") \
    X(solve, solve, "solve(eqn, var) — 解方程") \
    X(subs, subs, "subs(expr, old, new) — 代入替换") \
    X(symdisc, symdisc, "symdisc(f, var) — 多项式判别式") \
    X(det, det, "det(A) — 行列式") \
    X(inv, inv, "inv(A) — 逆矩阵") \
    X(rref, rref, "rref(A) — 行最简形") \
    X(eig, eig, "eig(A) — 特征值与特征向量") \
    X(rank, rank, "rank(A) — 矩阵的秩") \
    X(trace, trace, "trace(A) — 矩阵的迹") \
    X(laplace, laplace, "laplace(f, t, s) — 拉普拉斯变换") \
    X(ilaplace, ilaplace, "ilaplace(F, s, t) — 拉普拉斯逆变换") \
    X(fourier, fourier, "fourier(f, x, w) — 傅里叶变换") \
    X(ifourier, ifourier, "ifourier(F, w, x) — 傅里叶逆变换") \
    X(dsolve, dsolve, "dsolve(ode, var[, conds...]) — 求解常微分方程") \
    X(ode_ivp, ode_ivp, "ode_ivp(f, x, x0, y0, x1[, steps]) — 常微分方程初值问题数值解（RK4）") \
    X(ode_bvp, ode_bvp, "ode_bvp(f, x, a, alpha, b, beta, s_lo, s_hi[, steps]) — 常微分方程边值问题数值解（打靶法）") \
    X(groebner, groebner, "groebner(expr1, expr2, ...) — Gröbner 基") \
    X(poly_det, poly_det, "poly_det(matrix_expr) — 多项式矩阵的行列式") \
    X(latex, latex, "latex(f) — 表达式转 LaTeX 字符串") \
    X(latex_png, latex_png, "latex_png(f, path[, dpi]) — 表达式渲染为 PNG 图片") \
    X(GaloisGroup, GaloisGroup, "GaloisGroup(f[, x]) — 多项式的伽罗瓦群") \
    X(pAdicField, pAdicField, "pAdicField(p, r) — 构造 p-adic 域") \
    X(padic, padic, "padic(p, r, x) 或 padic(K, x) — 构造 p-adic 数") \
    X(Log, Log, "Log(x) — p-adic 对数（x ≡ 1 mod p）") \
    X(Exp, Exp, "Exp(x) — p-adic 指数（x ≡ 0 mod p）") \
    X(Sqrt, Sqrt, "Sqrt(x) — p-adic 平方根") \
    X(Valuation, Valuation, "Valuation(x) — p-adic 赋值") \
    X(magma2m, magma2m, "magma2m(script) — Magma 脚本转凌川算台脚本") \
    X(IsPrime, IsPrime, "IsPrime(n) — 素性判定") \
    X(Factorization, Factorization, "Factorization(n) — 整数的素因子分解") \
    X(EulerPhi, EulerPhi, "EulerPhi(n) — 欧拉函数") \
    X(MobiusMu, MobiusMu, "MobiusMu(n) — 莫比乌斯函数") \
    X(PartitionNumber, PartitionNumber, "PartitionNumber(n) — 整数分拆数") \
    X(RamanujanTau, RamanujanTau, "RamanujanTau(n) — 拉马努金 τ 函数") \
    X(DivisorSum, DivisorSum, "DivisorSum(k, n) — 除数函数 σ_k(n)") \
    X(KroneckerSymbol, KroneckerSymbol, "KroneckerSymbol(n, m) — 克罗内克符号") \
    X(Binomial, Binomial, "Binomial(n, k) — 二项式系数") \
    X(DiscreteLog, DiscreteLog, "DiscreteLog(base, target, p) — 离散对数") \
    X(EisensteinE4, EisensteinE4, "EisensteinE4(n) — 艾森斯坦级数 E4 的系数") \
    X(EisensteinE6, EisensteinE6, "EisensteinE6(n) — 艾森斯坦级数 E6 的系数") \
    X(ModularDiscriminant, ModularDiscriminant, "ModularDiscriminant(n) — 模判别式 Δ 的系数") \
    X(RamanujanTauSeries, RamanujanTauSeries, "RamanujanTauSeries(n) — τ(1) 至 τ(n) 的序列") \
    X(CyclotomicPolynomial, CyclotomicPolynomial, "CyclotomicPolynomial(n) — 分圆多项式") \
    X(RiemannZeta, RiemannZeta, "RiemannZeta(s) — 黎曼 ζ 函数值") \
    X(EllipticCurve, EllipticCurve, "EllipticCurve(a, b) — 椭圆曲线 y² = x³ + ax + b 的不变量") \
    X(EllipticConductor, EllipticConductor, "EllipticConductor(a, b) — 椭圆曲线的导子") \
    X(EllipticRank, EllipticRank, "EllipticRank(a, b) — 椭圆曲线的秩（下降法）") \
    X(EllipticRootNumber, EllipticRootNumber, "EllipticRootNumber(a, b) — 椭圆曲线的根数") \
    X(EllipticL1, EllipticL1, "EllipticL1(a, b) — L(E, 1) 的值") \
    X(EllipticRealPeriod, EllipticRealPeriod, "EllipticRealPeriod(a, b) — 椭圆曲线的实周期") \
    X(EllipticHeight, EllipticHeight, "EllipticHeight(a, b, x, y) — 有理点的典范高度") \
    X(EllipticAp, EllipticAp, "EllipticAp(a, b, p) — 弗罗贝尼乌斯迹 a_p") \
    X(QuadraticL1, QuadraticL1, "QuadraticL1(D) — 二次特征的 L(1, χ_D)") \
    X(AnalyticClassNumber, AnalyticClassNumber, "AnalyticClassNumber(D) — 解析类数公式") \
    X(NumberFieldRegulator, NumberFieldRegulator, "NumberFieldRegulator(f) — 数域的调整子") \
    X(DedekindZetaResidue, DedekindZetaResidue, "DedekindZetaResidue(f) — 戴德金 ζ 函数在 s = 1 处的留数") \
    X(MilnorNumber, MilnorNumber, "MilnorNumber(f) — 米尔诺数") \
    X(TjurinaNumber, TjurinaNumber, "TjurinaNumber(f) — 丘林纳数") \
    X(ModularSymbolsT2, ModularSymbolsT2, "ModularSymbolsT2(N) — 权 2 模符号上的 Hecke 算子 T2") \
    X(matlabFunction, matlabFunction, "matlabFunction(f) — 表达式转凌川算台函数") \
    X(ccode, ccode, "ccode(f) — 表达式转 C 代码") \
    X(Normalization, Normalization, "Normalization(f) — 曲线的正规化") \
    X(HilbertPolynomial, HilbertPolynomial, "HilbertPolynomial('f1,f2,...') — 希尔伯特多项式") \
    X(IdealMultiplicity, IdealMultiplicity, "IdealMultiplicity('f1,f2,...') — 理想的重数") \
    X(ModularFormsDimension, ModularFormsDimension, "ModularFormsDimension(k, N) — 模形式空间的维数") \
    X(X0Genus, X0Genus, "X0Genus(N) — 模曲线 X0(N) 的亏格") \
    X(GroupCohomologyH1, GroupCohomologyH1, "GroupCohomologyH1(group, p) — 群上同调 H¹ 的维数") \
    X(GroupCohomologyH2, GroupCohomologyH2, "GroupCohomologyH2(group, p) — 群上同调 H² 的维数") \
    X(Solve, Solve, "Solve('eq1,eq2,...', 'x,y,...') — 解方程组（Magma 风格）") \
    X(MaximalOrder, MaximalOrder, "MaximalOrder(f) — 数域的极大序") \
    X(SingularitySpectrum, SingularitySpectrum, "SingularitySpectrum(f) — 奇点的谱") \
    X(vpa, vpa, "vpa(expr[, digits]) — 任意精度数值计算") \
    X(fzero, fzero, "fzero(f, a, b) — 单变量方程求根（Brent 法）") \
    X(fsolve, fsolve, "fsolve('f1,f2,...', 'x,y,...', 'x0,y0,...') — 非线性方程组数值解（牛顿法）") \
    X(SpOrder, SpOrder, "SpOrder(m, q) — 辛群 Sp(m, q) 的阶") \
    X(OrthogonalOrder, OrthogonalOrder, "OrthogonalOrder(n, q) — 正交群的阶") \
    X(UnitaryOrder, UnitaryOrder, "UnitaryOrder(n, q) — 酉群的阶") \
    X(PlaneCurveGenus, PlaneCurveGenus, "PlaneCurveGenus(f) — 平面曲线的亏格") \
    X(ResolveSingularity, ResolveSingularity, "ResolveSingularity(f) — 奇点消解（爆破）") \
    X(LineBundleCohomology, LineBundleCohomology, "LineBundleCohomology(n, d) — 射影空间上线丛 O(d) 的上同调维数") \
    X(CurveCohomology, CurveCohomology, "CurveCohomology(f) — 平面曲线的上同调维数") \
    X(HypersurfaceCohomology, HypersurfaceCohomology, "HypersurfaceCohomology(f) — 超曲面的上同调维数") \
    X(MaximalOrderPrimeDecomposition, MaximalOrderPrimeDecomposition, "MaximalOrderPrimeDecomposition(f, p) — 素数在极大序中的分解") \
    X(LocalCohomology, LocalCohomology, "LocalCohomology('m1,m2', 'a1,a2,...') — 单项式理想的局部上同调") \
    X(SymmetricGroup, SymmetricGroup, "SymmetricGroup(n) — 对称群 S_n") \
    X(AlternatingGroup, AlternatingGroup, "AlternatingGroup(n) — 交错群 A_n") \
    X(CyclicGroup, CyclicGroup, "CyclicGroup(n) — 循环群 C_n") \
    X(DihedralGroup, DihedralGroup, "DihedralGroup(n) — 二面体群 D_n") \
    X(Order, Order, "Order(G) — 群的阶") \
    X(Elements, Elements, "Elements(G) — 群的全部元素") \
    X(IsAbelian, IsAbelian, "IsAbelian(G) — 是否为交换群") \
    X(IsTransitive, IsTransitive, "IsTransitive(G) — 是否为传递群") \
    X(IsSolvable, IsSolvable, "IsSolvable(G) — 是否为可解群") \
    X(IsNilpotent, IsNilpotent, "IsNilpotent(G) — 是否为幂零群") \
    X(IsSimple, IsSimple, "IsSimple(G) — 是否为单群") \
    X(Center, Center, "Center(G) — 群的中心") \
    X(CommutatorSubgroup, CommutatorSubgroup, "CommutatorSubgroup(G) — 换位子群") \
    X(ConjugacyClasses, ConjugacyClasses, "ConjugacyClasses(G) — 共轭类") \
    X(Subgroups, Subgroups, "Subgroups(G) — 全部子群") \
    X(NormalSubgroups, NormalSubgroups, "NormalSubgroups(G) — 正规子群") \
    X(CompositionSeries, CompositionSeries, "CompositionSeries(G) — 合成列") \
    X(DerivedSeries, DerivedSeries, "DerivedSeries(G) — 导出列") \
    X(AutomorphismGroup, AutomorphismGroup, "AutomorphismGroup(G) — 自同构群") \
    X(CharacterTable, CharacterTable, "CharacterTable(G) — 特征标表") \
    X(BurnsideOrbits, BurnsideOrbits, "BurnsideOrbits(G) — 轨道个数（Burnside 引理）") \
    X(Sylow, Sylow, "Sylow(G, p) — Sylow p-子群") \
    X(IsIsomorphic, IsIsomorphic, "IsIsomorphic(G, H) — 两个群是否同构") \
    X(PolyaCount, PolyaCount, "PolyaCount(G, colors) — Pólya 计数") \
    X(GLOrder, GLOrder, "GLOrder(n, q) — 一般线性群 GL(n, q) 的阶") \
    X(SLOrder, SLOrder, "SLOrder(n, q) — 特殊线性群 SL(n, q) 的阶") \
    X(FiniteField, FiniteField, "FiniteField(p, k) — 构造有限域 GF(p^k)") \
    X(FieldOrder, FieldOrder, "FieldOrder(F) — 有限域的元素个数") \
    X(FieldCharacteristic, FieldCharacteristic, "FieldCharacteristic(F) — 域的特征") \
    X(FieldDegree, FieldDegree, "FieldDegree(F) — 域扩张的次数") \
    X(PrimitiveElement, PrimitiveElement, "PrimitiveElement(F) — 有限域的本原元") \
    X(NumberField, NumberField, "NumberField(f) — 构造数域") \
    X(NumberFieldDegree, NumberFieldDegree, "NumberFieldDegree(K) — 数域的次数") \
    X(FieldDiscriminant, FieldDiscriminant, "FieldDiscriminant(K) — 数域的判别式") \
    X(PrimeIdealDecomposition, PrimeIdealDecomposition, "PrimeIdealDecomposition(K, p) — 素数在数域中的分解") \
    X(ClassNumber, ClassNumber, "ClassNumber(D) — 二次域的类数") \
    X(UnitCount, UnitCount, "UnitCount(D) — 二次域的单位个数") \
    X(FundamentalUnit, FundamentalUnit, "FundamentalUnit(d) — 实二次域的基本单位") \
    X(ContinuedFraction, ContinuedFraction, "ContinuedFraction(d) — √d 的连分数展开") \
    X(IdealMembership, IdealMembership, "IdealMembership(f, 'g1, g2, ...') — 理想成员判定") \
    X(IdealDimension, IdealDimension, "IdealDimension('g1, g2, ...') — 理想的 Krull 维数") \
    X(IsZeroDimensional, IsZeroDimensional, "IsZeroDimensional('g1, g2, ...') — 是否为零维理想") \
    X(HilbertSeries, HilbertSeries, "HilbertSeries('g1, g2, ...') — 希尔伯特级数（Magma 风格）") \
    X(MinimalGenerators, MinimalGenerators, "MinimalGenerators('g1, g2, ...') — 理想的极小生成元") \
    X(IdealQuotient, IdealQuotient, "IdealQuotient('g1, g2, ...', f) — 理想商") \
    X(IdealSaturation, IdealSaturation, "IdealSaturation('g1, g2, ...', f) — 理想的饱和") \
    X(IdealIntersection, IdealIntersection, "IdealIntersection('i1, i2', 'j1, j2') — 理想的交") \
    X(AssociatedPrimes, AssociatedPrimes, "AssociatedPrimes('g1, g2, ...') — 相伴素理想（Magma 风格）") \
    X(MinimalPrimes, MinimalPrimes, "MinimalPrimes('g1, g2, ...') — 极小素理想（Magma 风格）") \
    X(gb, groebner, "gb('g1,g2') — Gröbner 基（Macaulay2 风格）") \
    X(std, groebner, "std('g1, g2, ...') — 标准基（Singular 风格）") \
    X(dim, IdealDimension, "dim('g1, g2, ...') — Krull 维数（Macaulay2 风格）") \
    X(Dimension, IdealDimension, "Dimension('g1, g2, ...') — Krull 维数（Magma 风格）") \
    X(betti, betti, "betti('g1, g2, ...') — Betti 数（Macaulay2 风格）") \
    X(Betti, betti, "Betti('g1, g2, ...') — Betti 数（Magma 风格）") \
    X(pdim, pdim, "pdim('g1, g2, ...') — 投射维数（Macaulay2 风格）") \
    X(ProjectiveDimension, pdim, "ProjectiveDimension('g1, g2, ...') — 投射维数（Magma 风格）") \
    X(regularity, regularity, "regularity('g1, g2, ...') — Castelnuovo-Mumford 正则度（Macaulay2 风格）") \
    X(Regularity, regularity, "Regularity('g1, g2, ...') — Castelnuovo-Mumford 正则度（Magma 风格）") \
    X(depth, depth, "depth('g1, g2, ...') — 深度（Macaulay2 风格）") \
    X(Depth, depth, "Depth('g1, g2, ...') — 深度（Magma 风格）") \
    X(degree, degree, "degree('g1, g2, ...') — 次数（Macaulay2 风格）") \
    X(mult, degree, "mult('g1, g2, ...') — 重数（Singular 风格）") \
    X(Degree, degree, "Degree('g1, g2, ...') — 次数（Magma 风格）") \
    X(codim, codim, "codim('g1, g2, ...') — 余维数（Macaulay2 风格）") \
    X(Codimension, codim, "Codimension('g1, g2, ...') — 余维数（Magma 风格）") \
    X(radical, radical, "radical('g1, g2, ...') — 根理想（Macaulay2 风格）") \
    X(Radical, radical, "Radical('g1, g2, ...') — 根理想（Magma 风格）") \
    X(associatedPrimes, associatedPrimes, "associatedPrimes('g1, g2, ...') — 相伴素理想（Macaulay2 风格）") \
    X(minimalPrimes, minimalPrimes, "minimalPrimes('g1, g2, ...') — 极小素理想（Macaulay2 风格）") \
    X(primaryDecomposition, primaryDecomposition, "primaryDecomposition('g1, g2, ...') — 准素分解（Macaulay2 风格）") \
    X(primdecGTZ, primaryDecomposition, "primdecGTZ('g1, g2, ...') — 准素分解（Singular 风格）") \
    X(PrimaryDecomposition, primaryDecomposition, "PrimaryDecomposition('g1, g2, ...') — 准素分解（Magma 风格）") \
    X(equidimensionalDecomposition, equidimensionalDecomposition, "equidimensionalDecomposition('g1, g2, ...') — 等维分解（Macaulay2 风格）") \
    X(equidim, equidimensionalDecomposition, "equidim('g1, g2, ...') — 等维分解（Singular 风格）") \
    X(singularLocus, singularLocus, "singularLocus('g1, g2, ...') — 奇异轨迹（Macaulay2 风格）") \
    X(slocus, singularLocus, "slocus('g1, g2, ...') — 奇异轨迹（Singular 风格）") \
    X(SingularLocus, singularLocus, "SingularLocus('g1, g2, ...') — 奇异轨迹（Magma 风格）") \
    X(tangentCone, tangentCone, "tangentCone('g1, g2, ...') — 切锥（Macaulay2 风格）") \
    X(tangentcone, tangentCone, "tangentcone('g1, g2, ...') — 切锥（Singular 风格）") \
    X(TangentCone, tangentCone, "TangentCone('g1, g2, ...') — 切锥（Magma 风格）") \
    X(hilbertSeries, hilbertSeries, "hilbertSeries('g1, g2, ...') — 希尔伯特级数的有理形式（Macaulay2 风格）") \
    X(hilb, hilbertSeries, "hilb('g1, g2, ...') — 希尔伯特级数的有理形式（Singular 风格）") \
    X(koszul, koszul, "koszul('g1, g2, ...') — Koszul 复形（Macaulay2 风格）") \
    X(Ext, Ext, "Ext('g1, g2, ...', i) — Ext 模（Macaulay2 风格）") \
    X(ext, Ext, "ext('g1, g2, ...', i) — Ext 模（Singular 风格）") \
    X(Tor, Tor, "Tor('f1, f2', 'g1, g2', i) — Tor 模（Macaulay2 风格）") \
    X(tor, Tor, "tor('f1, f2', 'g1, g2', i) — Tor 模（Singular 风格）") \
    X(res, res, "res('g1, g2, ...') — 极小自由分解（Macaulay2 风格）") \
    X(mres, res, "mres('g1, g2, ...') — 极小自由分解（Singular 风格）") \
    X(Resolution, res, "Resolution('g1, g2, ...') — 极小自由分解（Magma 风格）") \
    X(gbz, gbz, "gbz('g1, g2, ...') — 整数环上的强 Gröbner 基") \
    X(gbp, gbp, "gbp(p, 'g1, g2, ...') — 模素数 p 的 Gröbner 基") \
    X(WeylGroupOrder, WeylGroupOrder, "WeylGroupOrder(type) — Weyl 群的阶") \
    X(HilbertClassPolynomial, HilbertClassPolynomial, "HilbertClassPolynomial(D) — 希尔伯特类多项式（D < 0）") \
    X(DirichletL, DirichletL, "DirichletL(s, q, 'chi1,chi2,...,chiq') — 狄利克雷 L 函数值") \
    X(DirichletCharacters, DirichletCharacters, "DirichletCharacters(m) — 模 m 的狄利克雷特征") \
    X(EisensteinSeriesCharacter, EisensteinSeriesCharacter, "EisensteinSeriesCharacter(k, chi_mod, chi_idx, n) — 带特征的艾森斯坦级数系数") \
    X(LieRootSystem, LieRootSystem, "LieRootSystem(type) — 李代数的根系") \
    X(RayClassNumber, RayClassNumber, "RayClassNumber(D, f) — 射线类数（D < 0）") \
    X(SolveLinearSystem, SolveLinearSystem, "SolveLinearSystem('[[a,b],[c,d]]') — 精确求解线性方程组") \
    X(LieRepresentationDimension, LieRepresentationDimension, "LieRepresentationDimension(type, 'a1,a2,...') — 不可约表示的维数（Weyl 维数公式）") \
    X(SUnits, SUnits, "SUnits(d, 'p1,p2,...') — 二次域的 S-单位") \
    X(MWRankVerify, MWRankVerify, "MWRankVerify('a1,a2,a3,a4,a6') — Mordell-Weil 秩的验证") \
    X(LieWeightMultiplicities, LieWeightMultiplicities, "LieWeightMultiplicities(type, 'a1,a2,...') — 权的重数（Freudenthal 公式）") \
    X(TwoSquaresRepresentations, TwoSquaresRepresentations, "TwoSquaresRepresentations(n) — n 表为两个平方数之和的方式") \
    X(TwoIsogeny, TwoIsogeny, "TwoIsogeny('a2,a4,a6', x2) — 椭圆曲线的 2-同源") \
    X(IsogenyClass, IsogenyClass, "IsogenyClass('a2,a4,a6') — 椭圆曲线的同源类") \
    X(IsomorphicQ, IsomorphicQ, "IsomorphicQ('a2,a4,a6', 'A2,A4,A6') — 两条椭圆曲线在 Q 上是否同构") \
    X(EisensteinNormRepresentations, EisensteinNormRepresentations, "EisensteinNormRepresentations(n) — n 表为艾森斯坦整数范数的方式") \
    X(singular2m, singular2m, "singular2m(script) — Singular 脚本转凌川算台脚本") \
    X(macaulay22m, macaulay22m, "macaulay22m(script) — Macaulay2 脚本转凌川算台脚本")

// clang-format on

namespace orvanel {

#define ORVANEL_DECLARE_ENTRY(name, entry, help) \
    void cmd_##entry(int32_t output_count, HostValue* outputs, int32_t input_count, \
                     const HostValue* inputs);
ORVANEL_COMMAND_LIST(ORVANEL_DECLARE_ENTRY)
#undef ORVANEL_DECLARE_ENTRY

/// Overload-only handlers of the host functions isprime and nchoosek (no table record).
void overload_isprime(int32_t output_count, HostValue* outputs, int32_t input_count,
                      const HostValue* inputs);
void overload_nchoosek(int32_t output_count, HostValue* outputs, int32_t input_count,
                       const HostValue* inputs);

}  // namespace orvanel
