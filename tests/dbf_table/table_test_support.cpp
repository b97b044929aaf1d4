/*
 * Builds table files for the tests, opens them through a table component and turns what it shows
 * into plain strings to compare. OpenTable writes the bytes of a spec to a file and only then
 * activates a ProbeTable on it; NamesTable makes a one-column spec. FirstColumn moves the table's
 * cursor and leaves it at the end, while CurrentRow reads where it stands. RunProcess and
 * CorpusFiles work without a table.
 */
#include "table_test_support.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace dbf::test {

ProbeTable::ProbeTable() {
  SetName("Probe");
  SetDateFormat(TDateFormat("dd/mm/yyyy"));
  OnDBFError = [this](TMDBFTable&, const std::string& message) { reported.push_back(message); };
}

std::int32_t ProbeTable::CurrentId() {
  const TBookmark bookmark = GetBookmark();
  // Any other size gives -1, so the copy below reads exactly the four bytes it needs.
  if (bookmark.size() != sizeof(std::int32_t)) return -1;
  std::int32_t id;
  std::memcpy(&id, bookmark.data(), sizeof id);
  return id;
}

std::unique_ptr<ProbeTable> OpenTable(const TempDir& dir, const DbfSpec& spec,
                                      const std::string& name) {
  WriteFile(dir.File(name), BuildDbf(spec));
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

ProcessRun RunProcess(const std::string& program, const std::vector<std::string>& args) {
  const auto quoted = [](const std::string& word) {
    std::string q = "'";
    // A quote ends the quoted word, adds an escaped quote and opens the word again: it's becomes
    // 'it'\''s'.
    for (const char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
  };
  TempDir dir;
  std::string command = quoted(program);
  for (const auto& a : args) command += " " + quoted(a);
  command += " >" + quoted(dir.File("out")) + " 2>" + quoted(dir.File("err"));
  const int raw = std::system(command.c_str());
  ProcessRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadFile(dir.File("out"));
  run.err = ReadFile(dir.File("err"));
  return run;
}

std::vector<std::string> CorpusFiles() {
  std::vector<std::string> files;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(QUORVEL_CORPUS_DIR, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::string ext = it->path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (it->is_regular_file() && ext == ".dbf") files.push_back(it->path().string());
  }
  // Directory order is unspecified; sorting gives a repeatable list.
  std::sort(files.begin(), files.end());
  return files;
}

DbfSpec NamesTable(const std::vector<std::string>& names) {
  DbfSpec spec;
  spec.fields = {{"NAME", 'C', 5, 0}};
  for (const std::string& name : names) {
    std::string record = " " + name;
    // One flag byte and five of name: AB is padded with three blanks, ABCDEFG is cut to ABCDE.
    record.resize(6, ' ');
    spec.records.push_back(record);
  }
  return spec;
}

}  // namespace dbf::test
