// The monitors' file commands (read a program file, write a range raw or as
// BinHex) with their dialogs over the default window, and the memory map.
#include <vector>

#include "machine/monitor.h"
#include "screen/filebrowser.h"
#include "screen/savedialog.h"
#include "screen/window.h"
#include "tools/diag.h"
#include "tools/numbers.h"
#include "tools/strings.h"
#include "tools/textcase.h"
#include "vm/filesystem.h"
#include "vm/fsservices.h"
#include "vm/mmu.h"
#include "vm/programfiles.h"
#include "vm/vmstrings.h"

namespace tav {

namespace {

constexpr const char* kEndBeforeStart = "\r*** End address must be greater than start address\x07";

int64_t textRows() { return t_WindowPos(t_DefaultWindow, 7); }

// Whether a byte of memory stands at the typed address: within the address
// space and on a page that is mapped to memory. A number of 2^63 or more
// is a typed address too, never the "no number" of a negative value.
bool memoryAt(int64_t address) {
  if (static_cast<uint64_t>(address) > static_cast<uint64_t>(mmu_topVM)) return false;
  const uint32_t entry = mmu_GetEntry(address >> mmu_PageBits);
  const uint64_t size = mmu_KindSize[entry & 7];
  const uint64_t offset = (static_cast<uint64_t>(entry >> 8) << mmu_PageBits) |
                          (static_cast<uint64_t>(address) & static_cast<uint64_t>(mmu_PageMask));
  return (entry & 7) != 0 && (size == 0 || offset < size);
}

// The refusal of a typed address where no memory is, the address shown
// whole.
std::string noMemoryAt(int64_t address) {
  return "\r*** No memory at address " +
         (static_cast<uint64_t>(address) > 0xFFFFFFFFu ? hex16(address) : hex8(address)) + "\x07";
}

// The ranged writes of the 68QZ64 monitor: start.end typed before the key,
// a name asked for, save(path, start, end, count) gives the written name.
template <typename Save>
void rangedWrite(const char* title, int64_t rows, bool keepObj, Save save) {
  if (cpu_MonitorParam2) {
    const int64_t start = cpu_MonitorDumpAdr = *cpu_MonitorParam2;
    const int64_t end = cpu_MonitorParam1.value_or(-1);
    cpu_MonitorParam2 = end;
    // Addresses compare as the unsigned numbers typed.
    if (!cpu_MonitorParam1 || static_cast<uint64_t>(end) < static_cast<uint64_t>(start)) {
      cpu_TextBufferAppend(kEndBeforeStart);
    } else if (!memoryAt(start) || !memoryAt(end)) {
      cpu_TextBufferAppend(noMemoryAt(memoryAt(start) ? end : start));
    } else {
      const std::string path = cpu_MonitorBinaryName(cpu_MonitorSaveDialog(title, rows), keepObj);
      if (path.empty()) {
        cpu_TextBufferAppend("\rCancel");
      } else {
        const std::string name = save(path, start, end, tosigned(tounsigned(end) - tounsigned(start) + 1));
        cpu_TextBufferAppend("\rWrite " + hex8(start) + "." + hex8(end) + ": " + cpu_MonitorFileNameBytes(name));
      }
    }
    cpu_MonitorParam2.reset();
  }
  cpu_MonitorCommandReset();
}

std::string hex10(int64_t a) { return hex10text(a).Elements; }

std::string size(double x) { return formatreal(32, 1, -2, true, x); }

}  // namespace

std::string cpu_MonitorFileNameBytes(const std::string& name) { return stringtotext(name, false).Elements; }

std::string cpu_MonitorNotStoredLine(const cpu_LoadedBinary& r) {
  if (!r.Stopped) return "";
  return "\r*** " + cpu_NotStoredSentence("\"" + cpu_MonitorFileNameBytes(r.FileName) + "\"", r.Start, r.End) +
         "\x07";
}

std::string cpu_MonitorBinaryName(const std::string& path, bool keepObj) {
  std::string p = path;
  auto endsWith = [&](const char* ending) {
    return p.size() >= 4 && lowercasestring(p.substr(p.size() - 4)) == ending;
  };
  if (endsWith(".bin")) p.resize(p.size() - 4);
  // A name that was only ".bin" (or nothing) leaves the folder: no name.
  if (p.empty() || p.back() == '/') return "";
  if (keepObj && endsWith(".obj")) return p;
  return p + ".bin";
}

std::string cpu_MonitorOpenDialog(const std::string& title, const std::string& filter, int64_t listRows) {
  return FSRunDialog([&](uint8_t window) {
    return f_OpenDialog(window, FSPrefix, title, filter, 2, listRows, 80, false, false);
  });
}

std::string cpu_MonitorSaveDialog(const std::string& title, int64_t rows) {
  return FSRunDialog([&](uint8_t window) {
    return f_SaveDialog(window, FSPrefix, title, "Dateiname:", "", 2, rows, 80, false);
  });
}

void cpu_Monitor_52(int64_t cpuType) {
  // Only "no number" means the file's own address; a typed one where no
  // memory is would reach the loader as that, or as no place at all.
  if (cpu_MonitorParam1 && !memoryAt(*cpu_MonitorParam1)) {
    cpu_TextBufferAppend(noMemoryAt(*cpu_MonitorParam1));
    cpu_MonitorCommandReset();
    return;
  }
  cpu_MonitorDumpAdr = cpu_MonitorParam1.value_or(-1);
  const std::string path =
      cpu_MonitorOpenDialog("BinHex- oder Binärdatei laden", "DIR,BIN,OBJ,ROM", textRows() - 4);
  if (path.empty()) {
    cpu_TextBufferReplace("\rCancel.");
  } else {
    const cpu_LoadedBinary r = cpu_LoadBinary(path, cpu_MonitorDumpAdr, cpuType);
    cpu_MonitorDumpAdr = r.Start;
    cpu_TextBufferAppend("\rRead " + hex8(r.Start) + "." + hex8(r.End) + ": " +
                         cpu_MonitorFileNameBytes(r.FileName) + cpu_MonitorNotStoredLine(r));
  }
  cpu_MonitorCommandReset();
}

void cpu_Monitor_17(int64_t cpuType) {
  rangedWrite("Binärdatei speichern", textRows() - 4, false,
              [&](const std::string& path, int64_t start, int64_t end, int64_t count) {
                printparts("cpu_Monitor_17: Binary Write Start = ", hex(start), ", End = ", hex(end));
                return cpu_SaveBinary(path, start, count, static_cast<uint8_t>(cpuType));
              });
}

void cpu_Monitor_57(const std::string& cpuName, int64_t cpuType) {
  rangedWrite("BinHex-Datei speichern", textRows() - 5, true,
              [&](const std::string& path, int64_t start, int64_t end, int64_t count) {
                printparts("cpu_Monitor_57: Write BinHex Start = ", start, ", Ende = ", end);
                return cpu_SaveBinHex(path, start, count, cpuName, static_cast<uint8_t>(cpuType));
              });
}

std::string cpu_MonitorMemoryMap(const std::string& prefix) {
  t_EnsureInitMemory();
  std::vector<Text> lines;
  auto line = [&](const std::string& s) { lines.push_back(Text(prefix + s)); };
  const int64_t T = mmu_HardwareStart[0];
  const int64_t R = mmu_HardwareStart[1];
  const int64_t M = mmu_HardwareStart[2];
  const int64_t I = mmu_HardwareStart[3];
  int64_t top = 0;
  int64_t high = 0;
  {
    std::lock_guard<std::recursive_mutex> guard(t_VideoLock);
    if (t_MemoryInitialized && T != -1) {
      for (int n = 0; n < 8; ++n) {
        const t_Window& w = t_WindowTable[n];
        if (!w.Initialized) continue;
        line(hex10(T + w.MemoryStart) + "-" + hex10(T + w.MemoryEnd) + " = Grafikfenster #" + std::to_string(n) +
             ": " + std::to_string(w.Width) + " x " + std::to_string(w.Height) + " Pixel x " +
             std::to_string(w.BitDepth) + " Bit (" +
             size(static_cast<double>(w.MemoryEnd - w.MemoryStart + 1) / 1024) + " K)");
        top = std::max(top, w.MemoryEnd + 1);
        if (w.TextMemoryStart >= 0) {
          line(hex10(T + w.TextMemoryStart) + "-" + hex10(T + w.TextMemoryEnd) + " = Textfenster   #" +
               std::to_string(n) + ": " + std::to_string(w.TextWidth) + " x " + std::to_string(w.TextHeight) +
               " Zeichen (" + size(static_cast<double>(w.TextMemoryEnd - w.TextMemoryStart + 1) / 1024) + " K)");
          top = std::max(top, w.TextMemoryEnd + 1);
        }
      }
    }
    high = t_param_highmemory;
  }
  const double topSize = static_cast<double>(mmu_topVM) + 1;
  line(hex10(mmu_topVM) + "            = Oberste virtuelle Speicheradresse (" +
       (mmu_topVM > 0x3FFFFFFF ? size(topSize / (1 << 30)) + " G)" : size(topSize / (1 << 20)) + " M)"));
  if (T > 0) {
    if (top > 0 && top <= 0xFFFFFE)
      line(hex10(T + top) + "-" + hex10(T + 0xFFFFFF) + " = Freier Terminal-Speicher (" +
           size(static_cast<double>(0x1000000 - top) / (1 << 20)) + " M)");
    line(hex10(T) + "-" + hex10(T + high) + " = Freier Terminal-Speicher (" +
         size(static_cast<double>(high + 1) / (1 << 20)) + " M)");
  }
  line(hex10(0) + "-" + hex10(0x3FFFFFF) + " = Freier cpu-Anwenderspeicher (64 M)");
  if (R > 0) line(hex10(R) + "-" + hex10(R + 0xFFFFFF) + " = ROM Speicher (16 M)");
  if (M > 0) line(hex10(M) + "-" + hex10(M + 0x3FFFFFF) + " = MMU Speicher (64 M)");
  if (I > 0) line(hex10(I) + "-" + hex10(I + 0x7FFFF) + " = I/O Speicher (512 K)");
  sorttextdescending(0, static_cast<int64_t>(lines.size()) - 1, lines);
  std::string report;
  for (const Text& l : lines) {
    if (!report.empty()) report += '\r';
    report += l.Elements;
  }
  return report;
}

}  // namespace tav
