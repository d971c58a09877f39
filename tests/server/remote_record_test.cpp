// The remote record: kept by the account that sent it, a handle of any characters is one record, the
// members come back in their order, and the e-mail address never reaches the access log.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <sstream>

#include "server_harness.h"
#include "support/temp_dir.h"

namespace servertest {
namespace {

TEST(RemoteRecordTest, EachAccountKeepsOneRecordWhateverItsHandleHolds) {
    testsupport::TempDir dir("pentashot-server");
    std::string logPath = (dir.path() / "access.log").string();
    {
        ServerProcess process({"--data-dir", dir.path().string(), "--access-log", logPath});
        ApiClient api(process.port());
        const char* handles[] = {"a/b", "a%2Fb", "who?me", "#tag", "Zo\xC3\xAB/\xE6\x88\x98", "a"};
        std::vector<Player> players;
        int n = 0;
        for (const char* handle : handles) {
            Player p = LoginNew(api, "record-" + std::to_string(n));
            json record = {{"GamerTag", handle}, {"Email", "player" + std::to_string(n++) + "@mail.test"}};
            Response put = api.Put("/v1/remote-record", record, p.session);
            ASSERT_EQ(put.status, 200) << handle << put.body;
            players.push_back(p);
        }
        // A second write replaces the account's record; nobody else's moves.
        ASSERT_EQ(
            api.Put("/v1/remote-record", {{"GamerTag", "a"}, {"Email", "new@mail.test"}}, players[5].session)
                .status,
            200);
        for (std::size_t i = 0; i < players.size(); ++i) {
            Response got = api.Get("/v1/remote-record", players[i].session);
            ASSERT_EQ(got.status, 200);
            std::string email = i == 5 ? "new@mail.test" : "player" + std::to_string(i) + "@mail.test";
            EXPECT_EQ(got.body, "{\"GamerTag\":" + json(handles[i]).dump() + ",\"Email\":\"" + email + "\"}");
        }
        EXPECT_EQ(
            api.Put("/v1/remote-record", {{"GamerTag", "x"}, {"Email", "y"}}, players[0].session).status,
            400);
        EXPECT_EQ(api.Put("/v1/remote-record", {{"GamerTag", "x"}, {"Email", "y@z"}}, "").status, 401);
        process.Signal(SIGTERM);
        process.Wait();
    }
    std::ifstream in(logPath);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("/v1/remote-record"), std::string::npos);
    EXPECT_EQ(text.str().find("@mail.test"), std::string::npos);
}

}  // namespace
}  // namespace servertest
