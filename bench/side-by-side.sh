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
for p in libfann-dev jq gnumeric time dpkg-dev; do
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
# The real data sets of the time-to-target table: iris, wine and the Wisconsin diagnostic breast
# cancer records as Debian's scikit-learn ships them, taken out of its package without installing it.
data=$build/data
if [ ! -s "$data/wine_data.csv" ]; then
  mkdir -p "$data"
  (cd "$data" && apt-get download python3-sklearn > /dev/null &&
     dpkg-deb --fsys-tarfile python3-sklearn_*.deb |
       tar -x --wildcards --strip-components=8 '*/sklearn/datasets/data/iris.csv' \
         '*/sklearn/datasets/data/wine_data.csv' '*/sklearn/datasets/data/breast_cancer.csv' &&
     rm -f python3-sklearn_*.deb) 2> /dev/null ||
    echo "No data sets of classes (apt-get download python3-sklearn failed): their rows stay empty" >&2
fi
export ORVALE_CLASS_DATA=$data

# FANN also built from Debian's source package with the optimisation the project's own training
# has: -O3, and the machine's vector units, which the project's kernels choose at run time. The
# source comes by apt-get source; where the system lists no deb-src entries, a scratch apt state
# of this folder gets them beside its deb entries, for this run alone.
fann_source=$build/fann-source
fann_built=$build/fann-from-source
fetch_fann_source() {
  local apt=$fann_source/apt options=()
  if ! apt-get source --print-uris libfann > /dev/null 2>&1; then
    mkdir -p "$apt/parts" "$apt/lists/partial"
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list 2> /dev/null > "$apt/sources.list" || true
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -e "$f" ] && sed 's/^Types: deb$/Types: deb-src/' "$f" > "$apt/parts/$(basename "$f")"
    done
    options=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/parts"
             -o "Dir::State::Lists=$apt/lists")
    apt-get "${options[@]}" update -qq || return 1
  fi
  (cd "$fann_source" && apt-get "${options[@]}" source -qq libfann) || return 1
}
if [ ! -s "$fann_built/lib/libfloatfann.a" ]; then
  rm -rf "$fann_source" && mkdir -p "$fann_source"
  if fetch_fann_source > "$fann_source.log" 2>&1 &&
     cmake -S "$(find "$fann_source" -mindepth 1 -maxdepth 1 -type d -name 'libfann-*')" \
       -B "$fann_source/build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O3 -march=native -DNDEBUG" \
       -DCMAKE_INSTALL_PREFIX="$fann_built" >> "$fann_source.log" 2>&1 &&
     cmake --build "$fann_source/build" -j6 --target floatfann_static >> "$fann_source.log" 2>&1; then
    mkdir -p "$fann_built/lib" "$fann_built/include"
    cp "$fann_source"/build/src/libfloatfann.a "$fann_built/lib/"
    cp "$fann_source"/libfann-*/src/include/*.h "$fann_built/include/"
  else
    echo "FANN from Debian's source could not be built (see $fann_source.log): its columns stay empty" >&2
  fi
fi

log=$build/side-by-side-build.log
from_source=()
[ -s "$fann_built/lib/libfloatfann.a" ] && from_source=(bench_fann_from_source)
if ! { cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DORVALE_TESTS=OFF \
         -DORVALE_FANN_FROM_SOURCE="${from_source:+$fann_built}" &&
       cmake --build "$build" -j6 --target demo_bench environment_training_bench bench_fann "${from_source[@]}" \
         putrange_bench putrange environment_getrange_bench getrange newsheet use_bench use; } \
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
# FANN's other ways to train are timed to the targets; their error after a budget of cycles is left
# out, a long run that no row shows.
fann_filter='-randomBudget_(ownIncremental|batch|quickprop|sarprop)'
for ((round = 1; round <= rounds; ++round)); do
  run_once demo_bench "$step_filter|$plain_loop_filter|TrainingRunWithStatusScreen"
  run_once bench_fann "$fann_filter"
  if [ ${#from_source[@]} -gt 0 ]; then
    run_once bench_fann_from_source "$fann_filter" | sed 's/^fann/sourceFann/'
  fi
  run_once environment_training_bench -toDefaultStop
  run_once putrange_bench 'BM_CopyWithCp|BM_SafeCopyWithCpAndMv|BM_PutrangeProgram'
  run_once environment_getrange_bench 'BM_GetrangeCsv|BM_ToCharsOnly|BM_SsconvertCsv|BM_GetrangeToCsv|BM_NewsheetFromCsv'
  run_once use_bench 'BM_UseCommandLine|BM_SafeCopy'
  # Again with the files in memory, without the disk's syncs that a safe replacement waits for.
  if [ -d /dev/shm ]; then
    TMPDIR=/dev/shm run_once environment_getrange_bench BM_GetrangeCsv | sed 's/^BM_/InMemory/'
  fi
done > "$runs"
# How often each of our methods gets to train's default stop, once (its seeds and limits are fixed).
reach=$(run_once environment_training_bench toDefaultStop)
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
making=() fann=() making_ratios=() logistic=() logistic_ratios=() source=() source_ratios=()
for shape in 2/4/1/4 3/5/7/7 20/30/5/500 100/100/10/500; do
  ours=$(get rate "trainingRecords/$shape")
  plain=$(get rate "fannTrainingRecords/$shape") logistic_rate=$(get rate "fannLogisticTrainingRecords/$shape")
  source_rate=$(get rate "sourceFannTrainingRecords/$shape")
  making+=("$(per_second "$ours")")
  fann+=("$(per_second "$plain")") making_ratios+=("$(ratio "$ours" "$plain")")
  logistic+=("$(per_second "$logistic_rate")") logistic_ratios+=("$(ratio "$ours" "$logistic_rate")")
  source+=("$(per_second "$source_rate")") source_ratios+=("$(ratio "$ours" "$source_rate")")
done
join() { local IFS=,; echo "$*" | sed 's/,/, /g'; }
putrange=$(get ms BM_PutrangeProgram)
cp_time=$(get ms BM_CopyWithCp)
safe_copy=$(get ms BM_SafeCopyWithCpAndMv/synced:1)

echo "| work | project | peer | ratio |"
echo "|---|---|---|---|"
echo "| bare pattern step (3-5-7) | $(per_second "$step") | $step_peers | $step_ratios |"
echo "| live training, status screen on | $(per_second "$live") | the bare step | $(ratio "$live" "$step") |"
echo "| network making, records/s (2-4-1, 3-5-7, 20-30-5 x 500, 100-100-10 x 500) | $(join "${making[@]}") |" \
     "FANN incremental, same records, rate 0.5, momentum 0.9: $(join "${fann[@]}") | $(join "${making_ratios[@]}") |"
echo "| the same, FANN with the logistic function instead of its stepwise one | |" \
     "$(join "${logistic[@]}") | $(join "${logistic_ratios[@]}") |"
echo "| the same, FANN built from Debian's source with -O3 -march=native | |" \
     "$(join "${source[@]}") | $(join "${source_ratios[@]}") |"
echo "| PUTRANGE 8192 x 8 into 8192 x 64 WK1 | $(printf '%.1f' "$putrange") ms |" \
     "a safe copy of the source (cp to a new file, sync, mv over the old) $(printf '%.1f' "$safe_copy") ms;" \
     "\`cp\` alone $(printf '%.1f' "$cp_time") ms | $(ratio "$putrange" "$safe_copy"); $(ratio "$putrange" "$cp_time") |"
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
rprop=() fann_rprop=() rprop_ratios=() source_rprop=() source_rprop_ratios=()
for shape in 20/30/5/500 100/100/10/500; do
  ours=$(get rate "rpropTrainingRecords/$shape") theirs=$(get rate "fannRpropTrainingRecords/$shape")
  built=$(get rate "sourceFannRpropTrainingRecords/$shape")
  rprop+=("$(epochs "$ours" 500)") fann_rprop+=("$(epochs "$theirs" 500)") source_rprop+=("$(epochs "$built" 500)")
  rprop_ratios+=("$(ratio "$ours" "$theirs")") source_rprop_ratios+=("$(ratio "$ours" "$built")")
done
echo "| RPROP epochs/s (20-30-5, 100-100-10 x 500) | $(join "${rprop[@]}") |" \
     "FANN RPROP, same records and weights: $(join "${fann_rprop[@]}"); built from source:" \
     "$(join "${source_rprop[@]}") | $(join "${rprop_ratios[@]}"); $(join "${source_rprop_ratios[@]}") |"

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
# The fastest of the runs named that got there from every seed, or "".
fastest() {
  local best="" name
  for name in "$@"; do
    [ -n "${seeds[$name]:-}" ] && [ "${reached[$name]}" = "${seeds[$name]}" ] || continue
    if [ -z "$best" ] || awk -v a="$(get ms "$name")" -v b="$(get ms "$best")" 'BEGIN { exit !(a < b) }'; then
      best=$name
    fi
  done
  echo "$best"
}
# FANN's runs of a task in the ways named, from Debian's library and from the one built from source.
fann_runs() {
  local task=$1 way
  shift
  for way in "$@"; do echo "fannTimeToTarget/${task}_$way sourceFannTimeToTarget/${task}_$way"; done
}
# A run's name as the table says it: "rprop", "quickprop, from source".
way_of() { if [[ $1 == source* ]]; then echo "${1##*_}, from source"; else echo "${1##*_}"; fi; }
# The time of the first run over the second's, "-" unless both got there from every seed.
time_ratio() {
  [ -n "$1" ] && [ -n "$2" ] || { echo "-"; return; }
  ratio "$(get ms "$1")" "$(get ms "$2")"
}
echo
echo "| task | ours, incremental | ours, RPROP | FANN incremental (Debian's; from source) |" \
     "FANN RPROP (Debian's; from source) | FANN's fastest | incremental / FANN's | RPROP / FANN's |" \
     "our best / FANN's best |"
echo "|---|---|---|---|---|---|---|---|---|"
for row in "exclusiveOr|XOR 2-4-1, MSE <= 0.01" \
           "random|20-30-5 on the benchmark's random records (500), MSE <= 0.07" \
           "learnable|20-30-5 on learnable records (500), MSE <= 0.0005" \
           "iris|4-8-3 on iris (150), MSE <= 0.02" \
           "wine|13-8-3 on wine (178), MSE <= 0.005" \
           "breastCancer|30-10-1 on the breast cancer records (569), MSE <= 0.02"; do
  task=${row%%|*}
  # shellcheck disable=SC2046 # the names hold no blanks
  {
    fann_incremental_run=$(fastest $(fann_runs "$task" incremental))
    fann_rprop_run=$(fastest $(fann_runs "$task" rprop))
    fann_best_run=$(fastest $(fann_runs "$task" incremental rprop ownIncremental batch quickprop sarprop))
  }
  ours_incremental=$(fastest "timeToTarget/${task}_incremental")
  ours_rprop=$(fastest "timeToTarget/${task}_rprop")
  ours_best=$(fastest "timeToTarget/${task}_incremental" "timeToTarget/${task}_rprop")
  echo "| ${row#*|} | $(target_cell "timeToTarget/${task}_incremental") |" \
       "$(target_cell "timeToTarget/${task}_rprop") |" \
       "$(target_cell "fannTimeToTarget/${task}_incremental"); $(target_cell "sourceFannTimeToTarget/${task}_incremental") |" \
       "$(target_cell "fannTimeToTarget/${task}_rprop"); $(target_cell "sourceFannTimeToTarget/${task}_rprop") |" \
       "${fann_best_run:+$(target_cell "$fann_best_run"), $(way_of "$fann_best_run")} |" \
       "$(time_ratio "$ours_incremental" "$fann_incremental_run") | $(time_ratio "$ours_rprop" "$fann_rprop_run") |" \
       "$(time_ratio "$ours_best" "$fann_best_run")${ours_best:+ ($(way_of "$ours_best"))} |"
done
final_error() { [ -n "${mse[$1]:-}" ] && printf '%.4f' "${mse[$1]}" || echo "-"; }
echo "| 20-30-5 random, MSE after 1000 cycles (5 seeds) | $(final_error timeToTarget/randomBudget_incremental) |" \
     "$(final_error timeToTarget/randomBudget_rprop) |" \
     "$(final_error fannTimeToTarget/randomBudget_incremental); $(final_error sourceFannTimeToTarget/randomBudget_incremental) |" \
     "$(final_error fannTimeToTarget/randomBudget_rprop); $(final_error sourceFannTimeToTarget/randomBudget_rprop) | | | | |"

# Train's default stop on the data sets of classes, ours alone (FANN stops on its mean squared
# error): seeds that got there within 200,000 cycles, their mean cycles and time a seed.
reach_cell() {
  awk -v name="$1" '$1 == name {
    t = $3 / $7
    printf "%d of %d, %.0f cycles, " (t >= 100 ? "%.0f ms" : "%.1f ms"), $6, $7, $4, t }' <<< "$reach"
}
echo
echo "| data set, to the default stop (average error 1 %, every record within 10 %) | incremental | RPROP |"
echo "|---|---|---|"
for row in "iris|iris, 4-8-3" "wine|wine, 13-8-3" "breastCancer|breast cancer, 30-10-1"; do
  task=${row%%|*}
  echo "| ${row#*|} | $(reach_cell "toDefaultStop/${task}_incremental") | $(reach_cell "toDefaultStop/${task}_rprop") |"
done
