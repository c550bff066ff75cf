#!/usr/bin/env bash
# The analysis form in the real window: the panel follows the engine while it thinks, the window
# only wakes a few times a second meanwhile, and not at all once the engine has stopped (the form
# closed, or its search done).
set -euo pipefail
bin="$(realpath "$1")"
# shellcheck source=window_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/window_lib.sh"
[ -x /usr/games/stockfish ] || { echo "skipped: stockfish is not installed"; exit 0; }
start_xvfb 371 400

# The program's system calls over two seconds, every thread of it.
calls() {
  timeout 2 strace -f -qq -p "$app" -o "$work/calls.txt" 2>/dev/null || true
  grep -vc -e 'resumed>' -e '+++' -e '---' "$work/calls.txt" || true
}

start_app --engine /usr/games/stockfish
xdotool $(to 600 195); sleep 0.3
xdotool key a
sleep 0.5
window_picture thinking1.pgm
sleep 3
window_picture thinking2.pgm
[ "$(differing thinking1.pgm thinking2.pgm)" -gt 0 ] || fail "the panel did not follow the engine as it thought"
thinking="$(calls)"
echo "system calls in 2 s while the engine thinks: $thinking"
# A few wakes a second, each a handful of calls; a loop that does not rest makes thousands.
[ "$thinking" -lt 600 ] || fail "the window does not rest while the engine thinks: $thinking calls in 2 s"
xdotool key a
sleep 1
resting="$(calls)"
echo "system calls in 2 s with the form closed: $resting"
[ "$resting" -lt 10 ] || fail "the window wakes with the engine stopped: $resting calls in 2 s"
stop_app

# A search that ends by itself leaves the form open and the window at rest.
start_app --engine /usr/games/stockfish --engine-depth 10
xdotool $(to 600 195); sleep 0.3
xdotool key a
sleep 3
done_resting="$(calls)"
echo "system calls in 2 s with the search done: $done_resting"
[ "$done_resting" -lt 10 ] || fail "the window wakes after the search is done: $done_resting calls in 2 s"
stop_app
echo "analysis_rest: ok"
