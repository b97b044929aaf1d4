/*
 * Finds an interface text by its number in a constant table and converts it to a QString. The
 * table is sorted by id, which lets LoadText use a binary search, and its bytes stay in
 * Windows-1252 until a lookup decodes them. Nothing is cached, so each call converts again.
 */
#include "shell/texts.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "ui/cp1252_text.h"

namespace shell {
namespace {

// The view points into a string literal, which lives for the whole run, so an entry owns nothing.
struct TextEntry {
  int id;
  std::string_view bytes;  // Windows-1252
};

// Sorted by id. 2030 has no text.
constexpr TextEntry kStringTable[] = {
    {2001, "Menu Principale"},
    {2002, "Database Recensioni"},
    {2003, "Database Demo"},
    {2004, "Database Patch"},
    {2005, "Database Software House"},
    {2006, "Info"},
    {2007, "Uscita"},
    {2008, "Ricerca Avanzata"},
    {2009, "Chiudi"},
    {2010, "Digita una stringa:"},
    {2011, "Cerca"},
    {2012, "Cerca Ancora"},
    {2013, "Nessun record trovato"},
    {2014, "Nessun altro record trovato"},
    {2015, "Categoria"},
    {2016, "Comando di installazione"},
    {2017, "Editore"},
    {2018, "Numero supporto tecnico"},
    {2019, "Numero Rivista"},
    {2020, "Sistema Operativo"},
    {2021, "Ricerca Demo"},
    {2022, "Software House"},
    {2023, "Indirizzo"},
    {2024, "Ordini telefonici"},
    {2025, "Contatto"},
    {2026, "Web Site"},
    {2027, "e-mail"},
    {2028, "Note"},
    {2029, "Ricerca Software House"},
    {2031, "Patch del gioco"},
    {2032, "Nome file"},
    {2033, "Ricerca patch"},
    {2034, "Titolo"},
    {2035, "Pro"},
    {2036, "Contro"},
    {2037, "Giudizio"},
    {2038, "Punteggio"},
    {2039, "Ricerca Recensioni"},
};

// LoadText's binary search depends on this order; an entry out of place stops the build.
static_assert(std::is_sorted(std::begin(kStringTable), std::end(kStringTable),
                             [](const TextEntry& a, const TextEntry& b) { return a.id < b.id; }));

// The longest text a lookup reads.
constexpr std::size_t kMaxTextLength = 1023;

}  // namespace

QString LoadText(int id) {
  const auto entry = std::lower_bound(std::begin(kStringTable), std::end(kStringTable), id,
                                      [](const TextEntry& e, int key) { return e.id < key; });
  // lower_bound gives the first id not below the one sought, so 2030 lands on 2031 and must be
  // rejected here.
  if (entry == std::end(kStringTable) || entry->id != id) return QString();
  return ui::FromCp1252(entry->bytes.substr(0, kMaxTextLength));
}

}  // namespace shell
