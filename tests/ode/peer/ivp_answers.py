# Prints the initial-value problems of the ODE corpus solved by SymPy, one C++ table row
# each, for tests/ode/test_ode_corpus.cpp (answers stored as data; the tests never run this).
import sympy as sp

x = sp.symbols('x')
y = sp.Function('y')
Y = y(x)
d1, d2 = Y.diff(x), Y.diff(x, 2)

cases = [
    ("y'+2*y=3", "y(0)=1", sp.Eq(d1 + 2 * Y, 3), {y(0): 1}),
    ("y'-y=exp(x)", "y(0)=0", sp.Eq(d1 - Y, sp.exp(x)), {y(0): 0}),
    ("y'+2*y=sin(x)", "y(0)=0", sp.Eq(d1 + 2 * Y, sp.sin(x)), {y(0): 0}),
    ("y'=x^2", "y(0)=1", sp.Eq(d1, x**2), {y(0): 1}),
    ("y'+y=x", "y(0)=2", sp.Eq(d1 + Y, x), {y(0): 2}),
    ("2*y'+y=cos(3*x)", "y(0)=0", sp.Eq(2 * d1 + Y, sp.cos(3 * x)), {y(0): 0}),
    ("y'+y=x*exp(-x)", "y(0)=1", sp.Eq(d1 + Y, x * sp.exp(-x)), {y(0): 1}),
    ("y''+y=0", "y(0)=1, y'(0)=0", sp.Eq(d2 + Y, 0), {y(0): 1, d1.subs(x, 0): 0}),
    ("y''-3*y'+2*y=0", "y(0)=0, y'(0)=1", sp.Eq(d2 - 3 * d1 + 2 * Y, 0), {y(0): 0, d1.subs(x, 0): 1}),
    ("y''+2*y=4", "y(0)=0, y'(0)=0", sp.Eq(d2 + 2 * Y, 4), {y(0): 0, d1.subs(x, 0): 0}),
    ("y''+y=sin(x)", "y(0)=0, y'(0)=0", sp.Eq(d2 + Y, sp.sin(x)), {y(0): 0, d1.subs(x, 0): 0}),
    ("y''-2*y'+y=exp(x)", "y(0)=1, y'(0)=0", sp.Eq(d2 - 2 * d1 + Y, sp.exp(x)), {y(0): 1, d1.subs(x, 0): 0}),
    ("y''+4*y=x^2", "y(0)=0, y'(0)=1", sp.Eq(d2 + 4 * Y, x**2), {y(0): 0, d1.subs(x, 0): 1}),
    ("y''+2*y'+5*y=exp(-x)*cos(2*x)", "y(0)=0, y'(0)=0", sp.Eq(d2 + 2 * d1 + 5 * Y, sp.exp(-x) * sp.cos(2 * x)),
     {y(0): 0, d1.subs(x, 0): 0}),
    ("y''+y'=x", "y(0)=0, y'(0)=0", sp.Eq(d2 + d1, x), {y(0): 0, d1.subs(x, 0): 0}),
    ("y''-y=cosh(x)", "y(0)=0, y'(0)=0", sp.Eq(d2 - Y, sp.cosh(x)), {y(0): 0, d1.subs(x, 0): 0}),
    ("y''+3*y'+2*y=exp(x)+x", "y(0)=0, y'(0)=0", sp.Eq(d2 + 3 * d1 + 2 * Y, sp.exp(x) + x), {y(0): 0, d1.subs(x, 0): 0}),
    ("y''+y'+y=sin(x)", "y(0)=1, y'(0)=0", sp.Eq(d2 + d1 + Y, sp.sin(x)), {y(0): 1, d1.subs(x, 0): 0}),
    ("y''-2*y=0", "y(0)=1, y'(0)=0", sp.Eq(d2 - 2 * Y, 0), {y(0): 1, d1.subs(x, 0): 0}),
    ("y''+9*y=cos(3*x)+sin(x)", "y(0)=0, y'(0)=0", sp.Eq(d2 + 9 * Y, sp.cos(3 * x) + sp.sin(x)), {y(0): 0, d1.subs(x, 0): 0}),
    ("4*y''+4*y'+y=x*exp(-x/2)", "y(0)=1, y'(0)=0", sp.Eq(4 * d2 + 4 * d1 + Y, x * sp.exp(-x / 2)), {y(0): 1, d1.subs(x, 0): 0}),
    ("y''+y=2*sin(x)*cos(x)", "y(0)=0, y'(0)=0", sp.Eq(d2 + Y, 2 * sp.sin(x) * sp.cos(x)), {y(0): 0, d1.subs(x, 0): 0}),
    ("y''+4*y=cos(x)^2-sin(x)^2", "y(0)=0, y'(0)=0", sp.Eq(d2 + 4 * Y, sp.cos(x)**2 - sp.sin(x)**2), {y(0): 0, d1.subs(x, 0): 0}),
    ("y'+y=0", "y(1)=2", sp.Eq(d1 + Y, 0), {y(1): 2}),
    ("y''+y=0", "y(0)=0, y(1)=1", sp.Eq(d2 + Y, 0), {y(0): 0, y(1): 1}),
    ("y'+x*y=0", "y(0)=1", sp.Eq(d1 + x * Y, 0), {y(0): 1}),
    ("x*y'+y=x", "y(1)=1", sp.Eq(x * d1 + Y, x), {y(1): 1}),
    ("y'-y/x=x^2", "y(1)=0", sp.Eq(d1 - Y / x, x**2), {y(1): 0}),
    ("y'+y*tan(x)=sin(2*x)", "y(0)=1", sp.Eq(d1 + Y * sp.tan(x), sp.sin(2 * x)), {y(0): 1}),
]

for ode, conds, eq, ics in cases:
    sol = sp.dsolve(eq, Y, ics=ics).rhs
    text = sp.sstr(sp.simplify(sol)).replace('**', '^')
    print(f'    {{"{ode}", "{conds}", "{text}"}},')
