/*
 * Serves the browser login and the code exchange over HTTP, on top of PayoutAccounts. The form
 * carries the return address and state in hidden fields, so the POST handler checks them again
 * before it looks at the handle and e-mail. A good login creates or finds the account, issues a
 * code and redirects; the exchange route later trades that code for the account as JSON. Nothing
 * is kept between requests except what PayoutAccounts stores.
 */
#include "server/payout/payout_login_page.h"

#include <httplib.h>

#include <chrono>

#include <nlohmann/json.hpp>

#include "server/payout/payout_accounts.h"

namespace server {
namespace {

using nlohmann::json;

// Wall-clock time, because expiry times are stored on disk and must still mean the same after a
// restart, which a steady clock does not promise.
long long NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool HasControl(const std::string& text) {
    // The unsigned type matters: where char is signed, bytes from 0x80 up would be negative, fall
    // below 0x20 and make every non-ASCII handle look like control text.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

bool IsState(const std::string& state) {
    return !state.empty() && state.size() <= 256 && !HasControl(state);
}

// Any characters but controls: a handle with "/", "?", "#" or letters beyond ASCII is still one handle.
bool IsHandle(const std::string& handle) {
    return !handle.empty() && handle.size() <= 64 && !HasControl(handle);
}

// A shape check only: one @ with something on both sides, no spaces or controls. "a@b" passes (at
// is 1, and 2 is below the size 3); "a@" fails because 2 is not below 2, and "a@b@c" fails on the
// second search.
bool IsEmail(const std::string& email) {
    auto at = email.find('@');
    return email.size() <= 254 && at != std::string::npos && at > 0 && at + 1 < email.size() &&
           email.find('@', at + 1) == std::string::npos && email.find(' ') == std::string::npos &&
           !HasControl(email);
}

// The title is escaped here but the body goes in as it is, so callers must escape any text they
// put in it. The policy blocks scripts, styles and images; the form can still post, since
// default-src does not govern form targets.
void Page(httplib::Response& res, int status, const std::string& title, const std::string& body) {
    res.status = status;
    res.set_header("Content-Security-Policy", "default-src 'none'");
    res.set_content("<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>" + HtmlEscape(title) +
                        "</title></head>\n<body>\n<h1>" + HtmlEscape(title) + "</h1>\n" + body +
                        "</body></html>\n",
                    "text/html; charset=utf-8");
}

void Refuse(httplib::Response& res, const std::string& why) {
    Page(res, 400, "Payout login refused", "<p>" + HtmlEscape(why) + "</p>\n");
}

// The handle and e-mail are filled back in, so after a refusal the user corrects the entry instead
// of retyping it.
std::string Form(const std::string& redirect, const std::string& state, const std::string& handle,
                 const std::string& email, const std::string& notice) {
    std::string html;
    if (!notice.empty()) html += "<p class=\"notice\">" + HtmlEscape(notice) + "</p>\n";
    html += "<form method=\"post\" action=\"/login\">\n";
    html += "<input type=\"hidden\" name=\"redirect_uri\" value=\"" + HtmlEscape(redirect) + "\">\n";
    html += "<input type=\"hidden\" name=\"state\" value=\"" + HtmlEscape(state) + "\">\n";
    html += "<label>Gamer tag <input name=\"handle\" value=\"" + HtmlEscape(handle) + "\"></label>\n";
    html +=
        "<label>E-mail <input name=\"email\" type=\"email\" value=\"" + HtmlEscape(email) + "\"></label>\n";
    html += "<button type=\"submit\">Log in</button>\n</form>\n";
    return html;
}

}  // namespace

std::string HtmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // A single pass, so the ampersand of a replacement is not escaped a second time. Both quote
    // characters are covered because Form puts the result inside attribute values.
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string UrlEncode(const std::string& text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    // Works on bytes, not letters: a space (0x20) becomes %20, and a two-byte UTF-8 letter such as
    // C3 A9 becomes %C3%A9. Unsigned bytes keep isalnum and the digits index in range.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

// The handlers keep a reference to accounts, so it has to outlive all request handling on this
// server.
void AddPayoutLoginRoutes(httplib::Server& http, PayoutAccounts& accounts) {
    http.Get("/login", [](const httplib::Request& req, httplib::Response& res) {
        std::string redirect = req.get_param_value("redirect_uri"), state = req.get_param_value("state");
        if (!IsLoopbackRedirect(redirect))
            return Refuse(res, "the return address must be http://127.0.0.1:<port>/<path>");
        if (!IsState(state)) return Refuse(res, "the login request carries no state");
        Page(res, 200, "Log in to the payout service", Form(redirect, state, "", "", ""));
    });
    http.Post("/login", [&accounts](const httplib::Request& req, httplib::Response& res) {
        std::string redirect = req.get_param_value("redirect_uri"), state = req.get_param_value("state");
        std::string handle = req.get_param_value("handle"), email = req.get_param_value("email");
        if (!IsLoopbackRedirect(redirect))
            return Refuse(res, "the return address must be http://127.0.0.1:<port>/<path>");
        if (!IsState(state)) return Refuse(res, "the login request carries no state");
        auto again = [&](const std::string& notice) {
            Page(res, 400, "Log in to the payout service", Form(redirect, state, handle, email, notice));
        };
        if (!IsHandle(handle)) return again("A gamer tag is 1 to 64 characters.");
        if (!IsEmail(email)) return again("That is not an e-mail address.");
        auto account = accounts.FindOrCreate(handle, email);
        if (!account) return again("This gamer tag belongs to another e-mail address.");
        std::string code = accounts.IssueCode(account->id, redirect, NowSeconds());
        // Status 303 makes the browser fetch the return address with GET rather than post the form
        // again. The code follows a question mark, so the address must not already have a query.
        res.set_redirect(redirect + "?code=" + UrlEncode(code) + "&state=" + UrlEncode(state), 303);
    });
    http.Post("/v1/login-codes/exchange", [&accounts](const httplib::Request& req, httplib::Response& res) {
        json body = json::parse(req.body, nullptr, false);
        auto reply = [&](int status, const json& j) {
            res.status = status;
            res.set_content(j.dump(), "application/json");
        };
        // A body that fails to parse comes back as a discarded value, not an exception, and is no
        // object. Indexing a missing key yields null, which fails the string test.
        if (!body.is_object() || !body["code"].is_string() || !body["redirectUri"].is_string())
            return reply(400, json{{"status", "error"}, {"message", "an exchange is {code, redirectUri}"}});
        auto account = accounts.Exchange(body["code"], body["redirectUri"], NowSeconds());
        if (!account)
            return reply(
                400, json{{"status", "error"},
                          {"error", "invalid_code"},
                          {"message", "the login code is unknown, used, expired or for another address"}});
        reply(200, json{{"status", "ok"},
                        {"payoutAccount", account->id},
                        {"handle", account->handle},
                        {"email", account->email}});
    });
}

}  // namespace server
