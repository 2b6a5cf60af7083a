"""The inputs of bench_solve, solved by SymPy (closed forms of the cubics and quartics, numeric
roots of the degree-10 polynomials); prints the time of each set and the same checksums."""
import time

import sympy

MASK = (1 << 64) - 1


def lcg(seed):
    x = seed
    while True:
        x = (x * 6364136223846793005 + 1442695040888963407) & MASK
        yield x


def polynomials(count, degree, seed):
    g = lcg(seed)
    out = []
    for i in range(count):
        n = degree if degree > 0 else 3 + i % 2
        c = []
        for k in range(n + 1):
            v = ((next(g) >> 32) % 41) - 20
            if k == n and v == 0:
                v = 1
            c.append(v)
        out.append(c)  # c[k] is the coefficient of x^k
    return out


x = sympy.Symbol("x")


def poly(c):
    return sum(ck * x**k for k, ck in enumerate(c))


exact = polynomials(200, 0, 1)
t = time.perf_counter()
roots = rational = 0
for c in exact:
    r = sympy.roots(sympy.Poly(poly(c), x), cubics=True, quartics=True, multiple=True)
    roots += len(r)
    rational += sum(1 for z in r if z.is_Rational)
print(f"exact cubics and quartics: {(time.perf_counter() - t) * 1000:.0f} ms roots={roots} rational={rational}")

numeric = polynomials(50, 10, 2)
t = time.perf_counter()
roots = 0
for c in numeric:
    roots += len(sympy.Poly(poly(c), x).nroots(n=15))
print(f"numeric degree ten: {(time.perf_counter() - t) * 1000:.0f} ms roots={roots}")
