// The string table of the Italian interface texts, looked up by id.
#pragma once

#include <QString>

namespace shell {

// The text of `id`, or the empty text for an id without one (2030, and every
// id outside 2001..2039). A text is read whole up to 1023 characters.
QString LoadText(int id);

}  // namespace shell
