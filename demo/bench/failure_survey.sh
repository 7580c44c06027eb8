#!/usr/bin/env bash
# Runs demo_failure_survey for twenty fixed random seeds, at most six at once, each pinned to a
# core of its own, and prints one line per seed in seed order and the count of failed runs.
#   failure_survey.sh [BUILD_DIR [SECONDS [FIRST_CORE]]]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build}
seconds=${2:-60}
first_core=${3:-0}
seeds=(39674 73074 21990 70412 37418 64504 15885 14154 74722 57040
       49606 83332 58246 5538 62320 38567 68365 34353 15248 1841)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for ((start = 0; start < ${#seeds[@]}; start += 6)); do
  for ((slot = 0; slot < 6 && start + slot < ${#seeds[@]}; ++slot)); do
    seed=${seeds[start + slot]}
    taskset -c $((first_core + slot)) "$build/bin/demo_failure_survey" "$seed" "$seconds" > "$out/$seed" || true &
  done
  wait
done
for seed in "${seeds[@]}"; do cat "$out/$seed"; done
echo "$(cat "$out"/* | grep -c FAILED) of ${#seeds[@]} runs failed within $seconds s"
