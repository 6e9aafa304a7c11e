// LZW packing as a whole process, for the comparison with `compress` on the
// same bytes (bench/lzw_vs_compress.sh): reads a file whole, packs it into
// the packed LZW stream and writes that.
//
//   lzw_pack in.bin out.tavo        pack a file
//   lzw_pack --random 10 out.bin    write the benchmark's 10 MB of random bytes
//   lzw_pack --text 10 out.txt      write the benchmark's 10 MB of German text
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../lzw_random.h"
#include "../lzw_text.h"
#include "tools/hostmemory.h"
#include "tools/lzw.h"

namespace {

bool readwhole(const char* path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  // In large pages where the system gives them, made present at once: a
  // page fault for every 4 KiB of a large input costs more system time
  // than the packing's whole dictionary.
  bytes.reserve(static_cast<std::size_t>(size));
  tav::preferlargepages(bytes.data(), static_cast<std::size_t>(size));
  tav::populatepages(bytes.data(), static_cast<std::size_t>(size));
  in.seekg(0);
  // Read through a buffer that stays in cache and appended, so that the
  // text's memory is written once rather than cleared first and then
  // written again.
  static char chunk[1 << 16];
  while (bytes.size() < static_cast<std::size_t>(size)) {
    in.read(chunk, sizeof chunk);
    if (in.gcount() <= 0) return false;
    bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
  }
  return true;
}

bool writewhole(const char* path, const char* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data, static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  const bool random = argc == 4 && std::string(argv[1]) == "--random";
  if (random || (argc == 4 && std::string(argv[1]) == "--text")) {
    const int64_t size = std::atoll(argv[2]) * 1'000'000;
    const std::string bytes = random ? tav::lzwBenchRandomBytes(size) : tav::lzwBenchGermanText(size);
    if (writewhole(argv[3], bytes.data(), bytes.size())) return 0;
    std::fprintf(stderr, "lzw_pack: could not write %s\n", argv[3]);
    return 1;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: lzw_pack in out | lzw_pack --random MB out | lzw_pack --text MB out\n");
    return 2;
  }
  std::string bytes;
  if (!readwhole(argv[1], bytes)) {
    std::fprintf(stderr, "lzw_pack: could not read %s\n", argv[1]);
    return 1;
  }
  const std::vector<uint8_t> stream = tav::lzwpackstream(tav::Text(std::move(bytes)));
  if (writewhole(argv[2], reinterpret_cast<const char*>(stream.data()), stream.size())) return 0;
  std::fprintf(stderr, "lzw_pack: could not write %s\n", argv[2]);
  return 1;
}
