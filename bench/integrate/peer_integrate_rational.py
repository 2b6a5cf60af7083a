"""The integrands of bench_integrate_rational (rational_corpus.h) integrated by SymPy: prints
the number answered (no unevaluated Integral left; answers with RootSum count as answered) and
the time per integrand. Each integral runs in a child process with a time limit, reported as
not answered when it runs out."""
import multiprocessing
import os
import re
import sys
import time

import sympy

HERE = os.path.dirname(os.path.abspath(__file__))
LIMIT = float(os.environ.get("PEER_LIMIT", "60"))


def integrands():
    text = open(os.path.join(HERE, "rational_corpus.h"), encoding="utf-8").read()
    return re.findall(r'"([^"]*)"', text[text.index("kRationalCorpus"):])


def integrate_one(text, queue):
    x = sympy.Symbol("x")
    f = sympy.sympify(text.replace("^", "**"))
    start = time.perf_counter()
    F = sympy.integrate(f, x)
    queue.put((not F.has(sympy.Integral), time.perf_counter() - start))


def main():
    answered, total, timeouts = 0, 0.0, 0
    rows = integrands()
    for text in rows:
        queue = multiprocessing.Queue()
        p = multiprocessing.Process(target=integrate_one, args=(text, queue))
        start = time.perf_counter()
        p.start()
        p.join(LIMIT)
        if p.is_alive():
            p.terminate()
            p.join()
            timeouts += 1
            total += time.perf_counter() - start
            continue
        ok, seconds = queue.get()
        answered += ok
        total += seconds
    print(f"sympy {sympy.__version__}: answered={answered}/{len(rows)} timeouts={timeouts} "
          f"per_integrand={total / len(rows) * 1e3:.1f}ms (limit {LIMIT:.0f}s)")
    sys.stdout.flush()


if __name__ == "__main__":
    main()
