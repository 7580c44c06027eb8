#!/usr/bin/env bash
# The project's speed beside its peers, measured in one run pinned to one core: builds a Release
# tree, runs the benchmarks and prints the table of ratios.
#   bench/side-by-side.sh [CORE]        (default core 2)
# STEP_FILTER and PLAIN_LOOP_FILTER name (as regular expressions) demo_bench's bare pattern step
# and its yardstick, a plain neuron-by-neuron loop of the same rules; BUILD the build folder
# (default build-bench beside the sources); ROUNDS how many times every benchmark runs (default 5).
# The programs take turns round by round, so that a change of load on a shared machine falls on
# the project and its peers alike; each figure is the median of its rounds.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
core=${1:-2}
rounds=${ROUNDS:-5}
build=${BUILD:-$top/build-bench}
step_filter=${STEP_FILTER:-^(BM_)?PatternStep\$}
plain_loop_filter=${PLAIN_LOOP_FILTER:-PlainLoop}

bash "$top/scripts/install-deps"
needed=()
for p in libfann-dev jq gnumeric time; do
  dpkg-query -W -f='${Status}' "$p" 2> /dev/null | grep -q 'install ok installed' || needed+=("$p")
done
if [ ${#needed[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${needed[@]}"
  else
    echo "Please install these Debian packages first: sudo apt-get install ${needed[*]}" >&2
    exit 1
  fi
fi
command -v taskset > /dev/null || { echo "taskset (util-linux) is needed" >&2; exit 1; }

mkdir -p "$build"
log=$build/side-by-side-build.log
if ! { cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DORVALE_TESTS=OFF &&
       cmake --build "$build" -j8 --target demo_bench environment_training_bench bench_fann rangewriter_bench putrange \
         environment_getrange_bench getrange; } \
     > "$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
bin=$build/bin

# One run of a program's benchmarks: a line "name items-per-second milliseconds" for each.
run_once() {
  local program=$1 filter=$2
  taskset -c "$core" "$bin/$program" --benchmark_filter="$filter" --benchmark_format=json 2> /dev/null |
    jq -r '.benchmarks[] | [(.run_name | sub("/real_time$"; "")), (.items_per_second // 0),
                           .real_time * {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[.time_unit]] | @tsv'
}
echo "Measuring on core $core, $rounds rounds ..." >&2
runs=$(mktemp)
trap 'rm -f "$runs"' EXIT
for ((round = 1; round <= rounds; ++round)); do
  run_once demo_bench "$step_filter|$plain_loop_filter|TrainingRunWithStatusScreen"
  run_once bench_fann .
  run_once environment_training_bench .
  run_once rangewriter_bench 'BM_CopyWithCp|BM_PutrangeProgram'
  run_once environment_getrange_bench 'BM_GetrangeCsv|BM_ToCharsOnly|BM_SsconvertCsv'
  # Again with the files in memory, without the disk's syncs that a safe replacement waits for.
  if [ -d /dev/shm ]; then
    TMPDIR=/dev/shm run_once environment_getrange_bench BM_GetrangeCsv | sed 's/^BM_/InMemory/'
  fi
done > "$runs"
# getrange's peak memory, once: "name kB".
memory=$(taskset -c "$core" "$bin/environment_getrange_bench" --benchmark_filter=BM_GetrangePeakMemory \
           --benchmark_format=json 2> /dev/null | jq -r '.benchmarks[] | [.run_name, .peak_rss_kB, .worksheet_MB] | @tsv')

# The median over the rounds of column 2 or 3 of every benchmark's lines: "name median".
median_of() {
  sort -k1,1 -k"$1,$1"g "$runs" | awk -v column="$1" '
    function flush() { if (n) print name, v[int((n + 1) / 2)] }
    $1 != name { flush(); name = $1; n = 0 }
    { v[++n] = $column }
    END { flush() }'
}
# name -> items per second and real time in milliseconds.
declare -A rate ms
while read -r name value; do rate[$name]=$value; done < <(median_of 2)
while read -r name value; do ms[$name]=$value; done < <(median_of 3)

named() {
  local name
  for name in "${!rate[@]}"; do
    if [[ $name =~ $1 ]]; then echo "$name"; return; fi
  done
}
plain_loop=$(named "$plain_loop_filter")

per_second() { awk -v v="$1" 'BEGIN { if (v >= 1e6) printf "%.2f M/s", v / 1e6; else printf "%.0f k/s", v / 1e3 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "-" }'; }
get() { local -n table=$1; [ -n "$2" ] && echo "${table[$2]:-0}" || echo 0; }

step=$(get rate "$(named "$step_filter")")
fann_step=$(get rate fannPatternStep)
live=$(get rate "$(named TrainingRunWithStatusScreen)")
if [ -n "$plain_loop" ]; then
  loop=$(get rate "$plain_loop")
  step_peers="a plain C loop of the same rules $(per_second "$loop"); FANN $(per_second "$fann_step")"
  step_ratios="$(ratio "$step" "$loop") / $(ratio "$step" "$fann_step")"
else
  step_peers="FANN $(per_second "$fann_step") (no plain loop matches \"$plain_loop_filter\")"
  step_ratios=$(ratio "$step" "$fann_step")
fi
making=() fann=() making_ratios=() logistic=() logistic_ratios=()
for shape in 2/4/1/4 3/5/7/7 20/30/5/500; do
  making+=("$(per_second "$(get rate "trainingRecords/$shape")")")
  fann+=("$(per_second "$(get rate "fannTrainingRecords/$shape")")")
  making_ratios+=("$(ratio "$(get rate "trainingRecords/$shape")" "$(get rate "fannTrainingRecords/$shape")")")
  logistic+=("$(per_second "$(get rate "fannLogisticTrainingRecords/$shape")")")
  logistic_ratios+=("$(ratio "$(get rate "trainingRecords/$shape")" "$(get rate "fannLogisticTrainingRecords/$shape")")")
done
join() { local IFS=,; echo "$*" | sed 's/,/, /g'; }
putrange=$(get ms BM_PutrangeProgram)
cp_time=$(get ms BM_CopyWithCp)

echo "| work | project | peer | ratio |"
echo "|---|---|---|---|"
echo "| bare pattern step (3-5-7) | $(per_second "$step") | $step_peers | $step_ratios |"
echo "| live training, status screen on | $(per_second "$live") | the bare step | $(ratio "$live" "$step") |"
echo "| network making, records/s (2-4-1, 3-5-7, 20-30-5 x 500) | $(join "${making[@]}") |" \
     "FANN incremental, same records, rate 0.5, momentum 0.9: $(join "${fann[@]}") | $(join "${making_ratios[@]}") |"
echo "| the same, FANN with the logistic function instead of its stepwise one | |" \
     "$(join "${logistic[@]}") | $(join "${logistic_ratios[@]}") |"
echo "| PUTRANGE 8192 x 8 into 8192 x 64 WK1 | $(printf '%.1f' "$putrange") ms |" \
     "\`cp\` of the source $(printf '%.1f' "$cp_time") ms | $(ratio "$putrange" "$cp_time") |"
for values in 0:whole 1:random; do
  getrange=$(get ms "BM_GetrangeCsv/${values%%:*}") in_memory=$(get ms "InMemoryGetrangeCsv/${values%%:*}")
  to_chars=$(get ms "BM_ToCharsOnly/${values%%:*}") ssconvert=$(get ms "BM_SsconvertCsv/${values%%:*}")
  echo "| getrange of 8192 x 64 WK1 to CSV (${values#*:} numbers), on disk and in memory (tmpfs) |" \
       "$(printf '%.1f' "$getrange") ms, $(printf '%.1f' "$in_memory") ms |" \
       "to_chars of its doubles alone $(printf '%.1f' "$to_chars") ms; ssconvert $(printf '%.0f' "$ssconvert") ms |" \
       "$(ratio "$getrange" "$to_chars"), $(ratio "$in_memory" "$to_chars"); 1/$(ratio "$ssconvert" "$getrange") |"
done
kilobytes() { awk -v name="$1" '$1 ~ name { printf "%.1f MB (%.0f MB worksheet)", $2 / 1e3, $3 }' <<< "$memory"; }
echo "| getrange peak memory, whole worksheet to CSV | $(kilobytes '/8/'), $(kilobytes '/256/') | |" \
     "$(awk '{ v[NR] = $2 } END { if (NR == 2) printf "%.2f", v[2] / v[1] }' <<< "$memory") |"
