"""The definite integrals of bench_definite (bench/integrate/definite_corpus.h) by SymPy: prints
each answer and its time, then the number answered (no unevaluated Integral, nan or zoo) and
the mean time per case, the cache cleared before every case."""
import os
import re
import time

import sympy
from sympy.core.cache import clear_cache

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "definite_corpus.h")


def cases():
    text = open(CORPUS, encoding="utf-8").read()
    return re.findall(r'\{"([^"]*)", "([^"]*)", "([^"]*)"\}', text)


def bound(t):
    return {"inf": sympy.oo, "-inf": -sympy.oo}.get(t, None) or sympy.sympify(t)


def main():
    x = sympy.Symbol("x", real=True)
    answered, total = 0, 0.0
    for f, a, b in cases():
        clear_cache()
        start = time.perf_counter()
        v = sympy.integrate(sympy.sympify(f, locals={"x": x}), (x, bound(a), bound(b)))
        spent = time.perf_counter() - start
        total += spent
        ok = not v.has(sympy.Integral) and v not in (sympy.nan, sympy.zoo)
        answered += ok
        print(f"{f} [{a}, {b}]: {v}  ({spent * 1e3:.1f} ms)")
    n = len(cases())
    print(f"answered {answered}/{n}, {total / n * 1e3:.2f} ms per case")


if __name__ == "__main__":
    main()
