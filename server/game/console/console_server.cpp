/*
 * Runs the operators' HTTP listener: it serves the page's static files, opens sessions on a
 * password login and passes authorised requests to the desk, which produces the data and carries
 * out the actions. The constructor sets limits and registers routes, then Bind must succeed before
 * Start puts the listener on its own thread. API routes other than login go through Authorise
 * first, which looks the cookie up in the session map and writes the refusal itself when it fails.
 * Handlers run on several pool threads, so the session map and the login failure counter each have
 * a mutex.
 */
#include "server/game/console/console_server.h"

#include <httplib.h>

#include <charconv>

#include "server/game/console/admin_credential.h"
#include "server/game/console/console_page.h"
#include "server/common/crypto.h"

namespace server::console {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Login, logout and CookieValue share this name; logout can only clear the cookie if name and path
// match those set at login.
constexpr const char* kCookie = "pentashot_admin";
// Counted from the login and not extended by use: a session opened at 09:00 ends at 17:00 however
// busy it is.
constexpr auto kSessionLife = std::chrono::hours(8);
constexpr int kFailuresAllowed = 5;  // wrong passwords a minute before logins pause for that minute

void SendJson(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void SendMessage(httplib::Response& res, int status, const std::string& message) {
    SendJson(res, status, {{"message", message}});
}

// Walks the Cookie header one semicolon-separated part at a time and returns the first value under
// the console's name, or an empty string. For "a=1; NAME=ff" the second part is " NAME=ff"; its
// leading space is skipped before the name is compared, and "ff" comes back. The name includes its
// "=", so a longer cookie name that merely starts the same does not match.
std::string CookieValue(const httplib::Request& req) {
    std::string header = req.get_header_value("Cookie");
    const std::string name = std::string(kCookie) + "=";
    std::size_t at = 0;
    while (at < header.size()) {
        std::size_t end = header.find(';', at);
        std::string part = header.substr(at, end == std::string::npos ? std::string::npos : end - at);
        std::size_t start = part.find_first_not_of(' ');
        if (start != std::string::npos && part.compare(start, name.size(), name) == 0)
            return part.substr(start + name.size());
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return {};
}

// Parses the whole text as a decimal number: "8790" gives 8790, while "87x", an empty text or a
// value too large for long long gives nullopt. A minus sign is accepted, so callers that need a
// range check it themselves.
std::optional<long long> PathId(const std::string& text) {
    long long id = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return id;
}

}  // namespace

ConsoleServer::ConsoleServer(const ServerConfig& config, GameService& service)
    : config_(config), desk_(service), http_(std::make_unique<httplib::Server>()) {
    // Four threads serve all connections, and a kept-alive connection holds its thread while it
    // idles; the short timeouts below give the thread back.
    http_->new_task_queue = [] { return new httplib::ThreadPool(4); };
    http_->set_payload_max_length(16 * 1024);
    http_->set_read_timeout(5, 0);
    http_->set_keep_alive_timeout(2);
    // Every answer: not cached, not framed, scripts only from here.
    http_->set_default_headers(
        {{"Cache-Control", "no-store"},
         {"X-Frame-Options", "DENY"},
         {"X-Content-Type-Options", "nosniff"},
         {"Referrer-Policy", "no-referrer"},
         {"Content-Security-Policy",
          "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
          "img-src 'self'; form-action 'self'; frame-ancestors 'none'"}});
    Routes();
}

// A std::thread destroyed while still joinable ends the process, so the listener thread is joined
// here before the members go.
ConsoleServer::~ConsoleServer() {
    Stop();
}

int ConsoleServer::Bind(std::string& error) {
    // The digest is checked before anything is bound, so a console without a usable password never
    // opens a port.
    if (!IsAdminDigest(config_.adminPasswordDigest)) {
        error = config_.adminPasswordDigest.empty()
                    ? "--admin-listen needs \"admin-password-digest\" in the --config file"
                    : "\"admin-password-digest\" is not a digest made by --admin-digest";
        return -1;
    }
    // The last colon splits host from port, so colons inside the host stay with it. With no colon
    // there is no port, and a colon in first place means an empty host; both are refused.
    std::size_t colon = config_.adminListen.rfind(':');
    auto port = colon == std::string::npos ? std::nullopt : PathId(config_.adminListen.substr(colon + 1));
    if (!port || *port < 0 || *port > 65535 || colon == 0) {
        error = "--admin-listen needs HOST:PORT, for example 127.0.0.1:8790";
        return -1;
    }
    host_ = config_.adminListen.substr(0, colon);
    // Port 0 lets the system choose a free one, and the chosen number is what the caller gets
    // back.
    port_ = *port == 0 ? http_->bind_to_any_port(host_)
                       : (http_->bind_to_port(host_, int(*port)) ? int(*port) : -1);
    if (port_ < 0) error = "cannot listen on " + config_.adminListen;
    return port_;
}

void ConsoleServer::Start() {
    thread_ = std::thread([this] { http_->listen_after_bind(); });
}

void ConsoleServer::Stop() {
    // Not started, or already stopped: nothing to join. This lets the destructor call Stop again
    // after an explicit one.
    if (!thread_.joinable()) return;
    http_->stop();
    thread_.join();
}

// On failure the answer is already in `res`, so a caller just returns. On success the caller gets
// a copy of the session, which stays usable after the lock is released and even after logout
// erases the entry.
std::optional<ConsoleServer::Session> ConsoleServer::Authorise(const httplib::Request& req,
                                                               httplib::Response& res, bool csrf) {
    std::string cookie = CookieValue(req);
    std::optional<Session> session;
    if (!cookie.empty()) {
        std::lock_guard lock(sessionsMutex_);
        // The map is keyed by the cookie's digest, so the value a browser must present is not kept
        // in memory here. An expired entry is dropped when its cookie is next shown, and the
        // request is then treated as having no session.
        auto it = sessions_.find(Sha256Hex(cookie));
        if (it != sessions_.end() && it->second.expires < Clock::now())
            sessions_.erase(it);
        else if (it != sessions_.end())
            session = it->second;
    }
    if (!session) {
        SendMessage(res, 401, "log in first");
        return std::nullopt;
    }
    // Checked after the session is found, because the expected token belongs to it and the audit
    // record can then carry the session's tag.
    if (csrf && !ConstantTimeEquals(req.get_header_value("X-CSRF-Token"), session->csrf)) {
        desk_.Record(Who(req, session), req.method + " " + req.path, "", "refused",
                     "missing or wrong CSRF token");
        SendMessage(res, 403, "missing or wrong CSRF token");
        return std::nullopt;
    }
    return session;
}

Operator ConsoleServer::Who(const httplib::Request& req, const std::optional<Session>& session) const {
    return {req.remote_addr, session ? session->tag : ""};
}

void ConsoleServer::Login(const httplib::Request& req, httplib::Response& res) {
    // A form on another site cannot send JSON without the browser asking this server first, which it
    // never allows; that is the login's guard against being logged in from elsewhere.
    if (req.get_header_value("Content-Type").rfind("application/json", 0) != 0)
        return SendMessage(res, 415, "the login takes a JSON body");
    // With exceptions off, malformed JSON yields a discarded value, which is not an object. That,
    // a missing password and one that is not a string all become an empty password and go through
    // the same check and count below.
    json body = json::parse(req.body, nullptr, false);
    std::string password =
        body.is_object() && body["password"].is_string() ? body["password"].get<std::string>() : "";
    Operator who = Who(req, std::nullopt);
    {
        // Held across the password check too, so parallel logins cannot all pass the count before
        // the first failure is added.
        std::lock_guard lock(loginMutex_);
        auto now = Clock::now();
        // The window is fixed, not sliding, and shared by all addresses. If it opens at 0 s and
        // the fifth wrong password comes at 50 s, further logins are refused, even with the right
        // password, until 60 s have passed. A successful login does not reset the count.
        if (now - failureWindow_ > std::chrono::minutes(1)) {
            failureWindow_ = now;
            recentFailures_ = 0;
        }
        if (recentFailures_ >= kFailuresAllowed) {
            desk_.Record(who, "login", "", "refused", "too many wrong passwords");
            return SendMessage(res, 429, "too many wrong passwords; wait a minute");
        }
        if (!CheckAdminPassword(config_.adminPasswordDigest, password)) {
            ++recentFailures_;
            desk_.Record(who, "login", "", "refused", "wrong password");
            return SendMessage(res, 401, "wrong password");
        }
    }
    std::string cookie = RandomHex(32);
    // The CSRF token and the tag are drawn separately from the cookie, so the tag can stand in
    // audit records without revealing either secret.
    Session session{RandomHex(32), RandomHex(4), Clock::now() + kSessionLife};
    {
        std::lock_guard lock(sessionsMutex_);
        // Stored before the answer is sent, so the browser's next request already finds it.
        sessions_[Sha256Hex(cookie)] = session;
    }
    who.session = session.tag;
    desk_.Record(who, "login", "", "done");
    res.set_header("Set-Cookie",
                   std::string(kCookie) + "=" + cookie + "; Path=/admin; HttpOnly; SameSite=Strict");
    // The page's script cannot read an HttpOnly cookie, so the token it must echo travels in the
    // body.
    SendJson(res, 200, {{"csrf", session.csrf}});
}

void ConsoleServer::Routes() {
    auto& http = *http_;
    for (const char* bare : {"/", "/admin"})
        http.Get(bare, [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/admin/"); });
    // Browsers ask for it; the console has none.
    http.Get("/favicon.ico", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    http.Get("/admin/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(ConsolePage(), "text/html; charset=utf-8");
    });
    // Script and style have routes of their own because the content policy allows them from this
    // origin but not inline in the page.
    http.Get("/admin/console.js", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(ConsoleScript(), "text/javascript; charset=utf-8");
    });
    http.Get("/admin/console.css", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(ConsoleStyle(), "text/css; charset=utf-8");
    });
    http.Post("/admin/api/login",
              [this](const httplib::Request& req, httplib::Response& res) { Login(req, res); });
    http.Post("/admin/api/logout", [this](const httplib::Request& req, httplib::Response& res) {
        auto session = Authorise(req, res, true);
        if (!session) return;
        {
            // Authorise has released this mutex by now; it is not recursive, so taking it while
            // still held would deadlock.
            std::lock_guard lock(sessionsMutex_);
            sessions_.erase(Sha256Hex(CookieValue(req)));
        }
        desk_.Record(Who(req, session), "logout", "", "done");
        res.set_header("Set-Cookie",
                       std::string(kCookie) + "=; Path=/admin; HttpOnly; SameSite=Strict; Max-Age=0");
        SendMessage(res, 200, "logged out");
    });
    // A reloaded page asks for its CSRF token again; the cookie proves the session.
    http.Get("/admin/api/session", [this](const httplib::Request& req, httplib::Response& res) {
        if (auto session = Authorise(req, res, false)) SendJson(res, 200, {{"csrf", session->csrf}});
    });
    http.Get("/admin/api/accounts", [this](const httplib::Request& req, httplib::Response& res) {
        if (Authorise(req, res, false)) SendJson(res, 200, desk_.Find(req.get_param_value("q")));
    });
    http.Get(R"(/admin/api/accounts/(\d{1,18}))",
             [this](const httplib::Request& req, httplib::Response& res) {
                 if (!Authorise(req, res, false)) return;
                 // The route admits at most 18 digits, which fit in a long long, so PathId has a
                 // value here. Widening the pattern would break that.
                 auto account = desk_.Account(*PathId(req.matches[1]));
                 if (!account) return SendMessage(res, 404, "no such account");
                 SendJson(res, 200, *account);
             });
    http.Get("/admin/api/totals", [this](const httplib::Request& req, httplib::Response& res) {
        if (Authorise(req, res, false)) SendJson(res, 200, desk_.Totals());
    });
    http.Get("/admin/api/audit", [this](const httplib::Request& req, httplib::Response& res) {
        if (Authorise(req, res, false)) SendJson(res, 200, desk_.AuditLog(100));
    });
    // Registers one changing POST route: session and CSRF token first, then the body, then `act`
    // with the captured id, the body and the operator. `act` is copied into the handler, which
    // outlives this function. An empty body counts as {}, so actions without parameters need not
    // send one.
    auto action = [this](const char* pattern, auto act) {
        http_->Post(pattern, [this, act](const httplib::Request& req, httplib::Response& res) {
            auto session = Authorise(req, res, true);
            if (!session) return;
            json body = req.body.empty() ? json::object() : json::parse(req.body, nullptr, false);
            if (!body.is_object()) return SendMessage(res, 400, "the body must be a JSON object");
            ActionResult result = act(req.matches[1].str(), body, Who(req, session));
            SendJson(res, result.status, result.body);
        });
    };
    action(R"(/admin/api/accounts/(\d{1,18})/freeze)",
           [this](const std::string& id, const json& body, const Operator& who) {
               std::string reason = body.value("reason", "");
               if (reason.empty() || reason.size() > 200)
                   return ActionResult{400, {{"message", "give a reason (1 to 200 characters)"}}};
               return desk_.Freeze(*PathId(id), reason, who);
           });
    action(R"(/admin/api/accounts/(\d{1,18})/unfreeze)",
           [this](const std::string& id, const json&, const Operator& who) {
               return desk_.Unfreeze(*PathId(id), who);
           });
    action(R"(/admin/api/accounts/(\d{1,18})/remove-score)",
           [this](const std::string& id, const json&, const Operator& who) {
               return desk_.RemoveScore(*PathId(id), who);
           });
    // Withdrawal ids are lowercase hex and stay text, unlike account ids, which are turned into
    // numbers.
    action(R"(/admin/api/withdrawals/([0-9a-f]{1,64})/retry)",
           [this](const std::string& id, const json&, const Operator& who) {
               return desk_.RetryWithdrawal(id, who);
           });
    action(R"(/admin/api/withdrawals/([0-9a-f]{1,64})/settle)",
           [this](const std::string& id, const json&, const Operator& who) {
               return desk_.SettleWithdrawal(id, who);
           });
}

}  // namespace server::console
