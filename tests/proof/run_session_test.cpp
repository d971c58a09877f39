// The hand-off between a level start and the online code: a ticket is used by one start only, the
// online code's stock is asked when none was set, and a start without either plays under a local seed.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "proof/run_session.h"

namespace ps {
namespace {

TEST(RunSession, ATicketServesOneLevelStart) {
    eng::World world;
    RunSession& session = RunSession::Of(world);
    session.SetLocalSeed(77);
    session.SetNextTicket(RunTicket{"r1", 5});
    RunTicket first = session.TakeTicket(world);
    EXPECT_EQ(first.runId, "r1");
    EXPECT_EQ(first.seed, 5u);
    RunTicket second = session.TakeTicket(world);
    EXPECT_EQ(second.runId, "");
    EXPECT_EQ(second.seed, 77u);

    int asked = 0;
    session.SetTicketSource([&]() -> std::optional<RunTicket> {
        if (++asked > 1) return std::nullopt;
        return RunTicket{"stock", 9};
    });
    session.SetNextTicket(RunTicket{"set", 1});
    EXPECT_EQ(session.TakeTicket(world).runId, "set");  // a ticket set wins over the stock
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(session.TakeTicket(world).runId, "stock");
    EXPECT_EQ(session.TakeTicket(world).runId, "");  // the stock is out
}

TEST(RunSession, FinishedRunsReachEveryListenerUntilItLeaves) {
    eng::World world;
    RunSession& session = RunSession::Of(world);
    std::vector<std::string> heard;
    int a = session.Listen([&](const FinishedRun& run) { heard.push_back("a:" + run.record.runId); });
    session.Listen([&](const FinishedRun& run) { heard.push_back("b:" + run.record.runId); });
    FinishedRun run;
    run.record.runId = "x";
    session.Finish(run);
    session.Unlisten(a);
    run.record.runId = "y";
    session.Finish(run);
    EXPECT_EQ(heard, (std::vector<std::string>{"a:x", "b:x", "b:y"}));
    ASSERT_TRUE(session.lastFinished());
    EXPECT_EQ(session.lastFinished()->record.runId, "y");

    eng::World other;
    EXPECT_FALSE(RunSession::Of(other).lastFinished());
}

}  // namespace
}  // namespace ps
