// The payout stand-in's login and the server's link: what the page echoes is escaped, codes go only to
// loopback return addresses, each code is traded once and before it expires, and a withdrawal pays only
// a linked account.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "claim_support.h"
#include "server/payout/payout_accounts.h"
#include "server/payout/payout_login_page.h"
#include "support/temp_dir.h"
#include "withdraw_support.h"

namespace servertest {
namespace {

const std::string kBack = "http://127.0.0.1:5000/payout-login";

std::string LoginPage(int payoutPort, const std::string& redirect, const std::string& state) {
    return "http://127.0.0.1:" + std::to_string(payoutPort) +
           "/login?redirect_uri=" + server::UrlEncode(redirect) + "&state=" + server::UrlEncode(state);
}

Response Exchange(int payoutPort, const std::string& code, const std::string& redirect) {
    return PayoutApi(payoutPort)
        .Post("/v1/login-codes/exchange", {{"code", code}, {"redirectUri", redirect}});
}

TEST(PayoutLoginPageTest, ThePageEscapesWhatItEchoesAndOnlyLoopbackReturnAddressesGetACode) {
    testsupport::TempDir dir("pentashot-payout");
    InProcessPayout payout(dir.path());
    BrowserPage page = BrowserGet(LoginPage(payout.port(), kBack, "\"><script>alert(1)</script>"));
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos)
        << page.body;
    EXPECT_EQ(page.body.find("<script>"), std::string::npos);
    EXPECT_NE(page.body.find("name=\"redirect_uri\" value=\"" + kBack + "\""), std::string::npos);

    const char* refused[] = {
        "",
        "http://localhost:5000/cb",
        "https://127.0.0.1:5000/cb",
        "http://127.0.0.1.evil.test:5000/cb",
        "http://127.0.0.1:5000@evil.test/cb",
        "http://127.0.0.1/cb",
        "http://127.0.0.1:0/cb",
        "http://127.0.0.1:70000/cb",
        "http://127.0.0.1:5000",
        "http://127.0.0.1:5000/cb?next=http://evil.test",
        "http://127.0.0.1:5000/cb#x",
        "http://127.0.0.2:5000/cb",
        "http://evil.test/cb",
    };
    for (const char* redirect : refused) {
        SCOPED_TRACE(redirect);
        EXPECT_EQ(BrowserGet(LoginPage(payout.port(), redirect, "s")).status, 400);
        EXPECT_EQ(PayoutLoginRedirect(payout.port(), "tag", "tag@payout.test", redirect, "s"), "");
    }
    EXPECT_EQ(BrowserGet(LoginPage(payout.port(), kBack, "")).status, 400) << "a login without a state";
}

TEST(PayoutLoginPageTest, ACodeIsTradedOnceForItsOwnReturnAddressAndAHandleKeepsItsEmail) {
    testsupport::TempDir dir("pentashot-payout");
    InProcessPayout payout(dir.path());
    const std::string state = "a b&c=d/é";
    std::string back = PayoutLoginRedirect(payout.port(), "Zoë/#?%", "zoe@payout.test", kBack, state);
    ASSERT_EQ(back.rfind(kBack + "?code=", 0), 0u) << back;
    EXPECT_EQ(QueryParam(back, "state"), state) << back;
    std::string code = QueryParam(back, "code");

    Response first = Exchange(payout.port(), code, kBack);
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(first.Json()["handle"], "Zoë/#?%");
    EXPECT_EQ(first.Json()["email"], "zoe@payout.test");
    EXPECT_EQ(Exchange(payout.port(), code, kBack).status, 400) << "a code is good once";

    // A code tried for another address is spent: whoever held it cannot try again with the right one.
    std::string other =
        QueryParam(PayoutLoginRedirect(payout.port(), "Zoë/#?%", "zoe@payout.test", kBack, "s"), "code");
    EXPECT_EQ(Exchange(payout.port(), other, "http://127.0.0.1:5001/payout-login").status, 400);
    EXPECT_EQ(Exchange(payout.port(), other, kBack).status, 400);
    EXPECT_EQ(Exchange(payout.port(), "made-up", kBack).status, 400);

    // The handle names one account; the same handle with another e-mail address is refused.
    std::string again =
        QueryParam(PayoutLoginRedirect(payout.port(), "Zoë/#?%", "zoe@payout.test", kBack, "s"), "code");
    EXPECT_EQ(Exchange(payout.port(), again, kBack).Json()["payoutAccount"], first.Json()["payoutAccount"]);
    EXPECT_EQ(PayoutLoginRedirect(payout.port(), "Zoë/#?%", "thief@payout.test", kBack, "s"), "");
}

TEST(PayoutAccountsTest, ACodeExpiresAfterItsTimeToLive) {
    testsupport::TempDir dir("pentashot-payout");
    server::PayoutAccounts accounts(dir.path().string(), 60);
    auto account = accounts.FindOrCreate("tag", "tag@payout.test");
    ASSERT_TRUE(account);
    std::string late = accounts.IssueCode(account->id, kBack, 1000);
    std::string inTime = accounts.IssueCode(account->id, kBack, 1000);
    EXPECT_FALSE(accounts.Exchange(late, kBack, 1060));
    auto traded = accounts.Exchange(inTime, kBack, 1059);
    ASSERT_TRUE(traded);
    EXPECT_EQ(traded->id, account->id);
}

// The server's link route and the withdrawal's login check, with an in-process provider.
class PayoutLinkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        config_ = FreshConfig(dir_.path());
        config_.payoutUrl = payout_.url();
        server_ = std::make_unique<InProcessServer>(config_);
        api_ = std::make_unique<ApiClient>(server_->port());
    }
    Response Link(const Player& p, const std::string& code, const std::string& redirect = kBack) {
        return api_->Post("/v1/payout-link", {{"code", code}, {"redirectUri", redirect}}, p.session);
    }
    std::string Code(const std::string& handle) {
        return QueryParam(PayoutLoginRedirect(payout_.port(), handle, handle + "@payout.test", kBack, "s"),
                          "code");
    }

    testsupport::TempDir dir_{"pentashot-server"}, payoutDir_{"pentashot-payout"};
    InProcessPayout payout_{payoutDir_.path()};
    server::ServerConfig config_;
    std::unique_ptr<InProcessServer> server_;
    std::unique_ptr<ApiClient> api_;
};

TEST_F(PayoutLinkTest, AnUnlinkedWithdrawalAsksForThePayoutLoginAndALinkedOneIsPaidToItsAccount) {
    Player p = LoginNew(*api_, "unlinked");
    Fund(dir_.path(), p.account, 120);
    Response refused = api_->Post("/v1/functions/withdraw", json::object(), p.session, "k1");
    EXPECT_EQ(refused.Json()["data"], "please login with ZEBEDEE") << refused.body;
    EXPECT_EQ(refused.Json()["success"], false);
    EXPECT_EQ(refused.Json()["balances"]["PT"], 120);
    EXPECT_EQ(refused.Json()["withdrawnToday"], 0);
    EXPECT_TRUE(ReadPayoutLog(payout_.port()).statusById.empty());

    Code("someone-else");  // so the payout account's number is not the game account's
    Response linked = Link(p, Code("linked-tag"));
    ASSERT_EQ(linked.status, 200) << linked.body;
    EXPECT_EQ(linked.Json()["handle"], "linked-tag");
    EXPECT_EQ(linked.Json()["email"], "linked-tag@payout.test");
    long long payee = linked.Json()["payoutAccount"];
    ASSERT_NE(payee, p.account);

    Response paid = api_->Post("/v1/functions/withdraw", json::object(), p.session, "k2");
    EXPECT_EQ(paid.Json()["status"], "paid") << paid.body;
    PayoutTotals log = ReadPayoutLog(payout_.port());
    EXPECT_EQ(log.paidByAccount[payee], 120);
    EXPECT_EQ(log.paid, 120);
    ExpectBooksAgree(dir_.path(), p.account, log);
}

TEST_F(PayoutLinkTest, TheLinkRouteRefusesSpentForeignAndMadeUpCodes) {
    Player first = LoginNew(*api_, "first");
    Player second = LoginNew(*api_, "second");
    std::string code = Code("first-tag");
    ASSERT_EQ(Link(first, code).status, 200);
    struct Case {
        const char* name;
        std::string code, redirect;
        int status;
    } cases[] = {
        {"spent", code, kBack, 403},
        {"made up", "0123456789abcdef", kBack, 403},
        {"another address", Code("second-tag"), "http://127.0.0.1:5001/payout-login", 403},
        {"not loopback", Code("second-tag"), "http://evil.test/payout-login", 400},
        {"empty", "", kBack, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Link(second, c.code, c.redirect).status, c.status);
    }
    EXPECT_EQ(api_->Post("/v1/payout-link", {{"code", Code("x")}, {"redirectUri", kBack}}).status, 401);
    Fund(dir_.path(), second.account, 10);
    EXPECT_EQ(api_->Post("/v1/functions/withdraw", json::object(), second.session, "k").Json()["data"],
              "please login with ZEBEDEE");
}

// Links and withdrawals wait on the payout provider on workers of their own: with the provider slow and
// more of them waiting than the server has request workers, leaderboard reads still answer at once.
TEST(ProviderWorkersTest, ASlowProviderHoldsNoWorkerALeaderboardReadNeeds) {
    testsupport::TempDir dir("pentashot-server"), payoutDir("pentashot-payout");
    InProcessPayout payout(payoutDir.path());
    server::ServerConfig config = FreshConfig(dir.path());
    config.payoutUrl = payout.url();
    config.threads = 2;
    InProcessServer server(config);
    ApiClient api(server.port());
    Player reader = LoginNew(api, "reader");
    std::vector<Player> linking, withdrawing;
    for (int i = 0; i < 3; ++i) {
        linking.push_back(LoginNew(api, "linking-" + std::to_string(i)));
        withdrawing.push_back(LoginNew(api, "withdrawing-" + std::to_string(i)));
        Fund(dir.path(), withdrawing.back().account, 10);
        LinkInDatabase(dir.path(), withdrawing.back().account, 500 + i);
    }
    ASSERT_EQ(PayoutApi(payout.port()).Post("/v1/switches", {{"slowMs", 800}}).status, 200);

    std::vector<std::thread> waiting;
    std::vector<int> statuses(6, 0);
    for (int i = 0; i < 3; ++i) {
        std::string code = QueryParam(
            PayoutLoginRedirect(payout.port(), "tag" + std::to_string(i), "tag@payout.test", kBack, "s"),
            "code");
        waiting.emplace_back([&, i, code] {
            ApiClient own(server.port());
            statuses[i] =
                own.Post("/v1/payout-link", {{"code", code}, {"redirectUri", kBack}}, linking[i].session)
                    .status;
        });
        waiting.emplace_back([&, i] {
            ApiClient own(server.port());
            statuses[3 + i] =
                own.Post("/v1/functions/withdraw", json::object(), withdrawing[i].session, "w").status;
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // all six are with the provider now
    for (int round = 0; round < 5; ++round) {
        auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(api.Get("/v1/leaderboard", reader.session).status, 200);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(400))
            << "round " << round;
    }
    for (auto& t : waiting)
        t.join();
    for (int status : statuses)
        EXPECT_EQ(status, 200);
}

}  // namespace
}  // namespace servertest

namespace servertest {
namespace {

// Free game accounts multiply nothing: the daily limit is the payout account's, whatever number of game
// accounts are linked to it, and it takes only so many links; one address makes only so many accounts.
class PayoutLimitsTest : public PayoutLinkTest {
  protected:
    void Restart() {
        api_.reset();
        server_ = std::make_unique<InProcessServer>(config_);
        api_ = std::make_unique<ApiClient>(server_->port());
    }
};

TEST_F(PayoutLimitsTest, GameAccountsOfOnePayoutAccountShareItsDailyLimitAndItsLinksAreCounted) {
    config_.withdrawLimit = 200;
    config_.linksPerPayoutAccount = 2;
    Restart();
    std::vector<Player> players;
    for (int i = 0; i < 3; ++i) {
        players.push_back(LoginNew(*api_, "shared-" + std::to_string(i)));
        Fund(dir_.path(), players.back().account, 150);
    }
    ASSERT_EQ(Link(players[0], Code("shared-tag")).status, 200);
    ASSERT_EQ(Link(players[1], Code("shared-tag")).status, 200);
    Response third = Link(players[2], Code("shared-tag"));
    EXPECT_EQ(third.status, 403);
    EXPECT_EQ(third.Json()["error"], "payout_link_limit");
    EXPECT_EQ(Link(players[0], Code("shared-tag")).status, 200)
        << "a relink of a linked account is no new link";

    Response first = api_->Post("/v1/functions/withdraw", json::object(), players[0].session, "w0");
    EXPECT_EQ(first.Json()["amount"], 150) << first.body;
    Response second = api_->Post("/v1/functions/withdraw", json::object(), players[1].session, "w1");
    EXPECT_EQ(second.Json()["amount"], 50) << second.body;
    EXPECT_EQ(second.Json()["withdrawnToday"], 200);
    Response over = api_->Post("/v1/functions/withdraw", json::object(), players[1].session, "w1b");
    EXPECT_NE(over.Json()["data"].get<std::string>().find("daily limit"), std::string::npos) << over.body;
    EXPECT_EQ(over.Json()["balances"]["PT"], 100);
    Response unlinked = api_->Post("/v1/functions/withdraw", json::object(), players[2].session, "w2");
    EXPECT_EQ(unlinked.Json()["data"], "please login with ZEBEDEE");
    EXPECT_EQ(ReadPayoutLog(payout_.port()).paid, 200);
}

TEST_F(PayoutLimitsTest, OneAddressCreatesOnlyItsBurstOfAccountsAndOldAccountsStillLogIn) {
    config_.accountCreationPerHour = 1;
    config_.accountCreationBurst = 2;
    Restart();
    Player first = LoginNew(*api_, "burst-0");
    LoginNew(*api_, "burst-1");
    Response refused = api_->Post("/v1/login", {{"device", "burst-2"}});
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.Json()["error"], "too_many_accounts");
    EXPECT_EQ(api_->Post("/v1/login", {{"device", "burst-0"}, {"secret", first.secret}}).status, 200);
    // Nothing was made for the refused device: its first login later creates it.
    EXPECT_EQ(OpenDatabaseOf(config_)->Query("SELECT COUNT(*) FROM accounts").at(0).Int(0), 2);
}

}  // namespace
}  // namespace servertest
