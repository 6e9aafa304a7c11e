# Shared by the whole-process comparisons in bench/ (sourced, not run):
# a temporary folder $work, removed at exit, and CPU time (user + system)
# and peak resident memory of one run, measured with GNU time.

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# one run of the command, its output thrown away: prints "cpu kib"
measureonce() {
  /usr/bin/time -f "%U %S %M" -o "$work/time" "$@" >/dev/null 2>&1
  awk '{ printf "%.3f %d\n", $1 + $2, $3 }' "$work/time"
}

# the median value of column $2 of the "cpu kib" lines in file $1 (the
# median rather than the best, so one lucky run on a busy machine does not
# decide)
medianof() {
  cut -d' ' -f"$2" "$1" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
