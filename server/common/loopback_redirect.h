// Redirect addresses are this machine's loopback only: http://127.0.0.1:<port>/<path>, nothing else,
// so a login page link cannot send a code to another host. The stand-in's login page and the game
// server's link route both hold a redirect to this rule.
#pragma once

#include <string>

namespace server {

bool IsLoopbackRedirect(const std::string& url);

}  // namespace server
