#!/usr/bin/env python3
"""Writes the same small calls as a script for the command-line host (.m) and
for gp (.gp): symbols, derivatives, expansions, integer and polynomial
factorizations and operators on symbolic values, one statement each, with the
numbers varying from statement to statement so that no answer repeats.

usage: host_calls_script.py COUNT HOST_SCRIPT GP_SCRIPT
COUNT 0 writes empty scripts (start-up alone)."""
import sys


def statements(count):
    """(host statement, gp statement) pairs, count of them."""
    kinds = [
        lambda k: ("x = sym('x');", "x = 'x;"),
        lambda k: (f"y = diff(x^2 + {k}*x, 'x');", f"y = deriv(x^2 + {k}*x, x);"),
        lambda k: (f"z = expand('(a+{k})^2');", f"z = (a+{k})^2;"),
        lambda k: (f"f = factor({k + 12});", f"f = factor({k + 12});"),
        lambda k: (f"w = y*x + {k};", f"w = y*x + {k};"),
        lambda k: (f"g = factor('x^2 - {k * k}');", f"g = factor(x^2 - {k * k});"),
    ]
    out = []
    for i in range(count):
        out.append(kinds[i % len(kinds)](i // len(kinds) + 1))
    return out


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    pairs = statements(int(sys.argv[1]))
    with open(sys.argv[2], "w") as host, open(sys.argv[3], "w") as gp:
        for h, g in pairs:
            host.write(h + "\n")
            gp.write(g + "\n")
        gp.write("quit\n")


if __name__ == "__main__":
    main()
