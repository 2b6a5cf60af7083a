# The batch of bench_limit.cpp in SymPy (limits from above at finite points, as the engine's):
# milliseconds per batch of 50 and the number of limits answered.
import time
import sympy as sp

x, a = sp.Symbol("x", real=True), sp.Symbol("a", positive=True)
CASES = [line.split(";") for line in """sin(x)/x;0
(1+2/x)^x;inf
exp(x)+exp(-x);inf
x^2;a
(x^2-1)/(x-1);1
(1-cos(x))/x^2;0
(2^x-3^x)/x;0
(x^3-a^3)/(x-a);a
x*log(x);0
x^x;0
exp(-x^-2);0
atan(x^-1);0
atan(2*x);-inf
x/sqrt(4*x^2+1);inf
sqrt(x^2+3*x)-x;inf
x*exp(-x);inf
(3*x^2+1)/(5*x^2+x);inf
log(x)/x^2;inf
(1+2/x)^(3*x);inf
tan(x/2)/x;0
(1+x)^(1/x);0
x^(1/x);inf
(exp(x)-1)/x;0
log(1+x)/x;0
sin(a*x)/x;0
log(log(x))/log(x);inf
x*sin(1/x);0
(sqrt(x+1)-1)/x;0
(tan(x)-x)/x^3;0
1/x - 1/sin(x);0
1/sin(x)^2 - 1/x^2;0
x^(1/log(x));0
x*(atan(x)-pi/2);inf
sqrt(x^2+x)+x;-inf
(1-1/x)^x;inf
log(cos(x))/x^2;0
(x^x-1)/x;0
(sin(x)/x)^(1/x^2);0
exp(exp(x))/exp(x);inf
x^100/exp(x);inf
exp(x)*(1+1/x)^(-x^2);inf
sqrt(x+sqrt(x))-sqrt(x);inf
(cos(x)-1)/(exp(x^2)-1);0
(x^5-1)/(x^3-1);1
x*cot(x);0
(exp(x)+x)^(1/x);inf
log(1+exp(x))-x;inf
cos(x)^(1/x^2);0
(x-1)/log(x);1
exp(x)/(1+exp(x));-inf""".splitlines()]
exprs = [(sp.sympify(f.replace("^", "**"), locals={"x": x, "a": a}),
          {"inf": sp.oo, "-inf": -sp.oo}.get(p) or sp.sympify(p, locals={"a": a})) for f, p in CASES]
start = time.perf_counter()
answered = sum(1 for f, p in exprs if sp.limit(f, x, p, "+" if p not in (sp.oo, -sp.oo) else "+").is_finite is not None)
print(f"batch of {len(exprs)}: {1000 * (time.perf_counter() - start):.0f} ms, answered {answered}")
