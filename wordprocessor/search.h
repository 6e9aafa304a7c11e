// Searching forwards from the cursor for TavoliaSearchText and replacing
// matches with TavoliaReplaceText. A match lies inside one paragraph and
// may run over its row ends (rows are cut by bytes, in the middle of
// words); it begins and ends between characters. A search starts one byte
// after the cursor, so a match at the cursor itself is passed over; after
// a replacement ("Ändern & Suchen", "Alles ändern") the search begins right
// behind the replacement, so a match there is found too. While
// TavoliaIgnoreCase is on both sides are compared in small letters. A
// replacement happens only while the cursor stands exactly on the last
// match found (TavoliaFoundLine, TavoliaFoundColumn), its first byte, and
// the search text still stands there as a match: an edit since the search
// may have changed it.
//
//   TavoliaSearchText = Text("Tisch");
//   TavoliaReplaceText = Text("Stuhl");
//   TavoliaReplaceAll();   // every match from the cursor to the document's end
#pragma once

namespace tav {

// Moves the cursor to the next match (with redraw); false when there is none.
bool TavoliaFind();
// ^N: TavoliaFind, with a message when nothing is found.
void TavoliaFindNext();
// Replaces the match under the cursor; the cursor goes behind the
// replacement. False, with nothing changed, when the cursor is not on it
// or the search text no longer stands there.
bool TavoliaReplaceFound();
// "E": TavoliaReplaceFound with redraw. When nothing is replaced, a
// message: "Text nicht gefunden." (and the found position cleared) when
// the cursor is on the found position but the text no longer stands there,
// else "Cursor nicht auf Suchposition".
void TavoliaReplaceAtCursor();
// "Ändern & Suchen": the match under the cursor replaced, then the next
// match found from right behind the replacement; when the cursor is not on
// a match that still stands, a search as TavoliaFind. False when no match
// is found.
bool TavoliaReplaceAndFind();
// The menu's "Ä": TavoliaReplaceAndFind, with the text drawn again after
// a replacement (before any message) and a message when nothing is found.
void TavoliaReplaceAndFindNext();
// Replaces every match from the cursor to the end of the document. The
// search goes on right behind each replacement, never inside it.
void TavoliaReplaceAll();
// Every tab character after the cursor becomes blanks up to the next tab stop.
void TavoliaConvertTabs();

}  // namespace tav
