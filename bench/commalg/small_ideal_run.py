#!/usr/bin/env python3
"""Times the engine against Singular on the files small_ideal_inputs.py wrote,
and checks every answer the engine gives with Singular. Usage:

    small_ideal_run.py OUTDIR HOST PLUGIN [COMMANDS] [JOBS] [PEER_SECONDS] [CHECK_SECONDS]

OUTDIR is a directory written by small_ideal_inputs.py; COMMANDS a comma list
of radical, primdec, assprimes, minprimes, equidim, equidimdec (all by default); JOBS the inputs
run at once (3 by default); PEER_SECONDS the time Singular is given for its
own answer (60 by default; a timing past it reads as that limit, and the
check of the engine's answer still runs); CHECK_SECONDS the time of that check
(300 by default; past it the verdict is "unchecked"). One line per input and command: command, K, the
engine's and Singular's processor time (user+sys, whole processes; the engine
under ORVANEL_MAX_WALL_CLOCK_SECONDS=10) and a verdict:
  right      the answer checked by Singular: the radical equal to the reduced
             lp basis of Singular's radical over the engine's variable order,
             element by element; the minimal or associated primes equal, as a
             set, to minAssGTZ or to the primes of primdecGTZ (each engine
             prime and a peer prime reducing to zero by one another); the primary
             components intersecting to the ideal, each with one minimal
             prime, their radicals the primes of primdecGTZ, as many as its
             components; an empty list only for the unit ideal;
  WRONG      Singular finds the answer differs;
  none: ...  no answer (the engine's message).
A last column tells whether Singular answered itself ("peer answered"), or
ended without its answer ("peer none": a library call that halts, or the
time limit), whatever the time it took.
"""
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from quotient_inputs import engine_variables  # noqa: E402

COMMANDS = ["radical", "primdec", "assprimes", "minprimes", "equidim", "equidimdec"]

EQUAL = "proc eqi(ideal A, ideal B){ return(size(reduce(A,std(B),1))==0 && size(reduce(B,std(A),1))==0); }\n"


def ideal_texts(answer):
    """'[[a; b], [c]]' -> ['a, b', 'c']."""
    return [p.replace(";", ",") for p in re.findall(r"\[([^\[\]]*)\]", answer.strip()[1:-1])]


def check_script(command, gens, answer):
    ring = ",".join(engine_variables(gens))
    s = 'LIB "primdec.lib";\noption(redSB);\nring r=0,(%s),dp;\nideal I=%s;\n' % (ring, gens)
    if command == "radical":
        s += "ideal R=std(radical(I));\nring l=0,(%s),lp;\noption(redSB);\nideal KL=std(imap(r,R));\n" % ring
        s += "ideal AL=%s;\n" % (answer.strip()[1:-1].replace(";", ",") or "0")
        s += ("int ok=(size(KL)==size(AL)); int i; int j; int f;\n"
              "if(ok){for(i=1;i<=size(AL);i++){f=0; for(j=1;j<=size(KL);j++){"
              "if(KL[j]*leadcoef(AL[i])==AL[i]*leadcoef(KL[j])){f=1;}} if(f==0){ok=0;}}}\nok;\nquit;\n")
        return s
    if command in ("equidim", "equidimdec"):
        return equidim_check_script(ring, gens, answer)
    if command != "primdec":
        return primes_check_script(command, ring, gens, answer)
    s += EQUAL + "list E;\n"
    for k, p in enumerate(ideal_texts(answer), 1):
        s += "E[%d]=std(ideal(%s));\n" % (k, p)
    if command == "minprimes":
        s += "list P=minAssGTZ(I);\n"
    else:
        s += "list D=primdecGTZ(I); list P; int a; for(a=1;a<=size(D);a++){P[a]=D[a][2];}\n"
    s += "int ok=(size(P)==size(E)); int i; int j; int f;\n"
    if command == "primdec":
        s += ("if(ok){ideal K=E[1]; for(i=2;i<=size(E);i++){K=intersect(K,E[i]);} if(!eqi(K,I)){ok=0;}}\n"
              "if(ok){for(i=1;i<=size(E);i++){list Q=minAssGTZ(E[i]); if(size(Q)!=1){ok=0;} kill Q;}}\n"
              "if(ok){for(i=1;i<=size(P);i++){f=0; for(j=1;j<=size(E);j++){"
              "if(eqi(radical(E[j]),P[i])){f=1;}} if(f==0){ok=0;}}}\n")
    else:
        s += ("if(ok){for(i=1;i<=size(E);i++){f=0; for(j=1;j<=size(P);j++){"
              "if(eqi(E[i],P[j])){f=1;}} if(f==0){ok=0;}}}\n")
    s += "if(size(E)==0){ok=(size(reduce(ideal(1),std(I),1))==0);}\nok;\nquit;\n"
    return s


def equidim_check_script(ring, gens, answer):
    """Equidimensional parts: they intersect to the ideal, each is unmixed
    (Singular's equidim of it is one part) and not the whole ring, and those
    of the ideal's dimension intersect to the last part of Singular's equidim
    of the ideal (its top part, the intersection of the primary components of
    the largest dimension, which every such decomposition shares)."""
    s = 'LIB "primdec.lib";\nring r=0,(%s),dp;\nideal I=%s;\n' % (ring, gens) + EQUAL + "list E;\n"
    for k, p in enumerate(ideal_texts(answer), 1):
        s += "E[%d]=std(ideal(%s));\n" % (k, p)
    s += ("int ok=1; int i; ideal J=std(I); int d=dim(J);\n"
          "if(size(E)==0){ok=(size(reduce(ideal(1),J,1))==0);}\n"
          "else{ideal K=E[1]; for(i=2;i<=size(E);i++){K=intersect(K,E[i]);} if(!eqi(K,I)){ok=0;}\n"
          " ideal T=1; for(i=1;i<=size(E);i++){\n"
          "  if(size(reduce(ideal(1),E[i],1))==0){ok=0;}\n"
          "  if(ok){if(size(equidim(E[i]))!=1){ok=0;}}\n"
          "  if(ok){if(dim(E[i])==d){T=intersect(T,E[i]);}}}\n"
          " if(ok){list L=equidim(I); if(!eqi(T,L[size(L)])){ok=0;}}}\nok;\nquit;\n")
    return s


def primes_check_script(command, ring, gens, answer):
    """The engine's primes, each its reduced lex basis, against Singular's:
    A = B when A reduces to zero by the graded basis of B (small) and B by A
    itself under lp (a zero remainder by any divisors proves membership), so
    the engine's bases of large coefficients need no basis computed again."""
    s = 'LIB "primdec.lib";\nring r=0,(%s),dp;\nideal I=%s;\n' % (ring, gens)
    if command == "minprimes":
        s += "list P=minAssGTZ(I);\n"
    else:
        s += "list D=primdecGTZ(I); list P; int a; for(a=1;a<=size(D);a++){P[a]=D[a][2];}\n"
    s += "list S; int i; int j; for(i=1;i<=size(P);i++){S[i]=std(P[i]);}\nlist E;\n"
    texts = ideal_texts(answer)
    for k, p in enumerate(texts, 1):
        s += "E[%d]=ideal(%s);\n" % (k, p)
    n = max(len(texts), 1)
    s += ("int ok=(size(P)==size(E));\nintmat M[%d][size(P)+1];\n"
          "if(ok){for(i=1;i<=size(E);i++){for(j=1;j<=size(P);j++){"
          "M[i,j]=(size(reduce(E[i],S[j],1))==0);}}}\n" % n)
    s += ("ring l=0,(%s),lp;\nlist EL=imap(r,E); list PL=imap(r,P); ideal A; int f;\n"
          "if(ok){for(i=1;i<=size(EL);i++){A=EL[i]; attrib(A,\"isSB\",1); f=0;"
          "for(j=1;j<=size(PL);j++){if(M[i,j]==1){if(size(reduce(PL[j],A,1))==0){f=1;}}}"
          " if(f==0){ok=0;}}}\n" % ring)
    s += "setring r;\nif(size(E)==0){ok=(size(reduce(ideal(1),std(I),1))==0);}\nok;\nquit;\n"
    return s


def processor_time(cmd, env=None):
    # No input: Singular reads its terminal after a failed library call.
    out = subprocess.run(["/usr/bin/time", "-f", "TIME %U %S"] + cmd, capture_output=True, text=True, env=env,
                         stdin=subprocess.DEVNULL)
    lines = [l for l in out.stderr.splitlines() if l.startswith("TIME")]
    return out, (sum(map(float, lines[-1].split()[1:])) if lines else float("nan"))


def run_one(outdir, host, plugin, gens, command, k, peer_seconds=60, check_seconds=300):
    env = dict(os.environ, ORVANEL_MAX_WALL_CLOCK_SECONDS="10")
    statement = open(os.path.join(outdir, "engine_%s_%d.txt" % (command, k))).read().strip()
    out, engine = processor_time([host, "--plugin", plugin, "-e", statement], env=env)
    peer_out, peer = processor_time(["timeout", str(peer_seconds), "Singular", "-q",
                                     os.path.join(outdir, "peer_%s_%d.sing" % (command, k))])
    # Each peer script prints one count line ("3 minimal primes") once it has its answer.
    peer_answered = re.search(r"^\d+ (generators|minimal primes|associated primes|components|parts)$", peer_out.stdout,
                              re.MULTILINE) is not None
    answer = out.stdout.strip()
    if answer.startswith("["):
        with tempfile.NamedTemporaryFile("w", suffix=".sing", delete=False) as f:
            f.write(check_script(command, gens, answer))
        res = subprocess.run(["timeout", str(check_seconds), "Singular", "-q", f.name], capture_output=True, text=True,
                             stdin=subprocess.DEVNULL).stdout
        os.unlink(f.name)
        # The verdict is the script's last line alone: Singular ends a failed
        # library call with "halt 1".
        last = res.strip().splitlines()[-1].strip() if res.strip() else ""
        verdict = "right" if last == "1" else "WRONG" if last == "0" else "unchecked"
    else:
        verdict = "none: " + (out.stdout + out.stderr).strip().replace("\n", " ")[:80]
    return "%s\t%d\t%.2f\t%.2f\t%s\t%s" % (command, k, engine, peer, verdict,
                                          "peer answered" if peer_answered else "peer none")


def main():
    if len(sys.argv) < 4:
        sys.stderr.write(__doc__)
        sys.exit(2)
    outdir, host, plugin = sys.argv[1:4]
    commands = sys.argv[4].split(",") if len(sys.argv) > 4 else COMMANDS
    jobs = int(sys.argv[5]) if len(sys.argv) > 5 else 3
    peer_seconds = int(sys.argv[6]) if len(sys.argv) > 6 else 60
    check_seconds = int(sys.argv[7]) if len(sys.argv) > 7 else 300
    inputs = open(os.path.join(outdir, "inputs.txt")).read().splitlines()
    work = [(inputs[k - 1], c, k) for k in range(1, len(inputs) + 1) for c in commands]
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for line in pool.map(lambda w: run_one(outdir, host, plugin, *w, peer_seconds, check_seconds), work):
            print(line, flush=True)


if __name__ == "__main__":
    main()
