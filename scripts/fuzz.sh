#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time:
#   scripts/fuzz.sh [seconds per target, default 60]
# Each run starts from the seed inputs in fuzz/corpus/<rule>/ and writes
# what it finds to a scratch corpus in the build tree; a crash stops it with
# a reproducer file in the build tree and a non-zero exit.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
LUMAREST_WITH_CLANG=1 scripts/debian-packages.sh
build=build-fuzz
cmake -S . -B "$build" -DLUMAREST_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
status=0
for rule in address_rule resize_rule; do
  mkdir -p "$build/corpus/$rule"
  echo "Fuzzing the $rule for ${seconds}s"
  rc=0
  (cd "$build" && "./fuzz/${rule}_fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
      -max_len=131072 "corpus/$rule" "../fuzz/corpus/$rule") >"$build/$rule.log" 2>&1 || rc=$?
  grep -E "^(stat::number_of_executed_units|stat::average_exec_per_sec|==[0-9]+==ERROR|SUMMARY)" \
    "$build/$rule.log" || true
  if [[ $rc -ne 0 ]]; then
    echo "The $rule fuzzer failed (exit $rc); see $build/$rule.log"
    status=1
  fi
done
exit $status
