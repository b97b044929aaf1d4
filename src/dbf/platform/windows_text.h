// Windows only (env_windows.cpp and the programs' other Windows files): the
// program's UTF-8 names in the UTF-16 of Windows' wide API and back, and
// Windows' error codes as the <cerrno> numbers the program's messages use.
#pragma once

#include <string>
#include <string_view>

namespace dbf {

std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view wide);

// ERROR_FILE_NOT_FOUND as ENOENT, ERROR_ACCESS_DENIED as EACCES, ...; EIO
// for a code without a counterpart.
int ErrnoFromWindowsError(unsigned long error);

}  // namespace dbf
