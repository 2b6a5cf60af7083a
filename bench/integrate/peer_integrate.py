"""The integrands of bench_integrate (tests/integrate/textbook_corpus.h) integrated by SymPy:
prints the number answered (no unevaluated Integral left) and the time per integrand, cold
(caches cleared before the run) and warm (the same run again)."""
import os
import re
import time

import sympy
from sympy.core.cache import clear_cache

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "..", "..", "tests", "integrate", "textbook_corpus.h")


def integrands():
    text = open(CORPUS, encoding="utf-8").read()
    body = text[text.index("kTextbookIntegrands"):]
    return re.findall(r'"([^"]*)"', body)


def run(exprs, x):
    answered = 0
    start = time.perf_counter()
    for f in exprs:
        F = sympy.integrate(f, x)
        if not F.has(sympy.Integral):
            answered += 1
    return answered, (time.perf_counter() - start) / len(exprs)


def main():
    x = sympy.Symbol("x")
    names = {"e": sympy.E, "E": sympy.E, "log": sympy.log, "sqrt": sympy.sqrt}
    exprs = [sympy.sympify(t.replace("^", "**"), locals=names) for t in integrands()]
    clear_cache()
    answered, cold = run(exprs, x)
    print(f"cold: answered={answered} per_integrand={cold * 1e6:.1f}us")
    answered, warm = run(exprs, x)
    print(f"warm: answered={answered} per_integrand={warm * 1e6:.1f}us")


if __name__ == "__main__":
    main()
