// Host memory hints for large buffers that are written soon after they are
// made (a source read whole, the line table of a long program, an object
// text laid out at once).
//
// The system hands out memory a page of 4 KiB at a time, on the first write
// to each; a buffer of many megabytes then costs thousands of such first
// writes, each far dearer than the bytes it brings. Where the system backs
// memory with large pages on request (transparent huge pages), one first
// write brings 2 MiB. Only a hint: contents never change, and a system
// without large pages, or a buffer too small to hold one, is left as it is.
//
//   std::string s;
//   s.reserve(size);
//   preferlargepages(s.data(), s.capacity());   // before the first write
//   s.resize(size);
#pragma once

#include <cstddef>

namespace tav {

// Asks for large pages for the whole 2 MiB pages inside [p, p + bytes);
// nothing for a region that holds none. Safe from any thread; a refusal is
// silent.
void preferlargepages(const void* p, std::size_t bytes);

// Makes the pages of [p, p + bytes) present and writable in one call, for a
// buffer that is about to be written all over: page by page, each first
// write would cost a fault of its own. Call it after preferlargepages. Only
// a hint: a system without it faults the pages in as they are written.
void populatepages(void* p, std::size_t bytes);

}  // namespace tav
