// Percent-encoding and decoding of text for one part of a link (a path segment, a query value, a mail draft's
// subject or body), as libcurl does it: everything but letters, digits and "-._~" is escaped, each byte on
// its own.
#pragma once

#include <string>
#include <string_view>

namespace eng::net {

std::string PercentEncode(std::string_view text);
// The text a link's part stands for: %XX as its byte (a malformed escape stays as written), and '+' as a
// space where `plusIsSpace` (a query's form encoding).
std::string PercentDecode(std::string_view text, bool plusIsSpace);

}  // namespace eng::net
