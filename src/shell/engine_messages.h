// The engine's "Error" and "Warning" texts that have no receiver are shown in
// message boxes with no owner window.
#pragma once

namespace shell {

void InstallEngineMessageBoxes();

}  // namespace shell
