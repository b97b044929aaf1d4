/*
 * Turns each severity and byte text from the engine into a ui message; the severity picks both its
 * kind and its caption.
 */
#include "shell/engine_messages.h"

#include "dbf/message_sink.h"
#include "ui/cp1252_text.h"
#include "ui/message_box.h"

namespace shell {

void InstallEngineMessageBoxes() {
  dbf::SetMessageSink([](dbf::MessageSeverity severity, const std::string& text) {
    const auto caption = dbf::MessageCaption(severity);
    // A severity other than Error is shown as a Warning.
    ui::ShowMessage({severity == dbf::MessageSeverity::Error ? ui::MessageKind::Error
                                                             : ui::MessageKind::Warning,
                     QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size())),
                     ui::FromEngineText(text), nullptr});
  });
}

}  // namespace shell
