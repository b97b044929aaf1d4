// The typed search text as the engine searches it: Windows-1252 bytes,
// converted once here at the widget boundary.
#pragma once

#include <QString>
#include <string>

namespace browse {

// The bytes of `typed`. A character that Windows-1252 cannot hold appears in
// no record, so such a text gives the empty text, which matches nothing (the
// walk still reads every field, as a text that occurs nowhere makes it do).
// It never becomes a "?" that would find a real question mark.
std::string SearchBytes(const QString& typed);

}  // namespace browse
