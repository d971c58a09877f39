// The operators' console on a listener of its own (--admin-listen HOST:PORT, off unless set): a page
// with a small script over an admin JSON API under /admin/api/. A login with the admin password (kept
// as a digest in the settings) opens a session held in an HttpOnly, SameSite=Strict cookie; every
// request that changes something must also carry the session's CSRF token in X-CSRF-Token.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

#include "server/game/config.h"
#include "server/game/console/admin_desk.h"
#include "server/game/service.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace server::console {

class ConsoleServer {
  public:
    ConsoleServer(const ServerConfig& config, GameService& service);
    ~ConsoleServer();

    // Checks the settings and binds; returns the port, or -1 with `error` set.
    int Bind(std::string& error);
    // Serves on a thread of its own until Stop or destruction.
    void Start();
    void Stop();

  private:
    struct Session {
        std::string csrf;
        std::string tag;
        std::chrono::steady_clock::time_point expires;
    };
    void Routes();
    // The session the request's cookie names, if it is live; with `csrf`, only if the request carries
    // its CSRF token too.
    std::optional<Session> Authorise(const httplib::Request& req, httplib::Response& res, bool csrf);
    Operator Who(const httplib::Request& req, const std::optional<Session>& session) const;
    void Login(const httplib::Request& req, httplib::Response& res);

    ServerConfig config_;
    AdminDesk desk_;
    std::string host_;
    int port_ = 0;
    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    std::mutex sessionsMutex_;
    std::unordered_map<std::string, Session> sessions_;  // by the cookie's digest
    std::mutex loginMutex_;
    int recentFailures_ = 0;
    std::chrono::steady_clock::time_point failureWindow_;
};

}  // namespace server::console
