#!/bin/sh
# LZW packing (lzw_pack: read a file whole, pack it into the packed LZW
# stream, write that) against `compress` as whole processes, on the inputs
# of the benchmark: generated German text and seeded random bytes. CPU
# seconds (user + system) and peak resident memory, the median of a few
# runs taken in turn, each as a multiple of `compress`'s time and of the
# input's size. Both write their output to /dev/null. Pin it to one core
# (taskset) so that both run where the other ran.
#
#   bench/lzw_vs_compress.sh [build dir] [text:MB | random:MB ...]
#   LZW_BENCH_RUNS=5 taskset -c 3 bench/lzw_vs_compress.sh build/release text:10 text:100 random:10
#
# Needs compress (Debian package "ncompress") and GNU time (/usr/bin/time).
# Prints one line per program and input, and the machine's load.
set -eu
build=${1:-build/release}
[ $# -gt 0 ] && shift
inputs=${*:-text:10 text:100 random:10 random:100}
runs=${LZW_BENCH_RUNS:-5}
. "$(dirname "$0")/measure.sh"

# the median line of a file of "cpu kib" lines, by CPU
median() {
  sort -n "$1" | awk '{ line[NR] = $0 } END { print line[int((NR + 1) / 2)] }'
}

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
for input in $inputs; do
  kind=${input%%:*}
  mb=${input#*:}
  "$build/lzw_pack" "--$kind" "$mb" "$work/in"
  : >"$work/ours" && : >"$work/peer"
  i=0
  while [ $i -lt "$runs" ]; do
    measureonce "$build/lzw_pack" "$work/in" /dev/null >>"$work/ours"
    measureonce compress -c "$work/in" >>"$work/peer"
    i=$((i + 1))
  done
  ours=$(median "$work/ours")
  peer=$(median "$work/peer")
  bytes=$(wc -c <"$work/in")
  echo "$mb MB $kind: lzw_pack ${ours% *} s ${ours#* } KiB, compress ${peer% *} s ${peer#* } KiB" |
    awk -v o="${ours% *}" -v p="${peer% *}" -v k="${ours#* }" -v b="$bytes" \
      '{ printf "%s; time %.2fx compress, peak %.2fx the input\n", $0, o / p, k * 1024 / b }'
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
