#!/usr/bin/env bash
# Main-thread frame times and peak resident memory of scripted visits, played headless by a
# Release runner: for each script, the worst frame step, the 99th percentile, the frames over
# the 16.7 ms budget and the peak RSS. The runner's PS_FRAME_TIMES report gives the steps.
#   bench/frames.sh BUILD_DIR [SCRIPT...]   (default: the salon visit, a party with its photo)
set -euo pipefail
build=${1:?usage: bench/frames.sh BUILD_DIR [SCRIPT...]}
shift
root=$(cd "$(dirname "$0")/.." && pwd)
scripts=("$@")
[ ${#scripts[@]} -gt 0 ] || scripts=("$root/tests/e2e/salon_visit.script" "$root/tests/e2e/chi_cake_party.script"
                                     "$root/tests/e2e/photo_butterflies.script")
cmake --build "$build" -j6 --target partysalon e2e_store >/dev/null
content="$build/content"
printf '%-22s %9s %9s %7s %9s\n' script worst_ms p99_ms over peak_MB
for script in "${scripts[@]}"; do
    run=$(mktemp -d)
    pairs=$(sed -n 's/^# store \([A-Za-z0-9_]*\) \([-A-Za-z0-9]*\)$/\1=\2/p' "$script" | tr '\n' ' ')
    [ -z "$pairs" ] || "$build/tests/e2e/e2e_store" "$run/data" $pairs >/dev/null
    PS_FRAME_TIMES="$run/frames" /usr/bin/time -f '%M' -o "$run/rss" "$build/desktop/partysalon" --headless \
        --content "$content" --data "$run/data" --out "$run/shots" --lang en --country US --seed 1 \
        --script "$script" >/dev/null 2>&1 || echo "$(basename "$script"): the runner failed" >&2
    sort -n "$run/frames" | awk -v name="$(basename "$script" .script)" -v rss="$(cat "$run/rss")" '
        { t[NR] = $1; if ($1 > 16.7) over++ }
        END { printf "%-22s %9.1f %9.1f %7d %9.0f\n", name, t[NR], t[int(NR * 0.99)], over, rss / 1024 }'
    rm -rf "$run"
done
