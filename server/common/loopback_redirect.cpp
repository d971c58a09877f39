#include "server/common/loopback_redirect.h"

#include <cctype>
#include <string_view>

namespace server {

bool IsLoopbackRedirect(const std::string& url) {
    constexpr std::string_view prefix = "http://127.0.0.1:";
    if (url.size() > 512 || url.compare(0, prefix.size(), prefix) != 0) return false;
    std::size_t i = prefix.size(), digits = 0;
    long port = 0;
    while (i < url.size() && url[i] >= '0' && url[i] <= '9' && digits < 6) {
        port = port * 10 + (url[i] - '0');
        ++i;
        ++digits;
    }
    if (digits == 0 || digits > 5 || port < 1 || port > 65535 || i >= url.size() || url[i] != '/')
        return false;
    // A plain path: no query or fragment of its own (the code and state are appended), no user info.
    for (; i < url.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (!(std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.')) return false;
    }
    return true;
}

}  // namespace server
