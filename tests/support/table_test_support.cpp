/*
 * Opens tables on fixtures written to disk and reads them back as texts. OpenTable writes the file
 * before activating a ProbeTable on it; CurrentRow reads at the cursor, while FirstColumn moves it
 * and leaves it at Eof.
 */
#include "table_test_support.h"

#include <cstring>

namespace dbf::test {

ProbeTable::ProbeTable() {
  SetName("Probe");
  SetDateFormat(TDateFormat("dd/mm/yyyy"));
  // The handler holds this, so the table must stay at its address; OpenTable returns it by
  // pointer.
  OnDBFError = [this](TMDBFTable&, const std::string& message) { reported.push_back(message); };
}

std::int32_t ProbeTable::CurrentId() {
  const TBookmark bookmark = GetBookmark();
  // A bookmark of any other size cannot hold an id, so -1 is returned.
  if (bookmark.size() != sizeof(std::int32_t)) return -1;
  std::int32_t id;
  std::memcpy(&id, bookmark.data(), sizeof id);
  return id;
}

std::unique_ptr<ProbeTable> OpenTable(const TempDir& dir, const DbfFixture& fixture,
                                      const std::string& name) {
  WriteFile(dir.File(name), BuildDbf(fixture));
  auto table = std::make_unique<ProbeTable>();
  table->SetFileName(dir.File(name));
  table->SetActive(true);
  return table;
}

std::vector<std::string> CurrentRow(TDataSet& table) {
  std::vector<std::string> row;
  for (int i = 0; i < table.FieldCount(); ++i) row.push_back(table.Fields(i)->AsString());
  return row;
}

std::vector<std::string> FirstColumn(TDataSet& table) {
  std::vector<std::string> column;
  for (table.First(); !table.Eof(); table.Next()) column.push_back(table.Fields(0)->AsString());
  return column;
}

DbfFixture NamesTable(const std::vector<std::string>& names) {
  DbfFixture fixture;
  fixture.fields = {{"NAME", 'C', 5, 0}};
  for (const std::string& name : names) {
    std::string record = " " + name;
    // One flag byte plus five for NAME: shorter names are padded, and "Alphabet" is cut to
    // "Alpha".
    record.resize(6, ' ');
    fixture.records.push_back(record);
  }
  return fixture;
}

}  // namespace dbf::test
