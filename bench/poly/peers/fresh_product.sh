#!/usr/bin/env bash
# Fateman's product n = 20 as the first product of a process: bench_poly's
# BM_FatemanFirstProduct and FLINT's first fmpz_mpoly_mul, each run as a
# process of its own, alternating, `runs` times (default 9); prints each side's
# median, lowest and highest time in milliseconds and the ratio of the medians,
# for the real time and for the process's CPU time (steadier on a busy machine).
# Also prints the warm (median of repeated products) times for comparison.
# Needs a built bench_poly and FLINT's headers; never part of the tests.
# Usage: bench/poly/peers/fresh_product.sh [build directory, default build/rel] [runs]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build/rel}
runs=${2:-9}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
g++ -O2 -std=c++20 "$here/peer_flint.cpp" -o "$tmp/peer_flint" -lflint -lgmpxx -lgmp

ours_ms() {  # real and CPU time of one benchmark line, in milliseconds
  "$build/bench/bench_poly" --benchmark_filter="$1" --benchmark_format=csv 2> /dev/null |
    awk -F, '/^"BM_/ { s = 1; if ($5 == "us") s = 1e-3; if ($5 == "ns") s = 1e-6; print $3 * s, $4 * s }'
}
for ((r = 0; r < runs; ++r)); do
  ours_ms 'FatemanFirstProduct/20/1/' > "$tmp/line"
  awk '{ print $1 }' "$tmp/line" >> "$tmp/ours_first"
  awk '{ print $2 }' "$tmp/line" >> "$tmp/ours_first_cpu"
  "$tmp/peer_flint" --first > "$tmp/line"
  awk '$2 == "fateman20_first" { print $3 }' "$tmp/line" >> "$tmp/flint_first"
  awk '$2 == "fateman20_first_cpu" { print $3 }' "$tmp/line" >> "$tmp/flint_first_cpu"
done
ours_ms 'FatemanProduct/20/1/' | awk '{ print $1 }' > "$tmp/ours_warm"
"$tmp/peer_flint" 1 | awk '$2 == "fateman20/1" { print $3 }' > "$tmp/flint_warm"

stats() { sort -g "$1" | awk '{ v[NR] = $1 } END { printf "%.1f %.1f %.1f", v[int((NR + 1) / 2)], v[1], v[NR] }'; }
read -r of ol oh <<< "$(stats "$tmp/ours_first")"
read -r ff fl fh <<< "$(stats "$tmp/flint_first")"
read -r oc ocl och <<< "$(stats "$tmp/ours_first_cpu")"
read -r fc fcl fch <<< "$(stats "$tmp/flint_first_cpu")"
read -r ow _ _ <<< "$(stats "$tmp/ours_warm")"
read -r fw _ _ <<< "$(stats "$tmp/flint_warm")"
printf '%-22s %10s %10s %10s\n' case orvanel_ms flint_ms ratio
printf '%-22s %10s %10s %10.2f   (orvanel %s..%s, flint %s..%s over %d processes)\n' fateman20/1_first "$of" "$ff" \
  "$(echo "$of / $ff" | bc -l)" "$ol" "$oh" "$fl" "$fh" "$runs"
printf '%-22s %10s %10s %10.2f   (orvanel %s..%s, flint %s..%s)\n' fateman20/1_first_cpu "$oc" "$fc" \
  "$(echo "$oc / $fc" | bc -l)" "$ocl" "$och" "$fcl" "$fch"
printf '%-22s %10s %10s %10.2f\n' fateman20/1_warm "$ow" "$fw" "$(echo "$ow / $fw" | bc -l)"
