"""The inputs of bench_transforms, transformed by SymPy: the Laplace transforms of the 200
functions and the inverse transforms of SymPy's images; prints the time per transform and
the number of answers without an unevaluated transform, the checksum of the benchmark."""
import time

import sympy

t, s = sympy.symbols("t s", positive=True)


def inputs():
    out = []
    for k in range(1, 21):
        a = (-1 if k % 2 else 1) * (k % 4 + 1)
        out += [f"{k}*t^{2 + k % 8}", f"{k}*exp({-(k % 7) - 1}*t)", f"sin({k}*t)", f"cos({k}/2*t)",
                f"sinh({k}*t) + cosh({k + 1}*t)", f"t^{1 + k % 5}*exp({a}*t)",
                f"exp({-(k % 3) - 1}*t)*sin({k}*t)", f"exp({a}*t)*cos({k}*t)",
                f"t^{1 + k % 6}*{'sin' if k % 2 else 'cos'}({k}*t)",
                f"sin({k}*t)*cos({k + 2}*t) + {k}*sin({k}*t)^2"]
    return [sympy.sympify(f.replace("^", "**"), locals={"t": t}) for f in out]


functions = inputs()
start = time.perf_counter()
images = [sympy.laplace_transform(f, t, s, noconds=True) for f in functions]
forward = time.perf_counter() - start
complete = sum(1 for F in images if not F.has(sympy.LaplaceTransform))
print(f"forward: {forward / len(functions) * 1e6:.0f} us per transform, complete={complete}")

start = time.perf_counter()
back = [sympy.inverse_laplace_transform(F, s, t) for F in images]
inverse = time.perf_counter() - start
complete = sum(1 for f in back if not f.has(sympy.InverseLaplaceTransform))
print(f"inverse: {inverse / len(images) * 1e6:.0f} us per transform, complete={complete}")
