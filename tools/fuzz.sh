#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang and runs them all at once for SECONDS each
# (default 600), starting from their committed inputs in tests/fuzz/corpus/. Inputs that reach
# new code are kept in build/fuzz/corpus/, faults in build/fuzz/artifacts/. PS_FUZZ_WORKERS
# (default 1) processes fuzz each target side by side. Prints every target's executions and
# exits 1 when any target found a fault.
#   tools/fuzz.sh 5       the short run of ./test
#   tools/fuzz.sh 1800    a long run
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
workers=${PS_FUZZ_WORKERS:-1}
build=build/fuzz
targets=(fuzz_layout fuzz_plist fuzz_png fuzz_script)

cmake -C tests/fuzz/FuzzBuild.cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzzers >/dev/null

pids=()
for target in "${targets[@]}"; do
  mkdir -p "$build/corpus/$target" "$build/artifacts/$target"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=16384 -print_final_stats=1
           -artifact_prefix="$build/artifacts/$target/")
  [ -f "tests/fuzz/$target.dict" ] && options+=(-dict="tests/fuzz/$target.dict")
  for ((worker = 0; worker < workers; ++worker)); do
    "$build/tests/fuzz/$target" "${options[@]}" -seed=$((worker + 1)) "$build/corpus/$target" \
      "tests/fuzz/corpus/$target" >"$build/$target.$worker.log" 2>&1 &
    pids+=($!)
  done
done

faults=0
for pid in "${pids[@]}"; do
  wait "$pid" || faults=1
done
for target in "${targets[@]}"; do
  runs=0
  found=""
  for ((worker = 0; worker < workers; ++worker)); do
    log="$build/$target.$worker.log"
    executions=$(grep -o 'Done [0-9]* runs' "$log" | tr -dc '0-9' || true)
    runs=$((runs + ${executions:-0}))
    if grep -q -e '^==[0-9]*==ERROR' -e 'runtime error' -e '^SUMMARY' "$log"; then found="$found $log"; fi
  done
  inputs=$(find "$build/corpus/$target" "tests/fuzz/corpus/$target" -type f | wc -l)
  if [ -n "$found" ]; then
    echo "$target: $runs executions in ${seconds}s x $workers, FAULT (see$found)"
  else
    echo "$target: $runs executions in ${seconds}s x $workers, $inputs inputs, no fault"
  fi
done
exit $faults
