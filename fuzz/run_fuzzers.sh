#!/usr/bin/env bash
# Runs every fuzz target for a given time, a given number at a time, each starting from
# its committed inputs (fuzz/corpus/<target>/, read only) and keeping what it finds in
# build-fuzz/runs/<target>/. Crashing inputs land there as crash-*, leak-* or timeout-*.
#   fuzz/run_fuzzers.sh SECONDS [PARALLEL] [TARGET...]
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:?usage: run_fuzzers.sh SECONDS [PARALLEL] [TARGET...]}"
parallel="${2:-2}"
shift $(( $# >= 2 ? 2 : 1 ))
build="$top/build-fuzz"
if [ $# -gt 0 ]; then
    targets=("$@")
else
    targets=(card_file card_with_history history offerers_bank classification_bank class_file group_file group_scan student_history picture csv_import)
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DTAVORNE_BUILD_FUZZ=ON \
        -DTAVORNE_BUILD_UI=OFF -DTAVORNE_BUILD_TESTS=OFF
fi
cmake --build "$build"

run_one() {
    local t="$1" out="$build/runs/$1"
    mkdir -p "$out/corpus"
    # The files of each input are written in a folder of their own, removed afterwards.
    local tmp
    tmp="$(mktemp -d "$( [ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/tavorne-fuzz-run.XXXXXX")"
    TAVORNE_FUZZ_TMP="$tmp" "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$out/" "$out/corpus" \
        "$top/fuzz/corpus/$t" >"$out/log.txt" 2>&1 || echo "$t: FAILED, see $out/log.txt"
    rm -rf "$tmp"
    echo "$t: $(grep -h 'stat::number_of_executed_units' "$out/log.txt" | awk '{print $2}') executions"
}

running=0
for t in "${targets[@]}"; do
    run_one "$t" &
    running=$((running + 1))
    if [ "$running" -ge "$parallel" ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait
