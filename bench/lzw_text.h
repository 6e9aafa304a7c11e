// German-like text that LZW packing is measured on, the same on every run and
// in every program that makes it: the benchmark and the whole-process driver
// (bench/tools/lzw_pack_main.cpp) pack the same bytes that `compress` is
// timed on. Words are drawn from the list below with falling frequency (the
// first ones are the commonest, as in real prose), nouns are capitalised and
// joined into compounds now and then, adjectives take their endings, and
// sentences, numbers, commas and lines of about 70 characters come in
// between, so the text repeats the way a letter or a report does: short
// words very often, long ones rarely.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tav {

namespace lzwtext {

// Function words, verbs and adverbs, commonest first.
inline const std::vector<const char*>& smallwords() {
  static const std::vector<const char*> words = {
      "der", "die", "und", "in", "den", "von", "zu", "das", "mit", "sich", "des", "auf", "für", "ist", "im",
      "dem", "nicht", "ein", "eine", "als", "auch", "es", "an", "werden", "aus", "er", "hat", "dass", "sie",
      "nach", "wird", "bei", "einer", "um", "am", "sind", "noch", "wie", "einem", "über", "einen", "so", "zum",
      "war", "haben", "nur", "oder", "aber", "vor", "zur", "bis", "mehr", "durch", "man", "sein", "wurde",
      "sei", "hatte", "kann", "gegen", "vom", "können", "schon", "wenn", "habe", "seine", "ihre", "dann",
      "unter", "wir", "soll", "ich", "eines", "jetzt", "zwischen", "immer", "seit", "wieder", "also", "sehr",
      "ohne", "worden", "waren", "da", "ihr", "muss", "wo", "alle", "doch", "diese", "hier", "dieser",
      "zwei", "kein", "keine", "sowie", "etwa", "ganz", "weil", "damit", "weiter", "gibt", "sagte", "will",
      "heute", "gestern", "morgen", "bereits", "während", "denn", "machen", "gehen", "kommen", "sehen",
      "stehen", "finden", "bleiben", "liegen", "geben", "halten", "nehmen", "bringen", "fahren", "schreiben",
      "lesen", "sprechen", "arbeiten", "wissen", "glauben", "zeigen", "führen", "spielen", "leben", "folgen",
      "kaufen", "zahlen", "öffnen", "schließen", "beginnen", "erklären", "erreichen", "entwickeln", "bieten",
      "gewinnen", "verlieren", "ändern", "prüfen", "drucken", "speichern", "laden", "wählen", "löschen",
      "jedoch", "trotzdem", "deshalb", "außerdem", "natürlich", "vielleicht", "wirklich", "besonders",
      "ziemlich", "möglichst", "zunächst", "schließlich", "plötzlich", "gemeinsam", "allerdings", "übrigens",
  };
  return words;
}

// Nouns, commonest first; they also make compounds.
inline const std::vector<const char*>& nouns() {
  static const std::vector<const char*> words = {
      "Jahr", "Zeit", "Mensch", "Tag", "Stadt", "Land", "Frau", "Mann", "Kind", "Haus", "Arbeit", "Welt",
      "Leben", "Hand", "Teil", "Woche", "Frage", "Bahn", "Zug", "Weg", "Schule", "Straße", "Firma", "Geld",
      "Brief", "Buch", "Seite", "Zeile", "Wort", "Text", "Bild", "Fenster", "Tür", "Wasser", "Stunde",
      "Minute", "Abend", "Morgen", "Nacht", "Ende", "Anfang", "Recht", "Grund", "Beispiel", "Ergebnis",
      "Bericht", "Programm", "Rechner", "Drucker", "Datei", "Speicher", "Tastatur", "Bildschirm", "Fehler",
      "Antwort", "Regierung", "Gemeinde", "Kirche", "Markt", "Preis", "Ware", "Kunde", "Händler", "Vertrag",
      "Rechnung", "Kasse", "Wagen", "Fahrt", "Reise", "Bahnhof", "Gleis", "Brücke", "Fluss", "Berg", "Wald",
      "Feld", "Garten", "Küche", "Zimmer", "Tisch", "Stuhl", "Schrank", "Schlüssel", "Licht", "Wärme",
      "Wetter", "Regen", "Schnee", "Sonne", "Wind", "Winter", "Sommer", "Frühling", "Herbst", "Monat",
      "Verein", "Versammlung", "Vorstand", "Mitglied", "Beitrag", "Sitzung", "Protokoll", "Entscheidung",
      "Entwicklung", "Verwaltung", "Gesellschaft", "Wirtschaft", "Versicherung", "Genehmigung", "Anschrift",
      "Unterschrift", "Bestellung", "Lieferung", "Verpackung", "Erfahrung", "Ausbildung", "Prüfung",
      "Zeitung", "Nachricht", "Meinung", "Richtung", "Bewegung", "Ordnung", "Leistung", "Bedeutung",
      "Mannschaft", "Freundschaft", "Landschaft", "Wissenschaft", "Krankenhaus", "Rathaus", "Schiff",
      "Hafen", "Insel", "Ufer", "Dorf", "Bauer", "Handwerk", "Werkstatt", "Maschine", "Motor", "Strom",
  };
  return words;
}

// Adjective stems, which take an ending.
inline const std::vector<const char*>& adjectives() {
  static const std::vector<const char*> words = {
      "neu", "groß", "klein", "alt", "gut", "lang", "hoch", "jung", "weit", "schön", "stark", "schnell",
      "leicht", "schwer", "früh", "spät", "warm", "kalt", "ganz", "letzt", "nächst", "eigen", "einzeln",
      "deutsch", "öffentlich", "wichtig", "möglich", "richtig", "einfach", "sicher", "wirtschaftlich",
      "schwierig", "freundlich", "ruhig", "breit", "frei", "voll", "leer", "hell", "dunkel", "grün", "rot",
  };
  return words;
}

// Draws ranks 0 .. n-1 with weights 1 / (rank + 1).
class Zipf {
 public:
  explicit Zipf(std::size_t n) : cumulative_(n) {
    double sum = 0;
    for (std::size_t k = 0; k < n; ++k) cumulative_[k] = sum += 1.0 / static_cast<double>(k + 1);
  }
  std::size_t operator()(std::mt19937_64& random) const {
    const double u = static_cast<double>(random() >> 11) * 0x1p-53 * cumulative_.back();
    return static_cast<std::size_t>(std::upper_bound(cumulative_.begin(), cumulative_.end(), u) - cumulative_.begin());
  }

 private:
  std::vector<double> cumulative_;
};

// A noun's first letter in lower case, for the second part of a compound:
// the list's capitals are plain ASCII.
inline std::string lowered(const char* noun) {
  std::string s = noun;
  s[0] = static_cast<char>(s[0] - 'A' + 'a');
  return s;
}

}  // namespace lzwtext

inline std::string lzwBenchGermanText(int64_t size) {
  using namespace lzwtext;
  std::mt19937_64 random(0x7E47 + static_cast<uint64_t>(size));
  const Zipf pickword(smallwords().size());
  const Zipf picknoun(nouns().size());
  const Zipf pickadjective(adjectives().size());
  static const char* const endings[] = {"e", "en", "er", "es", "em", ""};
  const auto total = static_cast<std::size_t>(std::max<int64_t>(size, 0));
  std::string text;
  text.reserve(total + 128);
  std::size_t linestart = 0;
  bool sentencestart = true;
  auto put = [&](std::string word) {
    if (sentencestart && word[0] >= 'a' && word[0] <= 'z') word[0] = static_cast<char>(word[0] - 'a' + 'A');
    sentencestart = false;
    if (text.size() > linestart) {
      if (text.size() - linestart + 1 + word.size() > 70) {
        text += '\n';
        linestart = text.size();
      } else {
        text += ' ';
      }
    }
    text += word;
  };
  while (text.size() < total) {
    const std::size_t words = 4 + random() % 14;
    for (std::size_t k = 0; k < words; ++k) {
      const unsigned kind = random() % 10;
      std::string word;
      if (kind < 5) {
        word = smallwords()[pickword(random)];
      } else if (kind < 8) {
        word = nouns()[picknoun(random)];
        if (random() % 5 == 0) word += lowered(nouns()[picknoun(random)]);
        if (random() % 6 == 0) word += random() % 2 ? "s" : "en";
      } else if (kind < 9) {
        word = std::string(adjectives()[pickadjective(random)]) + endings[random() % 6];
      } else if (random() % 3 == 0) {
        word = std::to_string(random() % (random() % 4 == 0 ? 2100 : 100));
      } else {
        word = smallwords()[pickword(random)];
      }
      if (k + 1 < words && random() % 9 == 0) word += ',';
      put(word);
    }
    text += "..?!"[random() % 4 == 3 ? 2 + random() % 2 : 0];
    sentencestart = true;
    if (random() % 8 == 0) {
      text += "\n\n";
      linestart = text.size();
    }
  }
  text.resize(total);
  return text;
}

}  // namespace tav
