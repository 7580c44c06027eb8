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
mkdir -p "$build"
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
# The real data set of the time-to-target table: the Wisconsin diagnostic breast cancer records as
# Debian's scikit-learn ships them, taken out of its package without installing it.
cancer=$build/data/breast_cancer.csv
if [ ! -s "$cancer" ]; then
  mkdir -p "$build/data"
  (cd "$build/data" && apt-get download python3-sklearn > /dev/null &&
     dpkg-deb --fsys-tarfile python3-sklearn_*.deb |
       tar -xO --wildcards '*/sklearn/datasets/data/breast_cancer.csv' > "$cancer" &&
     rm -f python3-sklearn_*.deb) 2> /dev/null ||
    echo "No breast cancer records (apt-get download python3-sklearn failed): that row stays empty" >&2
fi
export ORVALE_BREAST_CANCER_CSV=$cancer

log=$build/side-by-side-build.log
if ! { cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DORVALE_TESTS=OFF &&
       cmake --build "$build" -j8 --target demo_bench environment_training_bench bench_fann putrange_bench putrange \
         environment_getrange_bench getrange newsheet use_bench use; } \
     > "$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
bin=$build/bin

# One run of a program's benchmarks: a line "name items-per-second milliseconds cycles error
# reached seeds" for each (the last four those of the time-to-target runs, 0 for the others).
run_once() {
  local program=$1 filter=$2
  taskset -c "$core" "$bin/$program" --benchmark_filter="$filter" --benchmark_format=json 2> /dev/null |
    jq -r '.benchmarks[] | select(.error_occurred | not) |
           [(.run_name | sub("/real_time$"; "") | sub("/iterations:[0-9]+$"; "")), (.items_per_second // 0),
            .real_time * {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[.time_unit],
            (.cycles // 0), (.mse // 0), (.reached // 0), (.seeds // 0)] | @tsv'
}
echo "Measuring on core $core, $rounds rounds ..." >&2
runs=$(mktemp)
trap 'rm -f "$runs"' EXIT
for ((round = 1; round <= rounds; ++round)); do
  run_once demo_bench "$step_filter|$plain_loop_filter|TrainingRunWithStatusScreen"
  run_once bench_fann .
  run_once environment_training_bench .
  run_once putrange_bench 'BM_CopyWithCp|BM_PutrangeProgram'
  run_once environment_getrange_bench 'BM_GetrangeCsv|BM_ToCharsOnly|BM_SsconvertCsv|BM_GetrangeToCsv|BM_NewsheetFromCsv'
  run_once use_bench 'BM_UseCommandLine|BM_SafeCopy'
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
declare -A rate ms cycles mse reached seeds
while read -r name value; do rate[$name]=$value; done < <(median_of 2)
while read -r name value; do ms[$name]=$value; done < <(median_of 3)
# A time-to-target run's counters are the same in every round: its seeds and cycle limits are fixed.
while read -r name _ _ c e r n; do
  cycles[$name]=$c mse[$name]=$e reached[$name]=$r seeds[$name]=$n
done < "$runs"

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
for shape in 2/4/1/4 3/5/7/7 20/30/5/500 100/100/10/500; do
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
echo "| network making, records/s (2-4-1, 3-5-7, 20-30-5 x 500, 100-100-10 x 500) | $(join "${making[@]}") |" \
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
# use's peak memory, once: "records kB".
use_memory=$(taskset -c "$core" "$bin/use_bench" --benchmark_filter=BM_UsePeakMemory --benchmark_format=json 2> /dev/null |
               jq -r '.benchmarks[] | [(.run_name | capture("records:(?<n>[0-9]+)").n), .peak_rss_kB] | @tsv')
for records in 256 8192; do
  use_ms=$(get ms "BM_UseCommandLine/records:$records") copy_ms=$(get ms "BM_SafeCopy/records:$records")
  echo "| use, $records records x 250 inputs into 250-20-5 (WK1), peak $(awk -v n="$records" '$1 == n { printf "%.1f MB", $2 / 1e3 }' <<< "$use_memory") |" \
       "$(printf '%.1f' "$use_ms") ms | a safe copy of the worksheet (temporary, sync, rename) $(printf '%.1f' "$copy_ms") ms |" \
       "$(ratio "$use_ms" "$copy_ms") |"
done
newsheet_memory=$(taskset -c "$core" "$bin/environment_getrange_bench" --benchmark_filter=BM_NewsheetPeakMemory \
                   --benchmark_format=json 2> /dev/null | jq -r '.benchmarks[] | [.run_name, .peak_rss_kB, .worksheet_MB] | @tsv')
for columns in 8 256; do
  newsheet_ms=$(get ms "BM_NewsheetFromCsv/columns:$columns") getrange_ms=$(get ms "BM_GetrangeToCsv/columns:$columns")
  echo "| newsheet of 8192 x $columns numbers from CSV (WK1 $(awk -v c="/$columns/" '$1 ~ c { printf "%.0f MB", $3 }' <<< "$newsheet_memory")), peak $(awk -v c="/$columns/" '$1 ~ c { printf "%.1f MB", $2 / 1e3 }' <<< "$newsheet_memory") |" \
       "$(printf '%.1f' "$newsheet_ms") ms | getrange of the same worksheet to CSV $(printf '%.1f' "$getrange_ms") ms |" \
       "$(ratio "$newsheet_ms" "$getrange_ms") |"
done
kilobytes() { awk -v name="$1" '$1 ~ name { printf "%.1f MB (%.0f MB worksheet)", $2 / 1e3, $3 }' <<< "$memory"; }
echo "| getrange peak memory, whole worksheet to CSV | $(kilobytes '/8/'), $(kilobytes '/256/') | |" \
     "$(awk '{ v[NR] = $2 } END { if (NR == 2) printf "%.2f", v[2] / v[1] }' <<< "$memory") |"

# RPROP epochs (cycles) a second against FANN's on the same records and starting weights.
epochs() { awk -v v="$1" -v n="$2" 'BEGIN { printf "%.0f", v / n }'; }
rprop=() fann_rprop=() rprop_ratios=()
for shape in 20/30/5/500 100/100/10/500; do
  ours=$(get rate "rpropTrainingRecords/$shape") theirs=$(get rate "fannRpropTrainingRecords/$shape")
  rprop+=("$(epochs "$ours" 500)") fann_rprop+=("$(epochs "$theirs" 500)")
  rprop_ratios+=("$(ratio "$ours" "$theirs")")
done
echo "| RPROP epochs/s (20-30-5, 100-100-10 x 500) | $(join "${rprop[@]}") |" \
     "FANN RPROP, same records and weights: $(join "${fann_rprop[@]}") | $(join "${rprop_ratios[@]}") |"

# Time to a target mean squared error from the same starting weights (seeds 1, 2, ...), the mean
# over the seeds; a cell says how many seeds never got there within the cycle limit.
target_cell() {
  local name=$1
  [ -n "${seeds[$name]:-}" ] || { echo "-"; return; }
  awk -v t="$(get ms "$name")" -v c="${cycles[$name]}" -v r="${reached[$name]}" -v n="${seeds[$name]}" 'BEGIN {
    t /= n
    printf (t >= 100 ? "%.0f ms" : t >= 1 ? "%.1f ms" : "%.3f ms"), t
    printf " (%.0f cycles%s)", c, r < n ? sprintf("; %d of %d never", n - r, n) : "" }'
}
# Our best method's time over FANN RPROP's, counting only methods that got there from every seed.
best_ratio() {
  local task=$1 best="" name
  for name in "timeToTarget/${task}_incremental" "timeToTarget/${task}_rprop"; do
    [ -n "${seeds[$name]:-}" ] && [ "${reached[$name]}" = "${seeds[$name]}" ] || continue
    if [ -z "$best" ] || awk -v a="$(get ms "$name")" -v b="$(get ms "$best")" 'BEGIN { exit !(a < b) }'; then
      best=$name
    fi
  done
  [ -n "$best" ] && [ -n "${seeds[fannTimeToTarget/${task}_rprop]:-}" ] || { echo "-"; return; }
  echo "$(ratio "$(get ms "$best")" "$(get ms "fannTimeToTarget/${task}_rprop")") (${best##*_})"
}
echo
echo "| task | ours, incremental | ours, RPROP | FANN incremental | FANN RPROP | our best / FANN RPROP |"
echo "|---|---|---|---|---|---|"
for row in "exclusiveOr|XOR 2-4-1, MSE <= 0.01" \
           "random|20-30-5 on the benchmark's random records (500), MSE <= 0.07" \
           "learnable|20-30-5 on learnable records (500), MSE <= 0.0005" \
           "breastCancer|30-10-1 on the breast cancer records (569), MSE <= 0.02"; do
  task=${row%%|*}
  echo "| ${row#*|} | $(target_cell "timeToTarget/${task}_incremental") |" \
       "$(target_cell "timeToTarget/${task}_rprop") | $(target_cell "fannTimeToTarget/${task}_incremental") |" \
       "$(target_cell "fannTimeToTarget/${task}_rprop") | $(best_ratio "$task") |"
done
final_error() { [ -n "${mse[$1]:-}" ] && printf '%.4f' "${mse[$1]}" || echo "-"; }
echo "| 20-30-5 random, MSE after 1000 cycles (5 seeds) | $(final_error timeToTarget/randomBudget_incremental) |" \
     "$(final_error timeToTarget/randomBudget_rprop) | $(final_error fannTimeToTarget/randomBudget_incremental) |" \
     "$(final_error fannTimeToTarget/randomBudget_rprop) | |"
