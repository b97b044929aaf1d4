#include "shell/window_registry.h"

#include <QPointer>
#include <QWidget>
#include <map>
#include <string>

namespace shell {
namespace {

// QPointer: a destroyed window reads back as null, with no unregistering.
std::map<std::string, QPointer<QWidget>, std::less<>>& Registry() {
  static std::map<std::string, QPointer<QWidget>, std::less<>> registry;
  return registry;
}

}  // namespace

void RegisterWindow(std::string_view name, QWidget* window) {
  Registry().insert_or_assign(std::string(name), QPointer<QWidget>(window));
}

QWidget* FindWindow(std::string_view name) {
  const auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : it->second.data();
}

}  // namespace shell
