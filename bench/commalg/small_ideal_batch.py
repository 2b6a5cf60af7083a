#!/usr/bin/env python3
"""Times a batch of small ideals as one process on each side: the engine's
command-line host running every ideal of the batch in one process (--cases),
against one Singular process running primdecGTZ (minAssGTZ for minprimes, radical
for radical, equidim for equidim and equidimdec) on every ideal, by processor time (user+sys of the whole process,
all its threads). Usage:

    small_ideal_batch.py HOST PLUGIN COMMANDS INPUTS [--check JOBS] [--peer-seconds S]

COMMANDS is a comma list of primdec, assprimes, minprimes, radical, equidim,
equidimdec. INPUTS is either a file of ideals, one a line (for example
small_ideals_20.txt beside this script), or SHAPE:SEED:COUNT to draw COUNT
ideals with small_ideal_inputs.py (SHAPE products, random, embedded, binomial
or large; products is that script's default); several specs joined by "+"
make one batch. One line per
command: the engine's and Singular's processor time, their ratio and how many
ideals the engine answered (Singular's batch is stopped after S seconds, 600
by default, and its time then reads as "past S s": random ideals of the
random shape can hold it for hours); with --check, every answer of the engine is checked
by Singular as small_ideal_run.py checks it (JOBS checks at once), and the
verdicts are counted (a WRONG one is listed with its ideal).
"""
import concurrent.futures
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import small_ideal_inputs  # noqa: E402
from quotient_inputs import engine_variables  # noqa: E402
from small_ideal_run import check_script, processor_time  # noqa: E402

ENGINE = {"primdec": "primaryDecomposition", "assprimes": "associatedPrimes", "minprimes": "minimalPrimes",
          "radical": "radical", "equidim": "equidim", "equidimdec": "equidimensionalDecomposition"}
PEER = {"primdec": "list L = primdecGTZ(I);", "assprimes": "list L = primdecGTZ(I);",
        "minprimes": "list L = minAssGTZ(I);", "radical": "ideal L = radical(I);",
        "equidim": "list L = equidim(I);", "equidimdec": "list L = equidim(I);"}


def read_inputs(spec):
    if "+" in spec:
        return [g for part in spec.split("+") for g in read_inputs(part)]
    if os.path.exists(spec):
        return [l.strip() for l in open(spec) if l.strip()]
    shape, seed, count = spec.split(":")
    rng = random.Random(int(seed))
    return [small_ideal_inputs.ideal(rng, shape) for _ in range(int(count))]


def engine_batch(host, plugin, command, ideals):
    """Processor time of the whole batch and the answers, one per ideal."""
    env = dict(os.environ, ORVANEL_MAX_WALL_CLOCK_SECONDS="10")
    text = "".join("%s('%s')\n" % (ENGINE[command], g) for g in ideals)
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(text)
    with open(f.name) as stdin:
        out = subprocess.run(["/usr/bin/time", "-f", "TIME %U %S", host, "--plugin", plugin, "--cases"],
                             stdin=stdin, capture_output=True, text=True, env=env)
    os.unlink(f.name)
    lines = [l for l in out.stderr.splitlines() if l.startswith("TIME")]
    seconds = sum(map(float, lines[-1].split()[1:])) if lines else float("nan")
    answers = [a.strip() for a in out.stdout.split("\x1e")]
    answers = [a.split("\n", 1)[1] if a[:1] in "01" and "\n" in a else a for a in answers]
    return seconds, answers[:len(ideals)]


def peer_batch(command, ideals, seconds):
    s = 'LIB "primdec.lib";\n'
    for k, g in enumerate(ideals):
        s += "ring r%d = 0, (%s), dp;\nideal I = %s;\n%s\n" % (k, ", ".join(engine_variables(g)), g, PEER[command])
    s += "quit;\n"
    with tempfile.NamedTemporaryFile("w", suffix=".sing", delete=False) as f:
        f.write(s)
    out, spent = processor_time(["timeout", str(seconds), "Singular", "-q", f.name])
    os.unlink(f.name)
    return None if out.returncode == 124 else spent


def check(command, gens, answer):
    with tempfile.NamedTemporaryFile("w", suffix=".sing", delete=False) as f:
        f.write(check_script(command, gens, answer))
    res = subprocess.run(["timeout", "300", "Singular", "-q", f.name], capture_output=True, text=True,
                         stdin=subprocess.DEVNULL).stdout
    os.unlink(f.name)
    last = res.strip().splitlines()[-1].strip() if res.strip() else ""
    return "right" if last == "1" else "WRONG" if last == "0" else "unchecked"


def main():
    args = sys.argv[1:]
    jobs = 0
    peer_seconds = 600
    if "--peer-seconds" in args:
        i = args.index("--peer-seconds")
        peer_seconds = int(args[i + 1])
        del args[i:i + 2]
    if "--check" in args:
        i = args.index("--check")
        jobs = int(args[i + 1])
        del args[i:i + 2]
    if len(args) != 4:
        sys.stderr.write(__doc__)
        sys.exit(2)
    host, plugin, commands, spec = args
    ideals = read_inputs(spec)
    for command in commands.split(","):
        engine, answers = engine_batch(host, plugin, command, ideals)
        peer = peer_batch(command, ideals, peer_seconds)
        answered = [i for i, a in enumerate(answers) if a.startswith("[")]
        peer_text = "past %d s" % peer_seconds if peer is None else "%.2f s\tratio %.2f" % (peer, engine / peer)
        line = "%s\t%s\t%d ideals\tengine %.2f s\tSingular %s\tanswered %d" % (
            command, spec, len(ideals), engine, peer_text, len(answered))
        if jobs:
            with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
                verdicts = list(pool.map(lambda i: check(command, ideals[i], answers[i]), answered))
            line += "\t" + ", ".join("%s %d" % (v, verdicts.count(v)) for v in ("right", "WRONG", "unchecked"))
            for i, v in zip(answered, verdicts):
                if v == "WRONG":
                    line += "\n  WRONG #%d %s" % (i + 1, ideals[i])
        print(line, flush=True)


if __name__ == "__main__":
    main()
