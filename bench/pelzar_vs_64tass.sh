#!/bin/sh
# Pelzar against 64tass as whole processes on the generated 65816 program
# (bench/pelzar_source.h): CPU seconds (user + system) and peak resident
# memory of each, the median of a few runs (PELZAR_BENCH_RUNS, 5 unless
# set), and a byte-for-byte check that both produce the same program.
#
#   bench/pelzar_vs_64tass.sh [build dir] [lines ...]
#   bench/pelzar_vs_64tass.sh build/release 200000 2000000
#
# Needs 64tass (Debian package "64tass"), GNU time (/usr/bin/time), xxd and
# cmp. Prints one line per assembler and size, and the machine's load.
set -eu
build=${1:-build/release}
[ $# -gt 0 ] && shift
sizes=${*:-200000 2000000}
runs=${PELZAR_BENCH_RUNS:-5}
. "$(dirname "$0")/measure.sh"

# median CPU seconds of the runs and the median peak resident KiB: "cpu kib"
measure() {
  : >"$work/runs"
  i=0
  while [ $i -lt "$runs" ]; do
    measureonce "$@" >>"$work/runs"
    i=$((i + 1))
  done
  echo "$(medianof "$work/runs" 1) $(medianof "$work/runs" 2)"
}

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
for lines in $sizes; do
  "$build/pelzar_bench_source" "$lines" "$work/p.asm" "$work/p.s"
  ours=$(measure "$build/tavolia_asm" "$work/p.asm" "$work/p.obj")
  peer=$(measure 64tass -q --long-address -b -o "$work/p.bin" "$work/p.s")
  # The object file is hexadecimal text: its data lines give the bytes.
  tr '\r' '\n' <"$work/p.obj" | sed -n 's/^[0-9A-F]\{8\}: //p' | xxd -r -p >"$work/ours.bin"
  if cmp -s "$work/ours.bin" "$work/p.bin"; then same="same bytes"; else same="BYTES DIFFER"; fi
  printf '%8d lines  Pelzar %6.3f s %6.1f MiB   64tass %6.3f s %6.1f MiB   %s\n' "$lines" \
    "${ours% *}" "$(awk "BEGIN { print ${ours#* } / 1024 }")" \
    "${peer% *}" "$(awk "BEGIN { print ${peer#* } / 1024 }")" "$same"
  # The peer writing its full listing too, beside Pelzar with its report
  # (tavolia_bench --benchmark_filter=BM_Assemble65816Program/.*/2).
  listed=$(measure 64tass -q --long-address -b -o "$work/p.bin" -L "$work/p.lst" "$work/p.s")
  printf '%8d lines  64tass with its listing (-L) %6.3f s %6.1f MiB\n' "$lines" \
    "${listed% *}" "$(awk "BEGIN { print ${listed#* } / 1024 }")"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
