// The monitor core both machines share: the state of the typed line, number
// entry, the calculator, the hexadecimal dump, and the command routines of
// the keys CR/blank . : < the operators, Ctrl-S, M and V; the file commands
// R, Ctrl-W and W; and the memory-map report. The 65 monitor keeps its own
// parameters per call and uses the dump, the calculator and the store here.
//
// Contract
// - Answers are bytes appended to cpu_TextBuffer, lines separated by CR;
//   error texts start with "*** " and end with BEL (7).
// - One command's answer is at most cpu_MonitorAnswerLimit bytes: a longer
//   dump, listing or search ends with CR, "*** Range too large" and BEL.
//   Commands that answer little (move, verify of equal ranges) work over
//   any range; search, move and verify pass over unmapped pages a page at
//   a time, so their time follows the mapped memory in the range, and a
//   move ends once its destination passes the top of virtual memory;
//   none visits more than cpu_MonitorWalkLimit mapped addresses.
// - Numbers are 64-bit and wrap; nothing a typed line holds fails otherwise.
//
//   cpu_MonitorNumberEntry(1); cpu_MonitorNumberEntry(0);  // P1 = $10
//   cpu_MonitorChar = '+'; cpu_MonitorCalc(); cpu_MonitorNumberEntry(2);
//   cpu_Monitor_20();                                      // appends "=12"
#pragma once

#include <cstdint>
#include <string>

#include "tools/text.h"

namespace tav {

inline int64_t cpu_MonitorParam1 = -1;        // the number being typed; -1 = none
inline int64_t cpu_MonitorParam2 = -1;        // range start or running value; -1 = none
inline int64_t cpu_MonitorParam3 = -1;        // move/verify destination, search byte; -1 = none
inline int64_t cpu_MonitorDumpAdr = 0;        // next address a dump or listing shows
inline int64_t cpu_Monitor_SetAdr = 0;        // store address of typed bytes and of the line assemblers
inline int64_t cpu_MonitorOperator = 0;       // pending calculator operator; 0 = none
inline bool cpu_MonitorCalcMode = false;      // an operator was typed
inline bool cpu_MonitorStoreMode = false;     // ":" was typed
inline int64_t cpu_MonitorDigitCount = 0;     // hex digits typed since the last command
inline int64_t cpu_MonitorLineLength = 0;     // the line's length with its final CR
inline int64_t cpu_MonitorChar = 0;           // the character being processed

// The largest answer of one command, in bytes (1 MiB).
inline constexpr int64_t cpu_MonitorAnswerLimit = int64_t{1} << 20;
// The most addresses in mapped pages that one search, move or verify
// visits (256 Mi, above all memory of both machines); a walk cut there
// ends its answer as a range that is too large does.
inline constexpr int64_t cpu_MonitorWalkLimit = int64_t{1} << 28;
// What ends an answer that would grow beyond the limit.
inline constexpr const char* cpu_MonitorTooLarge = "\r*** Range too large\x07";

// All of the state above to its start values.
void cpu_MonitorResetState();
// P1 := -1, digit count 0, both modes off.
void cpu_MonitorCommandReset();
// One hex digit (value 0-15) into P1.
void cpu_MonitorNumberEntry(int64_t digit);

struct cpu_MonitorValue {
  int64_t Value = 0;
  bool Error = false;
};
cpu_MonitorValue cpu_MonitorCompute(int64_t a, int64_t op, int64_t b);

// One dump line: address, bytes, the character column. cpuType <= 5: the
// 65 family (6 digits, unreadable as 00); else the 68QZ64 (10 digits, "PV"
// for a refused access, "--" for another failed read).
Text cpu_MonitorDumpLine(int64_t address, int64_t count, int64_t width, int64_t cpuType);
// The dump of start..end, lines of up to 16 bytes split at 16-byte
// boundaries, joined by CR; empty when end < start. It stops once it holds
// cpu_MonitorAnswerLimit bytes; then *next (when given) is the first
// address not shown, else -1.
Text cpu_MonitorDump(int64_t start, int64_t end, int64_t cpuType, int64_t* next = nullptr);

// Stores the typed digits of value (digitCount of them, leading zeros kept)
// as bytes at cpu_Monitor_SetAdr, advancing it AND mask; a refused write
// sounds the bell when beep is set.
void cpu_MonitorStoreDigits(int64_t value, int64_t digitCount, int64_t mask, bool beep);

// The command routines of the 68QZ64 monitor's keys.
void cpu_MonitorCalc();          // % & * + - / ^ |
void cpu_Monitor_20();           // CR, blank
void cpu_Monitor_46();           // .
void cpu_Monitor_3A();           // :
void cpu_Monitor_3C();           // <
void cpu_Monitor_13();           // Ctrl-S: search
void cpu_Monitor_4D();           // M: move
void cpu_Monitor_56();           // V: verify
void cpu_MonitorIllegalChar();   // any character without a command

// The file commands (dialogs over the default window) and the memory map.
void cpu_Monitor_52(int64_t cpuType);                              // R
void cpu_Monitor_17(int64_t cpuType);                              // Ctrl-W
void cpu_Monitor_57(const std::string& cpuName, int64_t cpuType);  // W
std::string cpu_MonitorMemoryMap(const std::string& prefix);

// Helpers the file commands of both monitors share.
// A file name's bytes for an answer: characters above 255 as 127.
std::string cpu_MonitorFileNameBytes(const std::string& name);
// A typed save name: a final ".bin" (any case) removed; then, unless empty,
// ".bin" appended (keepObj: a final ".obj", any case, is kept instead).
std::string cpu_MonitorBinaryName(const std::string& path, bool keepObj);
// The dialogs framed over the default window, in the file system's folder.
std::string cpu_MonitorOpenDialog(const std::string& title, const std::string& filter, int64_t listRows);
std::string cpu_MonitorSaveDialog(const std::string& title, int64_t rows);

}  // namespace tav
