// The payout stand-in answers its API only to the game server's bearer key: a missing or wrong key gets
// 401 and changes nothing; the key is a setting, made and kept with mode 0600 when none is given, and it
// never reaches a log.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "server/common/payout_key.h"
#include "server/game/config.h"
#include "server/payout/payout_config.h"
#include "server/payout/payout_login_page.h"
#include "server/payout/payout_service.h"
#include "support/temp_dir.h"
#include "withdraw_support.h"

namespace servertest {
namespace {

namespace fs = std::filesystem;

// Checks who may call the payout API and where the key comes from. Routes() gives a table of
// requests, and the first test sends each one with bad credentials, then checks that the state is
// unchanged, then sends it with the right key. The later tests cover the key's life: made on first
// start, reread on the next, taken from flag, file or variable, and kept out of error texts and
// logs. Send is the raw client beneath most of them, because it lets a test choose the exact
// Authorization header.
const std::string kBack = "http://127.0.0.1:9/payout-login";

// Sends one request with exactly the given Authorization value, or with no such header for
// nullopt. Any method other than GET goes out as a POST with a JSON body. When no answer arrives
// it returns a default Response, leaving the caller's status check to report it.
Response Send(int port, const std::string& method, const std::string& path, const std::string& body,
              const std::optional<std::string>& authorization) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(10, 0);
    httplib::Headers headers;
    if (authorization) headers.emplace("Authorization", *authorization);
    auto result = method == "GET" ? client.Get(path.c_str(), headers)
                                  : client.Post(path.c_str(), headers, body, "application/json");
    if (!result) return {};
    return {result->status, result->body};
}

// Goes through the login page as `handle` and takes the code from the query of the redirect back
// to kBack. An exchange of that code should name kBack too.
std::string LoginCode(int payoutPort, const std::string& handle) {
    return QueryParam(PayoutLoginRedirect(payoutPort, handle, handle + "@payout.test", kBack, "s"), "code");
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One API route: the request, what the right key gets, and a check (made with the right key) that the
// refused requests before it changed nothing.
struct RouteCase {
    const char* name;
    const char* method;
    std::function<std::string(int port)> path;  // may prepare the state the route reads
    std::function<std::string(int port)> body;
    int answer;
    std::function<void(int port)> unchanged;
};

std::string Fixed(const char* text) {
    return text;
}

// The lambdas run in a fixed order for each row: path, body, the refused requests, unchanged, then
// the request with the right key. A row can therefore prepare state in path or body and test it in
// unchanged.
std::vector<RouteCase> Routes() {
    // An answer without a status field gives an empty string, which matches none of the expected
    // values.
    auto status = [](int port, const std::string& id) {
        return PayoutApi(port).Get("/v1/payments/" + id).Json().value("status", "");
    };
    auto payW1 = [](int port) {
        EXPECT_EQ(PayoutApi(port).Post("/v1/payments", {{"id", "w1"}, {"account", 7}, {"amount", 5}}).status,
                  200);
    };
    // The rows capture status and payW1 by copy because the table outlives this function;
    // references to the two locals would dangle once it returns.
    return {
        {"payment", "POST", [](int) { return Fixed("/v1/payments"); },
         [](int) { return Fixed(R"({"id":"w1","account":7,"amount":5})"); }, 200,
         [=](int port) {
             // Both views must agree that nothing happened: the id is unknown, and the log's paid
             // total is 0 rather than 5.
             EXPECT_EQ(status(port, "w1"), "unknown");
             EXPECT_EQ(ReadPayoutLog(port).paid, 0);
         }},
        {"status", "GET",
         [=](int port) {
             // Pays w1 first, so that there is a real status a refusal could give away.
             payW1(port);
             return Fixed("/v1/payments/w1");
         },
         [](int) { return Fixed(""); }, 200, [=](int port) { EXPECT_EQ(status(port, "w1"), "paid"); }},
        {"resolve", "POST", [](int) { return Fixed("/v1/payments/w2/resolve"); },
         [](int) { return Fixed(""); }, 200,
         [=](int port) {
             // Not closed as void: the id can still be paid.
             EXPECT_EQ(status(port, "w2"), "unknown");
         }},
        {"payment log", "GET",
         [=](int port) {
             // The one payment of 5 makes the log non-empty and is the total that unchanged
             // expects afterwards.
             payW1(port);
             return Fixed("/v1/payments");
         },
         [](int) { return Fixed(""); }, 200, [](int port) { EXPECT_EQ(ReadPayoutLog(port).paid, 5); }},
        {"switches", "POST", [](int) { return Fixed("/v1/switches"); },
         [](int) { return Fixed(R"({"fail":true,"slowMs":50})"); }, 200,
         [](int port) {
             // An empty object names no switch, so the answer shows the present values. Had a
             // refused request got through, fail would be true and slowMs 50.
             json now = PayoutApi(port).Post("/v1/switches", json::object()).Json();
             EXPECT_EQ(now["fail"], false);
             EXPECT_EQ(now["slowMs"], 0);
         }},
        {"code exchange", "POST", [](int) { return Fixed("/v1/login-codes/exchange"); },
         [](int port) {
             // The body is built once per route, so the same code goes into all the refused
             // requests and into the final good one.
             return json{{"code", LoginCode(port, "route-case")}, {"redirectUri", kBack}}.dump();
         },
         200,
         [](int) {
             // The code was not spent: checked by the right key's answer, which comes after this.
         }},
    };
}

TEST(PayoutKeyTest, EveryApiRouteRefusesAMissingOrWrongKeyAndChangesNothing) {
    const std::string& key = TestPayoutKey();
    // Changes just the last character, to 'a', or to 'b' if it was 'a' already, so the result
    // always differs from the key. A comparison of lengths or of leading characters alone would
    // accept it.
    std::string sameLength = key;
    sameLength.back() = sameLength.back() == 'a' ? 'b' : 'a';
    // nullopt sends no header at all, while "Bearer " sends a scheme with nothing after it. The
    // keys one character too long and one too short catch a comparison that stops at the shorter
    // text.
    const std::vector<std::pair<const char*, std::optional<std::string>>> refused = {
        {"no header", std::nullopt},
        {"empty bearer", "Bearer "},
        {"another key of the same length", "Bearer " + sameLength},
        {"the key and one more character", "Bearer " + key + "0"},
        {"the key short of its last character", "Bearer " + key.substr(0, key.size() - 1)},
        {"the key without a scheme", key},
        {"the key as basic credentials", "Basic " + key},
    };
    for (const RouteCase& route : Routes()) {
        SCOPED_TRACE(route.name);
        testsupport::TempDir dir("pentashot-payout");
        // A new directory and service for each route keeps the rows apart: the payment row needs
        // w1 unknown, while the status row pays it.
        InProcessPayout payout(dir.path());
        std::string path = route.path(payout.port());
        std::string body = route.body(payout.port());
        for (const auto& [what, authorization] : refused) {
            SCOPED_TRACE(what);
            Response r = Send(payout.port(), route.method, path, body, authorization);
            EXPECT_EQ(r.status, 401) << r.body;
            // The refusal must not reveal a payment's state in its text either.
            EXPECT_EQ(r.body.find("paid"), std::string::npos) << r.body;
        }
        // Has to come before the request with the right key, which makes the very change being
        // ruled out: for the payment row, w1 then goes from unknown to paid.
        route.unchanged(payout.port());
        Response right = Send(payout.port(), route.method, path, body, "Bearer " + key);
        EXPECT_EQ(right.status, route.answer) << right.body;
        // Bearer is a scheme name, whatever its case.
        if (std::string(route.method) == "GET") {
            // Limited to the GET rows, which can be repeated with the same answer; a second code
            // exchange would send a code already used.
            EXPECT_EQ(Send(payout.port(), route.method, path, body, "bearer " + key).status, route.answer);
        }
    }
}

TEST(PayoutKeyTest, TheBrowsersLoginPageAndTheHealthCheckNeedNoKey) {
    testsupport::TempDir dir("pentashot-payout");
    InProcessPayout payout(dir.path());
    std::string base = "http://127.0.0.1:" + std::to_string(payout.port());
    EXPECT_EQ(BrowserGet(base + "/login?redirect_uri=" + server::UrlEncode(kBack) + "&state=s").status, 200);
    // A code in the redirect shows that the whole login works, beyond the page merely loading.
    EXPECT_FALSE(LoginCode(payout.port(), "open-page").empty());
    EXPECT_EQ(Send(payout.port(), "GET", "/v1/health", "", std::nullopt).status, 200);
}

TEST(PayoutKeyTest, WithoutAKeyTheStandInMakesOneAtItsFirstStartKeepsItOwnerOnlyAndReusesIt) {
    testsupport::TempDir dir("pentashot-payout"), other("pentashot-payout");
    // Declared outside the block because the key is needed after the first service is gone. The
    // block's end destroys that service before another starts on the same directory.
    std::string made;
    {
        InProcessPayout payout(dir.path(), "");
        fs::path file = dir.path() / server::kPayoutKeyFileName;
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        // st_mode also holds the file type, so the mask keeps just the permission bits: read and
        // write for the owner, nothing for group or others.
        EXPECT_EQ(st.st_mode & 0777, 0600);
        made = ReadAll(file);
        // An ASSERT, since pop_back on an empty string is undefined.
        ASSERT_FALSE(made.empty());
        made.pop_back();  // the line's end
        EXPECT_EQ(made.size(), 64u);
        EXPECT_TRUE(server::IsPayoutKey(made));
        EXPECT_EQ(Send(payout.port(), "GET", "/v1/payments", "", "Bearer " + made).status, 200);
        // The key the other tests use is refused here, so the generated one is really in force.
        EXPECT_EQ(Send(payout.port(), "GET", "/v1/payments", "", "Bearer " + TestPayoutKey()).status, 401);
    }
    InProcessPayout again(dir.path(), "");
    EXPECT_EQ(Send(again.port(), "GET", "/v1/payments", "", "Bearer " + made).status, 200);
    InProcessPayout elsewhere(other.path(), "");
    // A second directory gets a key of its own; a constant built into the program would be
    // accepted here.
    EXPECT_EQ(Send(elsewhere.port(), "GET", "/v1/payments", "", "Bearer " + made).status, 401);
}

TEST(PayoutKeyTest, AStoredKeyFileThatHoldsNoKeyStopsTheStartNamingTheFile) {
    testsupport::TempDir dir("pentashot-payout");
    fs::path file = dir.path() / server::kPayoutKeyFileName;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the service reads it.
    std::ofstream(file) << "two words\n";
    server::PayoutConfig config;
    config.port = 0;
    config.dataDir = dir.path().string();
    try {
        server::PayoutService service(config);
        // FAIL records the failure and returns from the test, so a service that starts does not
        // fall into the catch below.
        FAIL() << "started with a bad key file";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
}

// A flag wins over the configuration file, which wins over the variable; a bad key is refused without
// being shown. Both programs read the same three places.
TEST(PayoutKeyTest, BothProgramsReadTheKeyFromFlagFileOrVariableInThatOrder) {
    testsupport::TempDir dir("pentashot-config");
    fs::path file = dir.path() / "config.json";
    // The setting has the flag's name without its dashes. As the stream is a temporary, the file
    // is complete before either parser opens it.
    std::ofstream(file) << R"({"payout-key": "from-file"})";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* env;
        std::string key;
    };
    const std::vector<Case> cases = {
        {"flag over file and variable",
         {"--config", file.string(), "--payout-key", "from-flag"},
         "from-env",
         "from-flag"},
        {"file over variable", {"--config", file.string()}, "from-env", "from-file"},
        {"variable alone", {}, "from-env", "from-env"},
        {"none", {}, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null env means the variable must be absent. It is removed explicitly, because the
        // previous case or the shell that started the tests may have set it.
        if (c.env)
            ::setenv(server::kPayoutKeyEnvironment, c.env, 1);
        else
            ::unsetenv(server::kPayoutKeyEnvironment);
        auto game = server::ParseFlags(c.args);
        auto payout = server::ParsePayoutFlags(c.args);
        EXPECT_EQ(game.error, "");
        EXPECT_EQ(payout.error, "");
        EXPECT_EQ(game.config.payoutKey, c.key);
        EXPECT_EQ(payout.config.apiKey, c.key);
    }
    ::unsetenv(server::kPayoutKeyEnvironment);

    // Made of letters and hyphens like the accepted "from-flag", but with a space as well. Its
    // ending is distinctive enough to search for in the error texts.
    const std::string secretLooking = "has space-secret-part";
    auto game = server::ParseFlags({"--payout-key", secretLooking});
    auto payout = server::ParsePayoutFlags({"--payout-key", secretLooking});
    EXPECT_NE(game.error, "");
    EXPECT_NE(payout.error, "");
    EXPECT_EQ(game.error.find("secret-part"), std::string::npos) << game.error;
    EXPECT_EQ(payout.error.find("secret-part"), std::string::npos) << payout.error;
}

TEST(PayoutKeyTest, ThePayoutProgramReadsTheLoginCodesLifetime) {
    EXPECT_EQ(server::ParsePayoutFlags({"--login-code-ttl", "5"}).config.loginCodeTtlSeconds, 5);
    // Bad values come back in the error field, not as an exception: zero is refused as a lifetime
    // just as text that is no number is.
    EXPECT_NE(server::ParsePayoutFlags({"--login-code-ttl", "0"}).error, "");
    EXPECT_NE(server::ParsePayoutFlags({"--login-code-ttl", "x"}).error, "");
}

// The start command's way: the stand-in makes its key, the server is handed it through the variable; a
// second server with a wrong key has its withdrawal refunded. Neither key shows in the access log or in
// either program's standard error.
TEST(PayoutKeyTest, TheKeyNeverShowsInTheAccessLogOrOnStandardError) {
    testsupport::TempDir serverDir("pentashot-server"), payoutDir("pentashot-payout"), logs("pentashot-logs");
    fs::path payoutErr = logs.path() / "payout.err", serverErr = logs.path() / "server.err",
             access = logs.path() / "access.log";
    ServerProcess payout({"--data-dir", payoutDir.path().string()}, PayoutExecutable(),
                         ChildOptions{"", payoutErr});
    // Relies on the key file being written by the time the ServerProcess constructor returns;
    // otherwise the text is empty and the next check ends the test.
    std::string key = ReadAll(payoutDir.path() / server::kPayoutKeyFileName);
    ASSERT_FALSE(key.empty());
    key.pop_back();
    // "wrong-" is six characters and replaces the first six of the key, so the length stays the
    // same. Neither key contains the other, so the searches at the end are independent.
    const std::string wrong = "wrong-" + key.substr(6);
    const std::string payoutUrl = "http://127.0.0.1:" + std::to_string(payout.port());
    // Both servers run on the same data directory, so the second one knows the account, session
    // and payout link made through the first. Only the key differs.
    auto start = [&](const std::string& withKey) {
        return std::make_unique<ServerProcess>(
            std::vector<std::string>{"--data-dir", serverDir.path().string(), "--payout", payoutUrl,
                                     "--access-log", access.string()},
            ServerExecutable(), ChildOptions{withKey, serverErr});
    };

    auto server = start(key);
    ApiClient api(server->port());
    Player p = LoginNew(api, "logged-key");
    // The answer is not checked. The call is there to put a failed exchange behind the logs that
    // are searched at the end.
    api.Post("/v1/payout-link", {{"code", "not-a-code"}, {"redirectUri", kBack}}, p.session);
    std::string code = LoginCode(payout.port(), "logged-key");
    ASSERT_EQ(api.Post("/v1/payout-link", {{"code", code}, {"redirectUri", kBack}}, p.session).status, 200);
    Fund(serverDir.path(), p.account, 30);
    Response paid = api.Post("/v1/functions/withdraw", json::object(), p.session, "k1");
    ASSERT_EQ(paid.status, 200) << paid.body;
    EXPECT_EQ(paid.Json()["status"], "paid");
    server->Signal(SIGTERM);
    // Waiting matters because the assignment below starts the new process before it destroys the
    // old object; without it two servers could share the data directory.
    server->Wait();

    server = start(wrong);
    ApiClient second(server->port());
    Fund(serverDir.path(), p.account, 20);
    Response refused = second.Post("/v1/functions/withdraw", json::object(), p.session, "k2");
    ASSERT_EQ(refused.status, 200) << refused.body;
    // The provider's refusal is an outcome of the withdrawal, not an HTTP error: status 200 with
    // "failed" inside, and the 20 points funded above are back in the balance.
    EXPECT_EQ(refused.Json()["status"], "failed");
    EXPECT_EQ(refused.Json()["balances"]["PT"], 20);
    // A fresh code, since the first was used by the link above. The 502 that follows is then due
    // to the key and not to a spent code.
    code = LoginCode(payout.port(), "logged-key");
    EXPECT_EQ(second.Post("/v1/payout-link", {{"code", code}, {"redirectUri", kBack}}, p.session).status,
              502);
    server->Signal(SIGTERM);
    server->Wait();
    json payments = Send(payout.port(), "GET", "/v1/payments", "", "Bearer " + key).Json()["payments"];
    // Exactly one payment, the 30 made with the right key: the refused withdrawal of 20 left
    // nothing at the provider.
    ASSERT_EQ(payments.size(), 1u) << payments;
    EXPECT_EQ(payments[0]["amount"], 30);
    payout.Signal(SIGTERM);
    payout.Wait();

    // Read after all the processes have ended, so nothing can be added to the logs once they are
    // searched.
    std::string accessLog = ReadAll(access), serverLog = ReadAll(serverErr), payoutLog = ReadAll(payoutErr);
    EXPECT_NE(accessLog.find("/v1/functions/withdraw"), std::string::npos);  // it did log the requests
    // Like the access log check above, this proves the capture worked; an empty file would pass
    // the searches below without showing anything.
    EXPECT_NE(serverLog.find("refused this server's key"), std::string::npos) << serverLog;
    for (const std::string& secret : {key, wrong}) {
        EXPECT_EQ(accessLog.find(secret), std::string::npos);
        EXPECT_EQ(serverLog.find(secret), std::string::npos);
        EXPECT_EQ(payoutLog.find(secret), std::string::npos);
    }
}

}  // namespace
}  // namespace servertest
