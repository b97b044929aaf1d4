// Bytes written as base64 (RFC 4648, with padding), for values that are no
// text (a picture memo) in output that holds only text (JSON).
#pragma once

#include <string>
#include <string_view>

namespace quorvel_dbf {

std::string Base64(std::string_view bytes);

}  // namespace quorvel_dbf
