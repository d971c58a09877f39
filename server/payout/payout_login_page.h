// The payout stand-in's login as a browser sees it: GET /login shows a small form, POST /login finds or
// makes the account and sends the browser back to the caller's loopback address with a one-time code
// and the caller's state. POST /v1/login-codes/exchange is the game server's side: the code, once, for
// the account.
#pragma once

#include <string>

namespace httplib {
class Server;
}

namespace server {

class PayoutAccounts;

void AddPayoutLoginRoutes(httplib::Server& http, PayoutAccounts& accounts);

std::string HtmlEscape(const std::string& text);
std::string UrlEncode(const std::string& text);

}  // namespace server
