#!/usr/bin/env bash
# Pattern steps per second of a training run on the terminal host, live status screen shown:
# runs orvale2 in a tmux terminal of 80 x 25, loads the standard weights, trains for SECONDS and
# counts the steps from STATUS.   terminal_training.sh [ORVALE2 [SECONDS]]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
program=$(realpath "${1:-$top/build/bin/orvale2}")
seconds=${2:-10}
command -v tmux > /dev/null || { echo "tmux is needed" >&2; exit 1; }
folder=$(mktemp -d)
session=orvale2-bench-$$
trap 'tmux kill-session -t "$session" 2> /dev/null || true; rm -rf "$folder"' EXIT
cd "$folder"
tmux new-session -d -s "$session" -x 80 -y 25 "$program"
sleep 4                                   # logo and version screen
tmux send-keys -t "$session" v; sleep 0.5    # main menu
tmux send-keys -t "$session" 8; sleep 0.5    # standard weights, counters reset
tmux send-keys -t "$session" k; sleep 0.5
start=$(date +%s.%N)
tmux send-keys -t "$session" 2
sleep "$seconds"
tmux send-keys -t "$session" q
end=$(date +%s.%N)
sleep 1
IFS=, read -r pattern cycle _ < STATUS
awk -v p="$pattern" -v c="$cycle" -v s="$start" -v e="$end" \
  'BEGIN { steps = (c - 1) * 7 + p; printf "%d pattern steps in %.2f s: %.3f million per second\n", steps, e - s, steps / (e - s) / 1e6 }'
