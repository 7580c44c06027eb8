#!/usr/bin/env bash
# Paced training runs on the terminal host against the paces asked for: for each pace, orvale2
# --pace runs in a tmux terminal of 80 x 25 on one core, loads the standard weights and trains
# for ten seconds or more; the steps on record in STATUS are set against the steps the pace
# makes in that time (the first at once, then one a period), and a pace more than 2 % off is
# named at the end.   paces.sh [ORVALE2 [PACE ...]]   (CORE=N pins to core N, 2 by default)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
program=$(realpath "${1:-$top/build/bin/orvale2}")
shift || true
paces=("$@")
if [ ${#paces[@]} -eq 0 ]; then
  paces=(0.25 0.5 1 2 4 8 16 32 64 128 256 512 1024 2048 4096 8192 16384 32768 65536
         12500 25000 50000 100000)
fi
core=${CORE:-2}
command -v tmux > /dev/null || { echo "tmux is needed" >&2; exit 1; }
folder=$(mktemp -d)
session=orvale2-paces-$$
trap 'tmux kill-session -t "$session" 2> /dev/null || true; rm -rf "$folder"' EXIT

# Steps on record in STATUS after a run from fresh counters.
steps_on_record() {
  local pattern cycle
  IFS=, read -r pattern cycle _ < "$folder/STATUS"
  echo $(((cycle - 1) * 7 + pattern))
}

printf '%10s %10s %10s %9s %8s\n' pace seconds expected measured off
off_pace=()
for pace in "${paces[@]}"; do
  rm -f "$folder"/*
  # A whole number of periods and a half: no step falls near the moment the run stops.
  read -r seconds expected < <(awk -v p="$pace" \
    'BEGIN { k = int(10 * p); if (k < 10 * p) k++; printf "%.6f %d\n", (k + 0.5) / p, k + 1 }')
  tmux new-session -d -s "$session" -x 80 -y 25 -c "$folder" \
    "taskset -c $core $program --pace $pace"
  sleep 3.5                                        # the logo goes by itself
  tmux send-keys -t "$session" v; sleep 0.5        # the version box
  tmux send-keys -t "$session" 8; sleep 0.5        # standard weights, counters reset
  tmux send-keys -t "$session" k; sleep 0.5
  tmux send-keys -t "$session" 2
  sleep "$seconds"
  tmux send-keys -t "$session" q
  sleep 1
  tmux kill-session -t "$session"
  measured=$(steps_on_record)
  read -r off within < <(awk -v m="$measured" -v e="$expected" \
    'BEGIN { d = (m - e) / e * 100; printf "%+.2f%% %d\n", d, (d <= 2 && d >= -2) }')
  printf '%10s %10.3f %10d %9d %8s\n' "$pace" "$seconds" "$expected" "$measured" "$off"
  [ "$within" = 1 ] || off_pace+=("$pace")
done
if [ ${#off_pace[@]} -gt 0 ]; then
  echo "More than 2 % off: ${off_pace[*]}"
  exit 1
fi
echo "Every pace kept within 2 %."
