// The window image: the drawing area of an emulated window, built from its
// graphic block in t_memory as opaque 0xAARRGGBB pixels, top row first. The
// view hands it to the platform on every redisplay. Only the graphic block
// is read; text is visible because glyph output has drawn it there.
#include <bit>
#include <chrono>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "screen/events.h"
#include "screen/window.h"
#include "tools/cpufeatures.h"
#include "tools/diag.h"

namespace tav {

namespace {

constexpr uint32_t opaque(uint8_t r, uint8_t g, uint8_t b) {
  return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

uint32_t palettepixel(int i) { return opaque(t_Palette.Red[i], t_Palette.Green[i], t_Palette.Blue[i]); }

#if defined(__x86_64__)
// The deep images are one byte shuffle per pixel group. With AVX-512 a
// whole group of sixteen pixels is one masked load, one shuffle that also
// merges the alpha, and one store; with AVX2, eight pixels take one or two
// loads, a shuffle, an or and a store. Either keeps the conversion near the
// speed of copying the block, where a pixel at a time is several times
// slower. The instruction set is chosen at run time.

// Each 4-byte lane of the result takes red, green, blue from the lane's
// three source bytes, alpha from the or; -1 gives a zero byte.
[[gnu::target("avx2")]] void convert24avx2(const uint8_t* src, int64_t count, uint32_t* out) {
  const __m256i shuffle = _mm256_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1,  //
                                           2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  int64_t p = 0;
  // Eight pixels from two 16-byte loads at 0 and 12; the second reads four
  // bytes past the eight pixels, so two more pixels must follow.
  for (; p + 10 <= count; p += 8, src += 24) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 12));
    const __m256i v = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + p), _mm256_or_si256(_mm256_shuffle_epi8(v, shuffle), alpha));
  }
  for (; p < count; ++p, src += 3) out[p] = opaque(src[0], src[1], src[2]);
}

// Sixteen pixels' 48 bytes spread over the register's 64: lane i takes
// bytes 3i + 2, 3i + 1, 3i; its top byte keeps the alpha it is merged into.
// The masked load reads exactly the 48 bytes, so no pixel must follow.
[[gnu::target("avx512f,avx512bw,avx512vbmi")]] void convert24vbmi(const uint8_t* src, int64_t count,
                                                                  uint32_t* out) {
  alignas(64) uint8_t order[64];
  for (int i = 0; i < 16; ++i) {
    order[4 * i] = static_cast<uint8_t>(3 * i + 2);
    order[4 * i + 1] = static_cast<uint8_t>(3 * i + 1);
    order[4 * i + 2] = static_cast<uint8_t>(3 * i);
    order[4 * i + 3] = 0;
  }
  const __m512i index = _mm512_load_si512(order);
  const __m512i alpha = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
  constexpr __mmask64 kColours = 0x7777777777777777ull;  // the three low bytes of each lane
  constexpr __mmask64 kFortyEight = (__mmask64{1} << 48) - 1;
  int64_t p = 0;
  for (; p + 16 <= count; p += 16, src += 48) {
    const __m512i v = _mm512_maskz_loadu_epi8(kFortyEight, src);
    _mm512_storeu_si512(out + p, _mm512_mask_permutexvar_epi8(alpha, kColours, index, v));
  }
  for (; p < count; ++p, src += 3) out[p] = opaque(src[0], src[1], src[2]);
}

// Each 4-byte lane reversed: the pixel's first byte lands on top, where the
// alpha replaces it.
[[gnu::target("avx2")]] void convert32avx2(const uint8_t* src, int64_t count, uint32_t* out) {
  const __m256i shuffle = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12,  //
                                           3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  int64_t p = 0;
  for (; p + 8 <= count; p += 8) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * p));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + p), _mm256_or_si256(_mm256_shuffle_epi8(v, shuffle), alpha));
  }
  for (; p < count; ++p) out[p] = opaque(src[4 * p + 1], src[4 * p + 2], src[4 * p + 3]);
}

// As above, sixteen pixels a step, the alpha merged by the shuffle's mask.
[[gnu::target("avx512f,avx512bw")]] void convert32avx512(const uint8_t* src, int64_t count, uint32_t* out) {
  const __m512i shuffle = _mm512_set4_epi32(0x0C0D0E0F, 0x08090A0B, 0x04050607, 0x00010203);
  const __m512i alpha = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
  constexpr __mmask64 kColours = 0x7777777777777777ull;
  int64_t p = 0;
  for (; p + 16 <= count; p += 16)
    _mm512_storeu_si512(out + p, _mm512_mask_shuffle_epi8(alpha, kColours, _mm512_loadu_si512(src + 4 * p), shuffle));
  for (; p < count; ++p) out[p] = opaque(src[4 * p + 1], src[4 * p + 2], src[4 * p + 3]);
}
#else
void convert24avx2(const uint8_t*, int64_t, uint32_t*) {}
void convert24vbmi(const uint8_t*, int64_t, uint32_t*) {}
void convert32avx2(const uint8_t*, int64_t, uint32_t*) {}
void convert32avx512(const uint8_t*, int64_t, uint32_t*) {}
#endif

// Converts `count` pixels of one depth; src points at the block's first byte.
void convert(int64_t depth, const uint8_t* src, int64_t width, int64_t height, uint32_t* out) {
  int64_t count = width * height;
  switch (depth) {
    case 1: {
      const uint32_t dark = palettepixel(0), light = palettepixel(15);
      for (int64_t p = 0; p < count; ++p) out[p] = (src[p >> 3] >> (7 - (p & 7))) & 1 ? light : dark;
      break;
    }
    case 4: {
      uint32_t table[16];
      for (int i = 0; i < 16; ++i) table[i] = palettepixel(i);
      for (int64_t p = 0; p < count; ++p) {
        uint8_t b = src[p >> 1];
        out[p] = table[(p & 1) ? (b & 0x0F) : (b >> 4)];
      }
      break;
    }
    case 8:
      for (int64_t p = 0; p < count; ++p) out[p] = opaque(src[p], src[p], src[p]);
      break;
    case 16:
      for (int64_t p = 0; p < count; ++p) {
        uint8_t g = src[2 * p + 1];
        out[p] = opaque(g, g, g);
      }
      break;
    case 24:
      if (cpuhasavx512vbmi()) {
        convert24vbmi(src, count, out);
      } else if (cpuhasavx2()) {
        convert24avx2(src, count, out);
      } else if constexpr (std::endian::native == std::endian::little) {
        // One 4-byte load per pixel: red, green, blue and the next byte,
        // swapped so that red lands on top; the last pixel reads exactly three.
        for (int64_t p = 0; p + 1 < count; ++p, src += 3) {
          uint32_t v;
          std::memcpy(&v, src, 4);
          out[p] = 0xFF000000u | (__builtin_bswap32(v) >> 8);
        }
        if (count > 0) out[count - 1] = opaque(src[0], src[1], src[2]);
      } else {
        for (uint32_t* end = out + count; out != end; ++out, src += 3) *out = opaque(src[0], src[1], src[2]);
      }
      break;
    case 32:
      if (cpuhasavx512bw()) {
        convert32avx512(src, count, out);
      } else if (cpuhasavx2()) {
        convert32avx2(src, count, out);
      } else if constexpr (std::endian::native == std::endian::little) {
        // One load and a byte swap: the first byte of a pixel lands on top,
        // where the opaque alpha replaces it.
        for (int64_t p = 0; p < count; ++p) {
          uint32_t v;
          std::memcpy(&v, src + 4 * p, 4);
          out[p] = 0xFF000000u | __builtin_bswap32(v);
        }
      } else {
        for (int64_t p = 0; p < count; ++p) out[p] = opaque(src[4 * p + 1], src[4 * p + 2], src[4 * p + 3]);
      }
      break;
  }
}

int64_t blockbytes(int64_t depth, int64_t pixels) { return pixels * depth / 8; }

}  // namespace

std::optional<PlatformImage> t_WindowImage(int64_t window) {
  if (!t_MemoryInitialized) return std::nullopt;
  if (window < 0 || window >= t_GraphicWindowCount) return std::nullopt;
  auto t0 = std::chrono::steady_clock::now();
  PlatformImage image;
  {
    t_VideoReadGuard g(t_VideoLock);
    t_Window& w = t_WindowTable[window];
    if (!w.Initialized) {
      printparts("t_WindowImage: Graphic window #", window, " not initialized.");
      return std::nullopt;
    }
    if (!w.Visible) return std::nullopt;
    switch (w.BitDepth) {
      case 1: case 4: case 8: case 16: case 24: case 32: break;
      default:
        printstring("t_WindowImage: Illegal bit depth.");
        return std::nullopt;
    }
    int64_t bytes = blockbytes(w.BitDepth, w.Width * w.Height);
    if (w.Width < 1 || w.Height < 1 || w.MemoryStart < 0 ||
        w.MemoryStart + bytes > static_cast<int64_t>(t_memory.size())) {
      printstring("t_WindowImage: Data could not be collected, image could not be created.");
      return std::nullopt;
    }
    image.width = static_cast<int>(w.Width);
    image.height = static_cast<int>(w.Height);
    image.pixels.resize(static_cast<std::size_t>(w.Width * w.Height));
    convert(w.BitDepth, t_memory.data() + w.MemoryStart, w.Width, w.Height, image.pixels.data());
    auto t1 = std::chrono::steady_clock::now();
    w.UpdateDuration = std::chrono::duration_cast<std::chrono::microseconds>(t1 - t0).count();
    w.UpdateFinished = t_EventTime();
  }
  return image;
}

std::optional<PlatformImage> t_WindowNSImage(int64_t window) {
  if (window < 0 || window >= t_GraphicWindowCount || !t_ViewForNumber(window)) return std::nullopt;
  return t_WindowImage(window);
}

}  // namespace tav
