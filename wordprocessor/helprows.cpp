// The help texts of the six menu states and their printing.
#include "wordprocessor/helprows.h"

#include <array>
#include <utility>

#include "screen/dialogs.h"
#include "screen/output.h"
#include "tools/strings.h"
#include "wordprocessor/display.h"
#include "wordprocessor/state.h"

namespace tav {

namespace {

// Rows 2 to 8, each as (wide, narrow).
using HelpRows = std::array<std::pair<std::string, std::string>, 7>;

// TavoliaHelpMain
const HelpRows kMain = {{
    {"^Q = Ablage             ^O = Auswahl            ^Z = Suchen            ^P = Drucken/Lineal      ^Ö = Macro              ",
     "^Q = Ablage    ^O = Auswahl    ^Z = Suchen    ^P = Drucken/Lineal    ^Ö = Macro "},
    {" Hauptmenü:                                                     Esc = Hilfstexte & Statuszeilen ausblenden & einblenden ",
     " Hauptmenü:             Esc = Hilfstexte & Statuszeilen ausblenden & einblenden "},
    {"^V = Einfügen           ^L = Kopieren           ^^ = Sonderzeichen     ^_ = Einfügemodus (   )  ^N = Weitersuchen       ",
     "^V = Einfügen   ^L = Kopieren   ^^ = Sonderzn. ^_ = Einf. (   ) ^N = Weitersuch."},
    {"^I = Tabulator          ^H = Zeichen links      ^K = Zeile oben        ^A = Zeilenafang         ^R = Seite nach oben    ",
     "^I = Tabulator  ^H = Zn. links  ^K = Zl. oben  ^A = Zeilenafang ^R = Seite oben "},
    {"^T = Tab löschen       Del = Links löschen      ^W = Oben scrollen     ^F = Zeilenende          ^C = Seite nach unten   ",
     "^T = Tab lösch. Del= Li. lösch. ^W = Scrollen  ^F = Zeilenende  ^C = Seite unten"},
    {"^M = Zeile einfügen     ^U = Zeichen rechts     ^J = Zeile unten       ^B = Textanfang          ^S = Wort links         ",
     "^M = Zl. einf.  ^U = Zn. rechts ^J = Zl. unten ^B = Textanfang  ^S = Wort links "},
    {"^X = Zeile löschen      ^G = Rechts löschen     ^Y = Unten scrollen    ^E = Textende            ^D = Wort rechts        ",
     "^X = Zl. lösch. ^G = Re. lösch. ^Y = Scrollen  ^E = Textende    ^D = Wort rechts"},
}};
// TavoliaHelpAblage
const HelpRows kAblage = {{
    {" ",
     "Pfad = "},
    {" Ablage Menü:                 Ü = Über Tavolia              ? = Hilfe anzeigen                          Esc = Hauptmenü ",
     " Ablage Menü:       Ü = Über Tavolia    ? = Hilfe anzeigen      Esc = Hauptmenü "},
    {"N = Neues Dokument            O = Dokument öffnen           S = Dokument sichern          U = Als Text sichern unter    ",
     "N = Neues Dokument  O = Dokument öffnen S = Dokum. sichern  U = Text sich. unter"},
    {"H = Text anhängen             I = Text einfügen             P = Prefix setzen             W = Als Tavo sichern unter    ",
     "H = Text anhängen   I = Text einfügen   P = Prefix setzen   W = Tavo sich. unter"},
    {"K = Windows-Text öffnen       X = Datei löschen           -/+ = Datei ent-/schützen       D = Datei umbenennen          ",
     "K = Win-Text öffnen X = Datei löschen  -/+= Ent-/schützen   D = Datei Umbenennen"},
    {"Q = Tavolia beenden           T = Textbreite:               R = Rand-Anzeige (   )        Y = Zeilenende-Anzeige (   )  ",
     "Q = Tavolia beenden T = Textbreite:     R = Rand-Anz. (   ) Y = CR-Anzeige (   )"},
    {"4 = 4D -> Swift konvertieren  A = Pelzar Assembler          B = Corvanic Compiler         C = Catalog zeigen            ",
     "4 = 4D -> Swift     A = Assembler       B = Basic Compiler  C = Catalog zeigen  "},
}};
// TavoliaHelpAuswahl
const HelpRows kAuswahl = {{
    {"Auswahl = ",
     "Auswahl = "},
    {" Auswahl Menü:                                              ? = Hilfe anzeigen                          Esc = Hauptmenü ",
     " Auswahl Menü:                          ? = Hilfe anzeigen      Esc = Hauptmenü "},
    {"A = Auswahlanfang             E = Auswahlende               T = Alles auswählen           O = Nichts auswählen          ",
     "A = Auswahlanfang   E = Auswahlende     T = Alles auswählen O = Nichts auswählen"},
    {"C = Kopieren                  X = Ausschneiden              V = Einsetzen                 B = Löschen                   ",
     "C = Kopieren        X = Ausschneiden    V = Einsetzen       B = Löschen         "},
    {"L = Linksbündig               Z = Zentriert                 R = Rechtsbündig              N = Normal                    ",
     "L = Linksbündig     Z = Zentriert       R = Rechtsbündig    N = Normal          "},
    {"K = Kleinbuchstaben           G = Großbuchstaben            M = Erster Buchstabe groß     S = Alles kopieren            ",
     "K = Kleinbuchstaben G = Großbuchstaben  M = Erster B. groß  S = Alles kopieren  "},
    {"* = Einfügemodus (   )        # = Sonderzeichen             W = Ablage löschen                                          ",
     "* = Einfügen (   )  # = Sonderzeichen   W = Ablage löschen                      "},
}};
// TavoliaHelpSuchen
const HelpRows kSuchen = {{
    {"Marker: ",
     "Marker: "},
    {" Suchen Menü:                                               ? = Hilfe anzeigen                          Esc = Hauptmenü ",
     " Suchen Menü:                           ? = Hilfe anzeigen      Esc = Hauptmenü "},
    {"F = Suchen: ",
     "F = Suchen: "},
    {"C = Ändern: ",
     "C = Ändern: "},
    {"S = Suchen                    E = Ändern                    A = Alles ändern              Ä = Ändern & Suchen ",
     "S = Suchen          E = Ändern          A = Alles ändern    Ä = Ändern & Suchen "},
    {"G = Groß/Klein (   )          U = Seitenumbruch (   )       M = Marker setzen            0-9= Marker anzeigen ",
     "G = Gr./Klein (   ) U = Umbruch (   )   M = Marker setzen  0-9= Marker anzeigen "},
    {"Z = Zeile anzeigen            P = Spalte anzeigen           # = Seite anzeigen            T = Tabs umwandeln  ",
     "Z = Zeile anzeigen  P = Spalte anzeigen # = Seite anzeigen  T = Tabs umwandeln  "},
}};
// TavoliaHelpDrucken
const HelpRows kDrucken = {{
    {"Druckbereich: ",
     "Druckbereich: "},
    {" Drucken & Lineal Menü                                      ? = Hilfe anzeigen                          Esc = Hauptmenü ",
     " Drucken & Lineal Menü                  ? = Hilfe anzeigen      Esc = Hauptmenü "},
    {"X = Lineal (   )              + = Tab setzen                - = Tab löschen               * = Default Tabs    ",
     "X = Lineal (   )    + = Tab setzen      - = Tab löschen     * = Default Tabs    "},
    {" ",
     std::string(80, ' ')},
    {"F = Line-Feed (   )           C = Ctrl-Zn. (   )            R = Papier (      )           D = Druckerwahl ( ) ",
     "F = Line-Feed (   ) C = Ctrl-Zn. (   )  R = Papier (      ) D = Druckerwahl ( ) "},
    {"Z = Z./Blatt:                 L = Rand links:               T = Rand oben:                B = Breite:         ",
     "Z = Z./Blatt:       L = Rand links:     T = Rand oben:      B = Breite:         "},
    {"P = Drucken                   A = Druckanfang               E = Druckende                                     ",
     "P = Drucken         A = Druckanfang     E = Druckende                           "},
}};
// TavoliaHelpMacro
const HelpRows kMacro = {{
    {"^^ = Sonderzeichen mit nachfolgendem dreistelligen Character-Code (000 - 255) eingeben                                  ",
     "^^ = Sonderzeichen mit nachfolgendem 3-stelligen Char-Code (000 - 255) eingeben "},
    {" Macro Menü                                                  ? = Hilfe anzeigen                         Esc = Hauptmenü ",
     " Macro Menü                             ? = Hilfe anzeigen      Esc = Hauptmenü "},
    {"^K = Zeile oben               ^W = Oben scrollen            ^R = Seite oben               ^B = Macro-Anfang             ",
     "^K = Zeile oben    ^W = Oben scrollen  ^R = Seite oben     ^B = Macro-Anfang    "},
    {"^J = Zeile unten              ^Y = Unten scrollen           ^C = Seite unten              ^E = Macro-Ende               ",
     "^J = Zeile unten   ^Y = Unten scrollen ^C = Seite unten    ^E = Macro-Ende      "},
    {std::string(120, ' '),
     std::string(80, ' ')},
    {"^L = Macros laden             ^S = Macros sichern           ^I = Macros importieren       ^U = Macros sichern unter     ",
     "^L = Macros laden  ^S = Macros sichern ^I = Importieren    ^U = Sichern unter   "},
    {"^M = Macro Bearbeiten        Del = Macro löschen            ^X = Alle Macros löschen                                    ",
     "^M = Bearbeiten   Del = Macro löschen  ^X = Alle löschen                        "},
}};

// Fills window rows 2 to 8 from one menu's table, one TavoliaHelpLine call per entry.
// TavoliaHeaderRows is not consulted here, so the caller must check it first, as cycleHeader does
// with its test for 9. With only 2 header rows the text begins at row 3, and the help would be
// printed over it.
void printHelp(const HelpRows& rows) {
  // Only the title entry sets a style of its own, so without this the first row would take on
  // whatever style earlier output left behind.
  TavoliaNormalStyle();
  t_CursorHome(0);
  // Row 1 stays untouched: rows[0] goes to row 2 and rows[i] to row i + 2, which puts the title,
  // rows[1], in row 3.
  t_Cr(0);
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i == 1) {
      // Colour is added in the wide form only; the narrow title is marked by inverse alone.
      if (t_WideMode) t_Color(0, 5);
      t_Inverse(0);
    }
    // The form follows t_WideMode, but the cut inside TavoliaHelpLine follows
    // TavoliaScreenColumns. A row fills the screen exactly only when the two agree: an
    // 80-character narrow row on 120 columns would leave columns 81 to 120 blank.
    TavoliaHelpLine(t_WideMode ? rows[i].first : rows[i].second);
    // The reset waits until the title row is complete, including its clearing and line advance.
    // Without it the five key rows below would be printed inverse too.
    if (i == 1) TavoliaNormalStyle();
  }
}

}  // namespace

// Needs the cursor in column 1 and a text of at least one character. An empty text leaves the
// column at 1, which looks the same as a full row, so nothing would be cleared, the cursor would
// not advance and the next row would land on this one. Blank table entries therefore need at least
// one space.
void TavoliaHelpLine(const std::string& text) {
  // The cut keeps a long text from running on into the next row: 120 characters on a 100-column
  // screen print only their first 100.
  t_Print(0, left(text, TavoliaScreenColumns));
  // A text as wide as the screen has already carried the cursor to column 1 of the next row, and
  // another t_Cr would skip a row. So 80 characters on 80 columns need nothing more, while
  // "Marker: " with its 8 characters stops at column 9 and takes both calls.
  if (t_Hpos(0) != 1) {
    // The rest of the row may still show a longer row of the menu printed before, so it is cleared
    // before the cursor leaves.
    t_ClearEndOfLine(0);
    t_Cr(0);
  }
}

// The "(   )" of the insert mode is printed blank, which wipes any mark shown there.
// TavoliaEditKey therefore calls TavoliaStatusLine after this when it switches the mode.
void TavoliaHelpMain() { printHelp(kMain); }
// The first entry depends on the form: a single space when wide, the label "Pfad = " when narrow.
// Both are shorter than the screen, so the rest of row 2 is cleared either way.
void TavoliaHelpAblage() { printHelp(kAblage); }
// The label "Auswahl = " ends at column 10 and row 2 is cleared from column 11 on, so a value
// shown behind it must be written again after each print.
void TavoliaHelpAuswahl() { printHelp(kAuswahl); }
// Three entries stop right after their label, in rows 2, 4 and 5. Printing this menu thus also
// erases the marker, search and replacement values shown there.
void TavoliaHelpSuchen() { printHelp(kSuchen); }
// Row 5 comes out blank by two routes: the wide form's single space is completed by the clear and
// t_Cr, while the narrow form's 80 spaces fill an 80-column row and wrap by themselves.
void TavoliaHelpDrucken() { printHelp(kDrucken); }
// Row 6 is blank through spaces of the full width, 120 or 80, so on a screen of that width it
// needs no clearing.
void TavoliaHelpMacro() { printHelp(kMacro); }

}  // namespace tav
