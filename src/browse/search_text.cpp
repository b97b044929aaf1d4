/*
 * Turns a failed Windows-1252 conversion into the empty search text.
 */
#include "browse/search_text.h"

#include "ui/cp1252_text.h"

namespace browse {

std::string SearchBytes(const QString& typed) {
  return ui::ToCp1252(typed).value_or(std::string());
}

}  // namespace browse
