// The line input editor: one line of text typed and edited inside an
// emulated window 0-7, a prompt followed by a field along the cursor's row.
// The field's state lives in the window record's Input fields. A caller either
// lets t_InputForm wait for keys until Return or Esc, or sets the field up
// with noWait and feeds keys itself, one at a time, to t_InputEdit.
//
// Modes (InputMode): 0 any character, 1 also control codes through the
// decimal code entry, 2 an integer with a leading sign, 3 a decimal number
// with comma and exponent ("1,5e-3"), 4 a range of two numbers ("3-7").
// Characters above U+00FF travel in the field as ESC hhhh GS escapes; Ctrl-L
// copies the field with them decoded, Ctrl-V pastes the clipboard's first line
// with them encoded, straight into the field.
//
//   std::string name = t_InputForm(0, "Name: ", "", false, 0, 40);
//   // or, driving the field itself:
//   t_InputForm(0, "Zahl: ", "", true, 3, 12);
//   do { t_InputEdit(0, 31); c = asc(t_GetKey(0)); t_InputEdit(0, c); } while (c != 13 && c != 27);
#pragma once

#include <cstdint>
#include <string>

namespace tav {

// Sets the field up after the prompt and, unless noWait, edits it until
// Return or Esc; returns the field's text (empty after Esc or on failure).
std::string t_InputForm(uint8_t window, const std::string& prompt, const std::string& initial,
                        bool noWait, int64_t inputMode, int64_t maxCharacters);

// One editing step for one key code.
void t_InputEdit(uint8_t window, int64_t code);

// Puts one character in at the edit cursor when mode, length and width allow.
void t_InputInsert(uint8_t window, int64_t code);

std::string t_InputGetString(uint8_t window);
// Sets the text; nothing is redrawn and the cursor position is kept.
void t_InputSetString(uint8_t window, const std::string& text);
int64_t t_InputGetMaxCharacters(uint8_t window);

// Field text -> clipboard text: ESC hhhh GS escapes become their characters.
std::string t_InputUnescapeText(const std::string& text);
// Clipboard text -> field text: characters above U+00FF become escapes, LF becomes CR.
std::string t_InputEscapeText(const std::string& text);

// Appends one key event per character, as if typed (macros).
void t_KeyEventPostString(const std::string& text);

}  // namespace tav
