// Host-folder catalog: `f_CatItem`, one entry of a host folder as the
// catalog, the file selector and the virtual machine's file system see it.
// The catalog's globals and routines join this record here.
//
//   f_CatItem item;               // the empty item: strings empty, dates now
//   item.Name = "demo.obj";
//   item.ReadOnly = true;
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace tav {

// One catalog entry of a host file or folder (fields in the system's order).
struct f_CatItem {
  std::string Name;         // file name: the part of the path after the last "/"
  std::string Path;         // folder holding the entry, up to and including the last "/"
  std::string Kind;         // host type text, "NSFileTypeRegular", "NSFileTypeDirectory", ...
  int64_t KindNum = 0;      // 1 file, 2 folder, 3 link, 4 socket, 5 char device, 6 block device, 0 other
  int64_t Size = 0;         // size in bytes as the host reports it
  std::string FileType;     // four-character type code; "DIR ", "SYM ", ... for non-files
  std::string FileCreator;  // four-character creator code; "----" for non-files
  bool ExtHidden = false;   // the host hides the name's extension
  std::chrono::system_clock::time_point Created = std::chrono::system_clock::now();
  std::string CreatedStr;   // Created as "dd.MM.yyyy HH:mm:ss", local time
  std::chrono::system_clock::time_point Modified = std::chrono::system_clock::now();
  std::string ModifiedStr;  // Modified as "dd.MM.yyyy HH:mm:ss", local time
  bool ReadOnly = false;    // locked (immutable)
  bool Invisible = false;   // a name that catalogs hide
  bool Alias = false;       // FileType is "fdrp" or "SYM "
};

}  // namespace tav
