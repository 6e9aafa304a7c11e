// The line input editor: one line of text typed and edited inside an
// emulated window 0-7, a prompt followed by a field along the cursor's row.
// The field's state lives in the window record's Input fields. A caller either
// lets t_InputForm wait for keys until Return or Esc, or sets the field up
// with noWait and feeds keys itself, one at a time, to t_InputEdit.
//
// Modes (InputMode): 0 any character, 1 also control codes through the
// decimal code entry, 2 an integer with a leading sign, 3 a decimal number
// with comma and exponent ("1,5e-3"), 4 a range of two numbers ("3-7").
// The field holds a text as the word processor's document holds it: each
// character with a code its code (charactercode: the font's character, 164
// the euro sign, 229 ⁷), every other character (å, ∂, and a file name's ¤)
// an ESC hhhh GS escape (two for one above U+FFFF). A character typed, pasted or handed in goes in that way, and an
// escape is edited as one character: the cursor steps over it, Backspace and
// Delete take it whole. t_InputUnescapeText gives the field's characters
// back (file names, the clipboard); Ctrl-L copies the field so, Ctrl-V pastes
// the clipboard's first line straight into the field.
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
// Return or Esc; returns the field's value as t_InputValue gives it (with
// the message "Eingabe zu lang"), empty after Esc or on failure. With
// noWait: the field's text.
std::string t_InputForm(uint8_t window, const std::string& prompt, const std::string& initial,
                        bool noWait, int64_t inputMode, int64_t maxCharacters);

// One editing step for one key code.
void t_InputEdit(uint8_t window, int64_t code);

// Puts one character (its Unicode value, as t_KeyTypedCode gives it) in at
// the edit cursor when mode, length and width allow: its code, or its
// escape when it has none (only the text modes 0 and 1 take one).
void t_InputInsert(uint8_t window, int64_t code);

// The first maxCharacters characters of a field text, less an escape that
// would be cut apart.
std::string t_InputLeft(const std::string& text, int64_t maxCharacters);

// A preset longer than its field. The field shows it cut (t_InputLeft);
// until the field is edited its text stands for the whole preset, so that
// Return on it gives back the value as it was handed in, never the piece.
// Once the field is empty (Esc, deleting, Ctrl-X) the preset is forgotten
// and what is typed is a new value. An edited piece of a cut preset would
// be another value: it is refused. t_InputForm presets the field with its
// initial text; t_InputPresetWhole makes the field's text as it now stands
// the preset for `whole` (in the caller's form; `cut` when the text is only
// a piece of it).
void t_InputPresetWhole(uint8_t window, const std::string& whole, bool cut);

// The field's value once it is finished: the whole preset while the field
// holds its preset unedited (`*whole` set, when given); else the field's
// text, unless that is an edited piece of a cut preset: then a message box
// (`title`, `line`) says so and waits for a key, and "" comes back, as
// after Esc.
std::string t_InputValue(uint8_t window, const std::string& title, const std::string& line,
                         bool* whole = nullptr);

// The field set up last holds a file name: a ¤ pasted there stays ¤ (its
// escape), where the other fields, which hold a text, take it as 164, the
// euro sign, as a document does.
void t_InputHoldsName(uint8_t window);

std::string t_InputGetString(uint8_t window);
// Sets the text; nothing is redrawn and the cursor position is kept.
void t_InputSetString(uint8_t window, const std::string& text);
int64_t t_InputGetMaxCharacters(uint8_t window);

// Field text -> text: each code the character it stands for
// (codecharacter), ESC hhhh GS escapes their characters.
std::string t_InputUnescapeText(const std::string& text);
// Text -> field text: each character its code (charactercode), every
// character without one, and U+00A4 itself (a name's ¤ stays ¤), an
// escape; LF becomes CR.
std::string t_InputEscapeText(const std::string& text);

// Appends one key event per character, as if typed (macros).
void t_KeyEventPostString(const std::string& text);

}  // namespace tav
