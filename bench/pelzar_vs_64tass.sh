#!/bin/sh
# Pelzar against 64tass as whole processes on the generated 65816 program
# (bench/pelzar_source.h): CPU seconds (user + system) and peak resident
# memory of each, the median of a few runs (PELZAR_BENCH_RUNS, 5 unless
# set) with the two programs' runs taken in turn, and a byte-for-byte check
# that both produce the same program.
#
#   bench/pelzar_vs_64tass.sh [build dir] [lines ...]
#   bench/pelzar_vs_64tass.sh build/release 200000 2000000
#
# Each size is measured twice: the build-time assembler (tavolia_asm, no
# report) against 64tass, and Pelzar with its report and listing as "A" in
# the word processor runs it (pelzar_report) against 64tass writing its
# listing (-L). Needs 64tass (Debian package "64tass"), GNU time
# (/usr/bin/time), xxd and cmp. Prints one line per comparison and size, and
# the machine's load.
set -eu
build=${1:-build/release}
[ $# -gt 0 ] && shift
sizes=${*:-200000 2000000}
runs=${PELZAR_BENCH_RUNS:-5}
. "$(dirname "$0")/measure.sh"

# Both commands of a comparison, given as strings, run in turn: one run of
# each per round, the first in even rounds, the second in odd ones, so that
# a change in the machine's load falls on both alike. Prints the median CPU
# seconds and the median peak resident KiB of each: "cpu kib cpu kib".
measurepair() {
  : >"$work/runs1" && : >"$work/runs2"
  i=0
  while [ $i -lt "$runs" ]; do
    if [ $((i % 2)) -eq 0 ]; then
      eval "measureonce $1" >>"$work/runs1"
      eval "measureonce $2" >>"$work/runs2"
    else
      eval "measureonce $2" >>"$work/runs2"
      eval "measureonce $1" >>"$work/runs1"
    fi
    i=$((i + 1))
  done
  echo "$(medianof "$work/runs1" 1) $(medianof "$work/runs1" 2) $(medianof "$work/runs2" 1) $(medianof "$work/runs2" 2)"
}

# the object file's data lines as the bytes they give
objectbytes() {
  tr '\r' '\n' <"$1" | sed -n 's/^[0-9A-F]\{8\}: //p' | xxd -r -p >"$2"
}

# one line of a comparison: label, then "cpu kib cpu kib" of the pair, the
# peer's label and whether both made the same bytes
report() {
  set -- "$1" $2 "$3" "$4"
  printf '%8d lines  %s %6.3f s %6.1f MiB   %s %6.3f s %6.1f MiB   %s\n' "$lines" "$1" \
    "$2" "$(awk "BEGIN { print $3 / 1024 }")" "$6" "$4" "$(awk "BEGIN { print $5 / 1024 }")" "$7"
}

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
for lines in $sizes; do
  "$build/pelzar_bench_source" "$lines" "$work/p.asm" "$work/p.s"
  pair=$(measurepair "\"$build/tavolia_asm\" \"$work/p.asm\" \"$work/p.obj\"" \
    "64tass -q --long-address -b -o \"$work/p.bin\" \"$work/p.s\"")
  objectbytes "$work/p.obj" "$work/ours.bin"
  if cmp -s "$work/ours.bin" "$work/p.bin"; then same="same bytes"; else same="BYTES DIFFER"; fi
  report "Pelzar" "$pair" "64tass" "$same"
  # Pelzar as "A" in the word processor runs it (printer and listing on, the
  # report in the printer's view, the object file written beside the
  # source), beside the peer writing its full listing too
  # (tavolia_bench --benchmark_filter=BM_Assemble65816Program/.*/2).
  rm -f "$work/p.obj"
  pair=$(measurepair "\"$build/pelzar_report\" \"$work/p.asm\"" \
    "64tass -q --long-address -b -o \"$work/p.bin\" -L \"$work/p.lst\" \"$work/p.s\"")
  objectbytes "$work/p.obj" "$work/ours.bin"
  if cmp -s "$work/ours.bin" "$work/p.bin"; then same="same bytes"; else same="BYTES DIFFER"; fi
  report 'Pelzar as "A"' "$pair" "64tass -L" "$same"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
