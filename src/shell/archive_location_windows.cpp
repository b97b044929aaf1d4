// Where a disc is looked for on Windows: the root of every CD drive, in
// drive-letter order; and the user's name.
#include <windows.h>

#include "dbf/platform/windows_text.h"
#include "shell/archive_location.h"

namespace shell {

namespace fs = std::filesystem;

std::vector<fs::path> DiscMountRoots(std::string_view) {
  std::vector<fs::path> roots;
  const DWORD drives = ::GetLogicalDrives();
  for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
    if (!(drives & (1u << (letter - L'A')))) continue;
    const std::wstring root = std::wstring(1, letter) + L":\\";
    if (::GetDriveTypeW(root.c_str()) == DRIVE_CDROM) roots.emplace_back(root);
  }
  return roots;
}

std::string CurrentUserName() {
  wchar_t name[257];
  DWORD length = 257;
  if (!::GetUserNameW(name, &length) || length == 0) return {};
  return dbf::Utf8FromWide(std::wstring_view(name, length - 1));
}

}  // namespace shell
