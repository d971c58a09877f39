/*
 * Runs the payout HTTP service: it checks the bearer key, validates requests and turns them into
 * rows of the payment store. Pay, Status and Resolve hold the payment rules, and the routes wrap
 * them with input checks and status codes. The store keeps one row per payment id, and that row
 * decides the outcome whatever order requests arrive in. The three switches are atomics, since
 * request threads read them while another may be changing them. Bind comes before Run, and Stop
 * ends Run.
 */
#include "server/payout/payout_service.h"

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "server/common/clock.h"
#include "server/common/payout_key.h"
#include "server/payout/payout_accounts.h"
#include "server/payout/payout_login_page.h"

namespace server {
namespace {

using nlohmann::json;

// Accepts the same characters and length as the patterns of the status and resolve routes. Change
// them together, or a payment could be stored under an id that those routes cannot reach.
bool IsPaymentId(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    for (unsigned char c : id)
        if (!std::isalnum(c) && c != '-' && c != '_') return false;
    return true;
}

}  // namespace

PayoutService::PayoutService(const PayoutConfig& config)
    : config_(config),
      fail_(config.fail),
      slowMs_(config.slowMs),
      timeoutMs_(config.timeoutMs),
      http_(std::make_unique<httplib::Server>()) {
    // The folder has to exist before the key file and both databases are opened in it.
    std::filesystem::create_directories(config.dataDir);
    // Settled before any route can run; handlers then only read the key, so it needs no lock.
    if (config_.apiKey.empty()) config_.apiKey = LoadOrCreatePayoutKey(config.dataDir);
    store_ = std::make_unique<PayoutStore>(
        (std::filesystem::path(config.dataDir) / "pentashot-payout.sqlite3").string());
    // The game server keeps one connection per worker thread open; each holds a thread here. They stay
    // open: a connection closed after a few requests comes back through a listen queue of five, and a
    // dropped connection attempt waits a second before it is sent again.
    http_->new_task_queue = [] { return new httplib::ThreadPool(1024); };
    http_->set_keep_alive_max_count(100000);
    listenQueue_.Watch(*http_);
    http_->set_keep_alive_timeout(2);
    // Sends small JSON answers at once instead of holding them back to be merged with later data.
    http_->set_tcp_nodelay(true);
    // Has to exist before the login routes are added, because they keep a reference to it.
    accounts_ = std::make_unique<PayoutAccounts>(config.dataDir, config.loginCodeTtlSeconds);
    AddPayoutLoginRoutes(*http_, *accounts_);
    Routes();
}

// Defined here because the header only forward-declares the HTTP server and PayoutAccounts, and a
// unique_ptr needs the full type to delete its object.
PayoutService::~PayoutService() = default;

int PayoutService::Bind() {
    return listenQueue_.Bind(*http_, config_.listen, config_.port);
}

// Blocks the calling thread until the server stops, so Stop has to come from another one.
bool PayoutService::Run() {
    return http_->listen_after_bind();
}

void PayoutService::Stop() {
    http_->stop();
}

json PayoutService::Pay(const std::string& id, long long account, long long amount) {
    json first = store_->Find(id);
    // Any stored result, failed and void included, is returned at once, without the waits and
    // whatever the fail switch says now. The account and amount are not compared here; the
    // payments route does that.
    if (first["status"] != "unknown") return first;
    if (long long slow = slowMs_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(slow));
    // Another request may store this id during the wait above. With a wait of 500 ms and a Resolve
    // after 200 ms, the void row is already there, and InsertOnce returns it instead of paying. A
    // refusal is stored as well, so repeating the id later still gives "failed".
    json result =
        fail_ ? store_->InsertOnce({id, account, amount, "failed", "the payout provider refused the payment"})
              : store_->InsertOnce({id, account, amount, "paid", "paid"});
    // The row is already stored, so a caller that gives up during this wait can ask for the status
    // and find the real outcome.
    if (long long wait = timeoutMs_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    return result;
}

json PayoutService::Status(const std::string& id) {
    return store_->Find(id);
}

json PayoutService::Resolve(const std::string& id) {
    // Account and amount are 0 because the request names only the id. If the id is taken, its row
    // comes back unchanged, so resolving a paid id reports "paid".
    return store_->InsertOnce({id, 0, 0, "void", "closed before it was paid"});
}

void PayoutService::Routes() {
    auto& http = *http_;
    // Handlers capture this by value, since the local is gone once Routes returns.
    auto reply = [](httplib::Response& res, int status, const json& body) {
        res.status = status;
        res.set_content(body.dump(), "application/json");
    };
    http.set_exception_handler(
        [reply](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
            // Details go to stderr only, and the caller gets a general message. The empty
            // catch-all stops other exception types from escaping, so the 500 is still sent.
            try {
                std::rethrow_exception(ep);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "pentashot-payout: %s\n", e.what());
            } catch (...) {
            }
            reply(res, 500, json{{"status", "error"}, {"message", "internal error"}});
        });
    // Every API route, present and future, asks for the key before it is routed; health says nothing, and
    // the login page is the browser's.
    http.set_pre_routing_handler([this, reply](const httplib::Request& req, httplib::Response& res) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (req.path.rfind("/v1/", 0) != 0 || req.path == "/v1/health")
            return httplib::Server::HandlerResponse::Unhandled;
        // The key is compared before the delay, so a request without it gets its 401 at once.
        if (BearerMatches(req.get_header_value("Authorization"), config_.apiKey)) {
            // A slow provider is slow at its logins too (payments wait in Pay, after their own check).
            if (long long slow = slowMs_.load(); slow && req.path == "/v1/login-codes/exchange")
                std::this_thread::sleep_for(std::chrono::milliseconds(slow));
            return httplib::Server::HandlerResponse::Unhandled;
        }
        res.set_header("WWW-Authenticate", "Bearer");
        reply(res, 401, json{{"status", "error"}, {"message", "the payout API needs the game server's key"}});
        return httplib::Server::HandlerResponse::Handled;
    });
    http.Get("/v1/health", [reply](const httplib::Request&, httplib::Response& res) {
        reply(res, 200, json{{"success", true}});
    });
    http.Post("/v1/payments", [this, reply](const httplib::Request& req, httplib::Response& res) {
        json body = json::parse(req.body, nullptr, false);
        if (body.is_discarded() || !body.is_object() || !body["id"].is_string() ||
            !IsPaymentId(body["id"].get<std::string>()) || !body["account"].is_number_integer() ||
            !body["amount"].is_number_integer() || body["amount"].get<long long>() <= 0)
            return reply(res, 400,
                         json{{"status", "error"}, {"message", "a payment is {id, account, amount > 0}"}});
        std::string id = body["id"];
        json result = Pay(id, body["account"], body["amount"]);
        // Only paid rows are compared: a void row holds zeros and would never match. If an id was
        // paid with amount 500 and comes again with 600, the answer is 409 and the stored row
        // stays as it was.
        if (result["status"] == "paid" &&
            (result["amount"] != body["amount"] || result["account"] != body["account"]))
            return reply(res, 409,
                         json{{"status", "error"}, {"message", "this id was paid with other details"}});
        reply(res, 200, result);
    });
    http.Get(R"(/v1/payments/([A-Za-z0-9_-]{1,64}))",
             [this, reply](const httplib::Request& req, httplib::Response& res) {
                 // An unknown id is also answered with 200; callers must read the status field in
                 // the body.
                 reply(res, 200, Status(req.matches[1]));
             });
    http.Post(R"(/v1/payments/([A-Za-z0-9_-]{1,64})/resolve)",
              [this, reply](const httplib::Request& req, httplib::Response& res) {
                  reply(res, 200, Resolve(req.matches[1]));
              });
    // The whole payment log, for checks after a test or a load run.
    http.Get("/v1/payments", [this, reply](const httplib::Request&, httplib::Response& res) {
        reply(res, 200, json{{"payments", store_->All()}});
    });
    http.Post("/v1/switches", [this, reply](const httplib::Request& req, httplib::Response& res) {
        json body = json::parse(req.body, nullptr, false);
        if (body.is_discarded() || !body.is_object())
            return reply(res, 400, json{{"status", "error"}, {"message", "switches are a JSON object"}});
        // All checked before any is set: a bad switch changes nothing.
        if (body.contains("fail") && !body["fail"].is_boolean())
            return reply(res, 400, json{{"status", "error"}, {"message", "\"fail\" is true or false"}});
        for (const char* name : {"slowMs", "timeoutMs"})
            if (body.contains(name) && (!body[name].is_number_integer() || body[name].get<long long>() < 0))
                return reply(
                    res, 400,
                    json{{"status", "error"},
                         {"message", std::string("\"") + name + "\" is a whole number of milliseconds"}});
        // An absent switch keeps its value. Each is stored separately, so a payment running at the
        // same moment may see one new value and one old.
        if (body.contains("fail")) fail_ = body["fail"].get<bool>();
        if (body.contains("slowMs")) slowMs_ = body["slowMs"].get<long long>();
        if (body.contains("timeoutMs")) timeoutMs_ = body["timeoutMs"].get<long long>();
        // Read back from the atomics, so posting an empty object reports the current switches
        // without changing them.
        reply(res, 200,
              json{{"fail", fail_.load()}, {"slowMs", slowMs_.load()}, {"timeoutMs", timeoutMs_.load()}});
    });
}

}  // namespace server
