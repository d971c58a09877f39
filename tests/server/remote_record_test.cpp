// The remote record: the linked payout account's handle and e-mail, kept by the account that sent them; a
// handle of any characters is one record, the members come back in their order, and the e-mail address
// never reaches the access log.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <sstream>

#include "server_harness.h"
#include "support/temp_dir.h"
#include "withdraw_support.h"

namespace servertest {
namespace {

// The accounts are linked straight in the database, so no payout service runs here. Six accounts
// write six records before the first one is read back, so a later handle that overwrote an earlier
// one would show.
TEST(RemoteRecordTest, EachAccountKeepsOneRecordWhateverItsHandleHolds) {
    testsupport::TempDir dir("pentashot-server");
    std::string logPath = (dir.path() / "access.log").string();
    {
        // The harness puts "--access-log off" ahead of these arguments, so the test relies on the
        // later option winning.
        ServerProcess process({"--data-dir", dir.path().string(), "--access-log", logPath});
        ApiClient api(process.port());
        // "a/b" and "a%2Fb" become equal once percent-decoded, "a" is what a cut at the slash
        // leaves, and "?" and "#" would end a URL path.
        const char* handles[] = {"a/b", "a%2Fb", "who?me", "#tag", "Zo\xC3\xAB/\xE6\x88\x98", "a"};
        std::vector<Player> players;
        std::vector<json> records;
        int n = 0;
        for (const char* handle : handles) {
            Player p = LoginNew(api, "record-" + std::to_string(n));
            json record = {{"GamerTag", handle}, {"Email", "player" + std::to_string(n) + "@mail.test"}};
            LinkInDatabase(dir.path(), p.account, 100 + n++, handle, record["Email"]);
            Response put = api.Put("/v1/remote-record", record, p.session);
            ASSERT_EQ(put.status, 200) << handle << put.body;
            players.push_back(p);
            records.push_back(record);
        }
        // A second write of the same record changes nobody's.
        ASSERT_EQ(api.Put("/v1/remote-record", records[5], players[5].session).status, 200);
        for (std::size_t i = 0; i < players.size(); ++i) {
            Response got = api.Get("/v1/remote-record", players[i].session);
            ASSERT_EQ(got.status, 200);
            // The raw text is compared because the test's json type sorts its keys and would hide
            // the order: GamerTag must come before Email.
            EXPECT_EQ(got.body, "{\"GamerTag\":" + json(handles[i]).dump() + ",\"Email\":\"player" +
                                    std::to_string(i) + "@mail.test\"}");
        }
        // An address without "@" is refused even for a linked account. In the next request the
        // empty token falls back to the client's own, also empty, so no Authorization header goes
        // out.
        EXPECT_EQ(
            api.Put("/v1/remote-record", {{"GamerTag", "x"}, {"Email", "y"}}, players[0].session).status,
            400);
        EXPECT_EQ(api.Put("/v1/remote-record", {{"GamerTag", "x"}, {"Email", "y@z"}}, "").status, 401);
        // The log is read after the child has ended, so lines written during its shutdown are in
        // the file too.
        process.Signal(SIGTERM);
        process.Wait();
    }
    std::ifstream in(logPath);
    std::stringstream text;
    text << in.rdbuf();
    // Finding the route first proves that requests were logged; without it, the missing address
    // would prove nothing.
    EXPECT_NE(text.str().find("/v1/remote-record"), std::string::npos);
    EXPECT_EQ(text.str().find("@mail.test"), std::string::npos);
}

// Two accounts cannot keep one handle with two addresses: each record is its own payout link's, traded by
// the server, whatever the client sends; a later link carries the record with it.
TEST(RemoteRecordTest, TheRecordIsThePayoutLinksHandleAndEmail) {
    testsupport::TempDir dir("pentashot-server"), payoutDir("pentashot-payout");
    InProcessPayout payout(payoutDir.path());
    server::ServerConfig config = FreshConfig(dir.path());
    config.payoutUrl = payout.url();
    InProcessServer server(config);
    ApiClient api(server.port());
    Player owner = LoginNew(api, "owner"), other = LoginNew(api, "other"),
           unlinked = LoginNew(api, "unlinked");
    LinkPayout(api, owner, payout.port(), "SharedTag");
    LinkPayout(api, other, payout.port(), "OtherTag");
    auto record = [](const std::string& tag, const std::string& email) {
        return json{{"GamerTag", tag}, {"Email", email}};
    };

    struct Case {
        const char* name;
        const Player& player;
        json record;
        int status;
        std::string error;
    } cases[] = {
        {"another's handle with one's own address", other, record("SharedTag", "OtherTag@payout.test"), 409,
         "record_not_linked"},
        {"another's handle and address", other, record("SharedTag", "SharedTag@payout.test"), 409,
         "record_not_linked"},
        {"one's own handle with another address", owner, record("SharedTag", "thief@mail.test"), 409,
         "record_not_linked"},
        {"no payout link", unlinked, record("SharedTag", "SharedTag@payout.test"), 409,
         "payout_link_required"},
    };
    // The 404 shows that a refusal stores nothing. It also shows that linking alone makes no
    // record, since owner and other are already linked; hence the accepted writes must come after
    // this loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Response r = api.Put("/v1/remote-record", c.record, c.player.session);
        EXPECT_EQ(r.status, c.status) << r.body;
        EXPECT_EQ(r.Json().value("error", ""), c.error) << r.body;
        EXPECT_EQ(api.Get("/v1/remote-record", c.player.session).status, 404) << "nothing stored";
    }
    ASSERT_EQ(
        api.Put("/v1/remote-record", record("SharedTag", "SharedTag@payout.test"), owner.session).status,
        200);
    ASSERT_EQ(api.Put("/v1/remote-record", record("OtherTag", "OtherTag@payout.test"), other.session).status,
              200);
    // Read after the other account's write, to show that it left this record alone.
    EXPECT_EQ(api.Get("/v1/remote-record", owner.session).Json(),
              record("SharedTag", "SharedTag@payout.test"));

    // No PUT follows this second link, so the new handle and address can only have come from the
    // link itself.
    LinkPayout(api, other, payout.port(), "RenamedTag");
    EXPECT_EQ(api.Get("/v1/remote-record", other.session).Json(),
              record("RenamedTag", "RenamedTag@payout.test"));
}

}  // namespace
}  // namespace servertest
