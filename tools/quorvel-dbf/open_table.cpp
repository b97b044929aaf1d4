#include "open_table.h"

#include <new>

#include "cli_support.h"

namespace quorvel_dbf {

std::optional<std::string> OpenArchiveTable(dbf::TMDBFTable& table, const std::string& path) {
  std::optional<std::string> reported, failure;
  table.OnDBFError = [&reported](dbf::TMDBFTable&, const std::string& message) {
    reported = message;
  };
  // Records a damaged medium cost are named by the caller, from the
  // table's Structure().Lost.
  table.OnDBFWarning = [](dbf::TMDBFTable&, const std::string&) {};
  table.SetFileName(path);
  try {
    table.SetActive(true);
  } catch (const dbf::EAbort&) {
    failure = reported.value_or("");  // reported through OnDBFError: that text is the error
  } catch (const dbf::Exception& e) {
    failure = e.what();
  } catch (const std::bad_alloc&) {
    failure = "Out of memory";
  }
  table.OnDBFError = [](dbf::TMDBFTable&, const std::string& message) { PrintError(message); };
  table.OnDBFWarning = nullptr;
  return failure;
}

}  // namespace quorvel_dbf
