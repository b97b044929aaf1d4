// Windows-1252 bytes <-> QString, at the boundary between the engine (bytes)
// and the widgets (Unicode). Built on the engine's code-page table so both
// sides agree on every byte.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

// Every byte decodes; the five undefined bytes become the C1 control of the same value.
QString FromCp1252(std::string_view bytes);

// The bytes of `text`, or nothing when a character cannot be held in the code page.
std::optional<std::string> ToCp1252(const QString& text);

}  // namespace ui
