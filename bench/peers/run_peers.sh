#!/usr/bin/env bash
# Times the peers on the benchmark inputs in the same run as our benchmarks.
# Usage: bench/peers/run_peers.sh BUILD_DIR   (needs pari-gp and libflint-dev)
set -euo pipefail
build=${1:-build/rel}
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$build/bench/bench_peer_write_inputs" "$dir"
echo "== PARI/GP"
printf 'dir = "%s";\n\\r %s/pari_peer.gp\n' "$dir" "$here" | gp -q -f 2>/dev/null
echo "== FLINT"
"$build/bench/bench_peer_flint"
echo "== MPFR"
"$build/bench/bench_simplify" --benchmark_filter="Mpfr|Zeta3|Gamma1|Gamma25|BM_Pi" 2>/dev/null | grep BM_ || true
