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
// - A typed number holds at most 16 hex digits (64 bits). "No number" is
//   an empty parameter, so every 64-bit value can be typed. A longer group
//   is only taken as data: stored, its digit pairs go to memory as typed;
//   as an address, operand or anything else it is refused with
//   cpu_MonitorNumberTooLong and the rest of the line is dropped.
// - The calculator wraps modulo 2^64; nothing else a typed line holds fails.
//
//   cpu_MonitorNumberEntry(1); cpu_MonitorNumberEntry(0);  // P1 = $10
//   cpu_MonitorChar = '+'; cpu_MonitorCalc(); cpu_MonitorNumberEntry(2);
//   cpu_Monitor_20();                                      // appends "=12"
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tools/text.h"
#include "vm/programfiles.h"

namespace tav {

inline std::optional<int64_t> cpu_MonitorParam1;  // the number being typed; empty = none
inline std::optional<int64_t> cpu_MonitorParam2;  // range start or running value; empty = none
inline std::optional<int64_t> cpu_MonitorParam3;  // move/verify destination, search byte; empty = none
inline int64_t cpu_MonitorDumpAdr = 0;        // next address a dump or listing shows
inline int64_t cpu_Monitor_SetAdr = 0;        // store address of typed bytes and of the line assemblers
inline int64_t cpu_MonitorOperator = 0;       // pending calculator operator; 0 = none
inline bool cpu_MonitorCalcMode = false;      // an operator was typed
inline bool cpu_MonitorStoreMode = false;     // ":" was typed
inline std::string cpu_MonitorDigits;         // hex digits typed since the last command, as typed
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
// The most digits a number holds (64 bits).
inline constexpr std::size_t cpu_MonitorNumberDigits = 16;
// The answer to a longer number used as anything but data.
inline constexpr const char* cpu_MonitorNumberTooLong = "\r*** Number with more than 16 digits\x07";

// All of the state above to its start values.
void cpu_MonitorResetState();
// P1 := none, no digits, both modes off.
void cpu_MonitorCommandReset();
// One hex digit (value 0-15) into P1 and the typed digits.
void cpu_MonitorNumberEntry(int64_t digit);
// Whether typed digits are refused before a key: more than 16 of them,
// unless the key stores them as data (stores). A refusal appends
// cpu_MonitorNumberTooLong; the caller drops the rest of the line.
bool cpu_MonitorRefuseNumber(const std::string& digits, bool stores);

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
// address not shown, else empty.
Text cpu_MonitorDump(int64_t start, int64_t end, int64_t cpuType, std::optional<int64_t>* next = nullptr);

// Stores typed hex digits (any number of them) as bytes at
// cpu_Monitor_SetAdr, advancing it AND mask; a refused write sounds the
// bell when beep is set. Without their leading zeros the digits are padded
// to an even count, then to the count typed: ABCDE stores 0A BC DE, 0012
// stores 00 12, and 0A1 stores 0A 01 (a last single digit alone).
void cpu_MonitorStoreDigits(const std::string& digits, int64_t mask, bool beep);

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
// After R's "Read start.end: name" line: when the load kept less than the
// file held (a byte the memory refused stopped it), the line that says
// from where on the bytes were dropped; else nothing.
std::string cpu_MonitorNotStoredLine(const cpu_LoadedBinary& r);
// A typed save name: a final ".bin" (any case) removed; then, unless empty,
// ".bin" appended (keepObj: a final ".obj", any case, is kept instead).
std::string cpu_MonitorBinaryName(const std::string& path, bool keepObj);
// The dialogs framed over the default window, in the file system's folder.
std::string cpu_MonitorOpenDialog(const std::string& title, const std::string& filter, int64_t listRows);
std::string cpu_MonitorSaveDialog(const std::string& title, int64_t rows);

}  // namespace tav
