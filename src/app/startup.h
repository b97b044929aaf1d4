// The program's composition: which windows a run has, in which order, and
// running the whole program. The one place that knows every window.
#pragma once

#include <functional>
#include <span>

#include "shell/application.h"

namespace app {

// The program's windows in start-up order. The menu comes first: every
// archive window copies its background picture while it is created.
std::span<const shell::StartupWindow> StartupWindows();

// Told about the windows once they are all made, before the event loop
// starts: for a program that watches the start-up (the start-up benchmark).
using StartupObserver = std::function<void(const shell::WindowSet&)>;

// Makes the next RunApplication ask for the archives' folder in a folder
// chooser (shell/archive_folder_chooser.h) before any window is made: for
// --choose-folder. Cancelling the chooser ends that run at once with status
// 0 and no window, as a cancelled "open" leaves nothing to show.
void AskForArchiveFolderAtStart();

// The whole program: application object, fonts, resources, start-up, loop.
int RunApplication(int argc, char** argv, const StartupObserver& observer = {});

}  // namespace app
