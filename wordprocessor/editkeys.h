// The keys of the editing state (menu state 0, "Hauptmenü"): typing,
// deleting, the keys that open the menus, copy and paste, the insert mode,
// the header cycle (Esc) and a character by its code (^^).
//
//   int64_t pass = TavoliaEditKey(key);   // 0: used up; else for TavoliaControlKey
#pragma once

#include <cstdint>

namespace tav {

// Handles one key; returns 0 when it is used up, otherwise a code for the
// cursor keys (which ignore the menu keys' results and typed codes).
int64_t TavoliaEditKey(int64_t key);

// Up to three digit keys read as one decimal number, 0-999: -1 when the
// first key is no digit; a later key that is no digit ends the number and is
// used up.
int64_t TavoliaDecimalKeys();

// ^^: up to three decimal digits read as keys give one byte to type; a first
// key that is no digit types nothing, a later one ends the number and is
// used up; a number above 255 types nothing.
void TavoliaCharacterByCode();

}  // namespace tav
