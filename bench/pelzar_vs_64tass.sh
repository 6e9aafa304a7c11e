#!/bin/sh
# Pelzar against 64tass as whole processes on the generated 65816 program
# (bench/pelzar_source.h): CPU seconds (user + system) and peak resident
# memory of each, the median of a few runs (PELZAR_BENCH_RUNS, 5 unless
# set), and a byte-for-byte check that both produce the same program.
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
  # Pelzar as "A" in the word processor runs it (printer and listing on, the
  # report in the printer's view, the object file written beside the
  # source), beside the peer writing its full listing too
  # (tavolia_bench --benchmark_filter=BM_Assemble65816Program/.*/2).
  rm -f "$work/p.obj"
  reported=$(measure "$build/pelzar_report" "$work/p.asm")
  tr '\r' '\n' <"$work/p.obj" | sed -n 's/^[0-9A-F]\{8\}: //p' | xxd -r -p >"$work/ours.bin"
  listed=$(measure 64tass -q --long-address -b -o "$work/p.bin" -L "$work/p.lst" "$work/p.s")
  if cmp -s "$work/ours.bin" "$work/p.bin"; then same="same bytes"; else same="BYTES DIFFER"; fi
  printf '%8d lines  Pelzar as "A" %6.3f s %6.1f MiB   64tass -L %6.3f s %6.1f MiB   %s\n' "$lines" \
    "${reported% *}" "$(awk "BEGIN { print ${reported#* } / 1024 }")" \
    "${listed% *}" "$(awk "BEGIN { print ${listed#* } / 1024 }")" "$same"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
