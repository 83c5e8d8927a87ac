#!/bin/sh
# Times the ordinary load of the same files by two or more builds, their rounds alternating
# in one run on one core, so that a ratio between builds holds on a busy machine: each round
# runs each build's "time" verb (quiet_stretch_bench.cpp, the load as the program makes it)
# once per file, the builds in turn, each round starting with the next. Prints each build's
# minimum over all loads and median of the rounds' medians per file, and each build's ratios
# to the first: of the minimums, and the median of the rounds' own ratios.
# Usage: bench/alternate_loads.sh <folder> <file>... -- <name>=<bench.exe>...
# The folder is a Windows path the benches read the files from (wine's Z: for a Linux
# one); CORE (default 5) picks the core, ROUNDS (default 8) the rounds, RUNS (default 5)
# the loads a round; RT=1 runs them at real-time priority (chrt -f 1, as root), so that other
# programs on a shared machine take less of the core; SAVE_FORMAT=<format code> times saves of
# each loaded file in that format instead (the "timesave" verb). The benches answer
# "<folder> time <file> <runs>" as quiet_stretch_bench does; run under the build's Wine
# prefix (tools/wine-env).
set -eu

folder=$1
shift
files=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    files="$files $1"
    shift
done
[ $# -gt 1 ] || { echo "usage: alternate_loads.sh <folder> <file>... -- <name>=<bench.exe>..." >&2; exit 2; }
shift
CORE=${CORE:-5}
ROUNDS=${ROUNDS:-8}
RUNS=${RUNS:-5}
PRIORITY=
VERB=time
FORMAT=
if [ -n "${SAVE_FORMAT:-}" ]; then
    VERB=timesave
    FORMAT=$SAVE_FORMAT
fi
if [ "${RT:-0}" = 1 ]; then
    PRIORITY="chrt -f 1"
fi

echo "== $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), core $CORE${PRIORITY:+ under $PRIORITY}, $ROUNDS rounds of $RUNS loads"
results=$(mktemp)
round=1
while [ "$round" -le "$ROUNDS" ]; do
    for file in $files; do
        # Each round starts with the next build, so that none always follows the same one.
        for turn in $(seq 0 $(($# - 1))); do
            index=$(( (turn + round) % $# + 1 ))
            eval "side=\${$index}"
            name=${side%%=*}
            # "time <file> code <c>, median <m> ms, min <n> ms, ..."
            $PRIORITY taskset -c "$CORE" wine "${side#*=}" "$folder" $VERB "$file" $FORMAT "$RUNS" |
                sed -n "s/^time *\([^ ]*\) *code *\(-*[0-9]*\), median *\([0-9.]*\) ms, min *\([0-9.]*\) ms.*/$name \1 \2 \3 \4/p" \
                >>"$results"
        done
    done
    round=$((round + 1))
done

# Per file and build: the lowest minimum and the median of the rounds' medians; per file and
# build after the first, the ratio of the lowest minimums and the median of the rounds' own
# ratios (each round's median to the first build's in that round, run back to back).
awk -v names="$(for side in "$@"; do printf '%s ' "${side%%=*}"; done)" '
    { key = $2 SUBSEP $1; n[key]++; medians[key, n[key]] = $4; if (!(key in low) || $5 < low[key]) low[key] = $5
      code[key] = $3; if (!($2 in seen)) { seen[$2] = 1; order[++files] = $2 } }
    function middle(v, count,   i, j, t) {
        for (i = 1; i <= count; i++) for (j = i + 1; j <= count; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
        return v[int(count / 2) + 1]
    }
    function median(key,   i, v) {
        for (i = 1; i <= n[key]; i++) v[i] = medians[key, i]
        return middle(v, n[key])
    }
    function roundRatio(key, first,   i, v) {
        for (i = 1; i <= n[key]; i++) v[i] = medians[key, i] / medians[first, i]
        return middle(v, n[key])
    }
    END {
        count = split(names, side, " ")
        printf "%-26s", "file"
        for (s = 1; s <= count; s++) printf " %14s %10s", side[s] " min", "med"
        for (s = 2; s <= count; s++) printf "  %s/%s min, rounds", side[s], side[1]
        printf "\n"
        for (f = 1; f <= files; f++) {
            printf "%-26s", order[f]
            for (s = 1; s <= count; s++) {
                key = order[f] SUBSEP side[s]
                printf " %14.1f %10.1f", low[key], median(key)
                if (code[key] != 1) printf " (code %d)", code[key]
            }
            first = order[f] SUBSEP side[1]
            for (s = 2; s <= count; s++) {
                key = order[f] SUBSEP side[s]
                printf "  %5.3f, %5.3f", low[key] / low[first], roundRatio(key, first)
            }
            printf "\n"
        }
    }' "$results"
rm -f "$results"
