// Bytes as text for a JSON field: the standard alphabet with padding (RFC 4648), as the server reads it.
#pragma once

#include <string>
#include <string_view>

namespace ps {

std::string Base64Encode(std::string_view bytes);

}  // namespace ps
