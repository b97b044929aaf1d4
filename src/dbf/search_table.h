// Text search over a table: the match rule, find-next (SearchTable) and the
// listing of every matching record that the search dialog shows.
//
// Match rule. A record matches a text when the folded text occurs, byte for
// byte, inside the folded AsString text of at least one of its fields.
// Folding maps the bytes 0x41..0x5A (A..Z) to 0x61..0x7A and leaves every
// other byte alone, so accented letters are compared exactly. Fields are
// tested one by one in table order (a text spanning the end of one field and
// the start of the next does not match) and the first matching field settles
// the record. An empty text matches nothing.
//
// Usage:
//   dbf::TControlsDisabled quiet(table);   // the caller suspends bound controls
//   std::int32_t found = dbf::SearchTable(table, "zeldoria", 0);  // -1: none
//   found = dbf::SearchTable(table, "zeldoria", found);           // the next one
//
// Both walks move the table's cursor exactly as a walk with First, MoveBy,
// Next and the fields' AsString would, and leave it where that walk leaves
// it. When the dataset is a TMDBFTable whose bound controls are suspended
// (and that has no scroll handlers) they read the held records directly
// instead of stepping the cursor through them; the result, the final cursor
// position, what bound controls hear and the errors raised are the same.
// The ...ByCursor forms always step the cursor (for comparing the two). An error raised while a
// field's text is made (a stored date that gives no date) passes out with
// the cursor on the record where it was raised.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace dbf {

class TDataSet;
class TMDBFTable;

// The text with the bytes A..Z turned into a..z.
std::string FoldText(std::string_view text);

// Whether `foldedNeedle` (already folded, not empty) occurs in `text` once
// `text` is folded.
bool ContainsFolded(std::string_view text, std::string_view foldedNeedle);

// The first record at or after record start + 1 that matches `text`: its
// record number, or -1. The walk begins with First then MoveBy(start) and
// counts from there. Without a match the cursor ends on the last record with
// Eof true; with a match it stays on the matching record.
std::int32_t SearchTable(TDataSet& table, std::string_view text, std::int32_t start);
std::int32_t SearchTableByCursor(TDataSet& table, std::string_view text, std::int32_t start);

// Called once per matching record, in record order: its record number and
// the AsString text of the listed field. Must not move the table's cursor.
using MatchSink = std::function<void(std::int32_t recordNumber, std::string_view listText)>;

// Walks the whole table from First and reports every matching record with
// the text of field `listField` (looked up by FieldByName at each match, so a
// missing field raises at the first match). The cursor ends on the last
// record with Eof true. An error ends the walk: the records reported so far
// stay reported and the cursor stays where the error was raised.
void ListMatches(TDataSet& table, std::string_view text, std::string_view listField,
                 const MatchSink& onMatch);
void ListMatchesByCursor(TDataSet& table, std::string_view text, std::string_view listField,
                         const MatchSink& onMatch);

// The AsString text of field `field` of the record numbered `recordNumber`,
// read from the record the table holds, without moving the cursor: the text
// a listing reported for that record, for as long as the record is unchanged.
// Empty when the table is closed or has no such record or field, or when the
// record's bytes give no text (a stored date that gives no date).
std::string HeldFieldText(const TMDBFTable& table, std::int32_t recordNumber,
                          std::string_view field);

}  // namespace dbf
