"""The corpus of bench_ode (ode_corpus.h) solved by SymPy's dsolve, conditions included, in a
fresh process: prints the time per equation and the number solved, the figures bench_ode
reports."""
import re
import time

import sympy as sp

CORPUS = [
    "y'+2*y=3, y(0)=1", "y'-y=exp(x), y(0)=0", "y'+2*y=sin(x), y(0)=0", "y'=x^2, y(0)=1",
    "y'+y=x, y(0)=2", "2*y'+y=cos(3*x), y(0)=0", "y'+y=x*exp(-x), y(0)=1", "y'+x*y=0, y(0)=1",
    "x*y'+y=x, y(1)=1", "y'+2*x*y=x",
    "y''+y=0, y(0)=1, y'(0)=0", "y''-3*y'+2*y=0, y(0)=0, y'(0)=1", "y''+2*y=4, y(0)=0, y'(0)=0",
    "y''+y=sin(x), y(0)=0, y'(0)=0", "y''-2*y'+y=exp(x), y(0)=1, y'(0)=0",
    "y''+4*y=x^2, y(0)=0, y'(0)=1", "y''+2*y'+5*y=exp(-x)*cos(2*x), y(0)=0, y'(0)=0",
    "y''+y'=x, y(0)=0, y'(0)=0", "y''-y=cosh(x), y(0)=0, y'(0)=0",
    "y''+3*y'+2*y=exp(x)+x, y(0)=0, y'(0)=0", "y''+y'+y=sin(x), y(0)=1, y'(0)=0",
    "y''-2*y=0, y(0)=1, y'(0)=0", "y''+9*y=cos(3*x)+sin(x), y(0)=0, y'(0)=0",
    "4*y''+4*y'+y=x*exp(-x/2), y(0)=1, y'(0)=0", "y''+y=0, y(0)=0, y(1)=1",
    "y'=y^2+y", "y'=2*y-y^3", "y'+y/x=x*y^2",
]

x = sp.symbols('x')
f = sp.Function('f')


def to_sympy(text):
    t = text.replace('^', '**').replace("y''", 'D2').replace("y'", 'D1')
    t = t.replace('D2', 'f(x).diff(x, 2)').replace('D1', 'f(x).diff(x)').replace('y', 'f(x)')
    return sp.sympify(t, locals={'f': f, 'x': x})


def problem(text):
    parts = [p.strip() for p in text.split(',')]
    lhs, rhs = parts[0].split('=')
    eq = sp.Eq(to_sympy(lhs), to_sympy(rhs))
    ics = {}
    for c in parts[1:]:
        m = re.fullmatch(r"y('*)\((.+)\)=(.+)", c)
        order, point, value = len(m.group(1)), sp.sympify(m.group(2)), sp.sympify(m.group(3))
        key = f(point) if order == 0 else f(x).diff(x, order).subs(x, point)
        ics[key] = value
    return eq, ics


solved = 0
start = time.perf_counter()
for text in CORPUS:
    eq, ics = problem(text)
    try:
        sol = sp.dsolve(eq, f(x), ics=ics or None)
        solved += 1
    except Exception:
        pass
elapsed = time.perf_counter() - start
print(f"sympy dsolve: {len(CORPUS)} equations, {solved} solved, {elapsed / len(CORPUS) * 1e3:.1f} ms per equation")
