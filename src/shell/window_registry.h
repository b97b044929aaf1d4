// Windows that open one another find each other here, by name: start-up
// registers every window it makes (shell::WindowSet), and the main menu asks
// for the archive window an entry opens without knowing its class. The
// windows themselves live in a higher layer, which the shell never includes.
#pragma once

#include <string_view>

class QWidget;

namespace shell {

// The names under which start-up registers the windows the menu opens.
namespace window_name {
inline constexpr std::string_view kFormReviews = "FormReviews";
inline constexpr std::string_view kFormDemo = "FormDemo";
inline constexpr std::string_view kFormPatches = "FormPatches";
inline constexpr std::string_view kFormCompany = "FormCompany";
}  // namespace window_name

// Registers `window` under `name`, in place of any window registered before
// under it. The registry does not own the window: once it is destroyed, its
// name finds nothing.
void RegisterWindow(std::string_view name, QWidget* window);

// The window registered under `name`; null when there is none or it is gone.
QWidget* FindWindow(std::string_view name);

}  // namespace shell
