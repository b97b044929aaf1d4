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

// A text coming out of the engine (an error message, a warning): UTF-8 when
// it is valid UTF-8 (file names, the engine's own wording), otherwise
// Windows-1252 (it quotes archive bytes).
QString FromEngineText(std::string_view text);

// The bytes of `text`, or nothing when a character cannot be held in the code page.
std::optional<std::string> ToCp1252(const QString& text);

}  // namespace ui
