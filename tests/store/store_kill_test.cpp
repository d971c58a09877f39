// A writer process killed with SIGKILL: the store must reopen, pass SQLite's integrity check, and hold
// exactly the frames that were committed (each frame all or nothing).
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>

#include "platform/store/key_value_store.h"
#include "store_test_support.h"

namespace eng {
namespace {

using store_test::RawDb;
using store_test::TempDir;
namespace fs = std::filesystem;

constexpr int kCounters = 20;  // writes per frame besides the frame number and the frame's own key

std::string CounterKey(int i) {
    return "counter" + std::to_string(i);
}
std::string FrameKey(int frame) {
    return "k" + std::to_string(frame);
}

// Runs frames forever, continuing from what the store holds; after each Commit it reports the frame number.
[[noreturn]] void WriterChild(const fs::path& path, int reportFd) {
    try {
        auto store = KeyValueStore::Open(path);
        int frame = store->GetInt("frame");
        for (;;) {
            ++frame;
            store->SetInt("frame", frame);
            for (int i = 0; i < kCounters; ++i) {
                if (i % 2 == 0)
                    store->SetInt(CounterKey(i), frame);
                else
                    store->SetString(CounterKey(i), std::to_string(frame));
            }
            store->SetInt(FrameKey(frame), frame);
            store->Commit();
            if (write(reportFd, &frame, sizeof frame) != sizeof frame) _exit(4);
        }
    } catch (...) {
        _exit(3);
    }
}

// Reads whatever frame numbers are waiting in the pipe; returns false at end of file.
bool Drain(int fd, int timeoutMs, int& lastReported, std::string& partial) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return true;
    char buffer[4096];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    partial.append(buffer, std::size_t(n));
    while (partial.size() >= sizeof(int)) {
        std::memcpy(&lastReported, partial.data(), sizeof(int));
        partial.erase(0, sizeof(int));
    }
    return true;
}

void ExpectCommittedPrefix(const fs::path& path, int lastReported) {
    if (!fs::exists(path)) {
        EXPECT_EQ(0, lastReported) << "reported frames but left no file";
        return;
    }
    {
        RawDb raw(path);
        EXPECT_EQ("ok", raw.Query("PRAGMA integrity_check"));
    }
    std::unique_ptr<KeyValueStore> store;
    ASSERT_NO_THROW(store = KeyValueStore::Open(path));
    const int frame = store->GetInt("frame");
    // Every reported frame was committed; at most the one after it committed before its report was written.
    EXPECT_GE(frame, lastReported);
    EXPECT_LE(frame, lastReported + 1);
    for (int i = 0; i < kCounters && frame > 0; ++i) {
        if (i % 2 == 0)
            EXPECT_EQ(frame, store->GetInt(CounterKey(i), -1)) << CounterKey(i);
        else
            EXPECT_EQ(std::to_string(frame), store->GetString(CounterKey(i), "none")) << CounterKey(i);
    }
    for (int f = 1; f <= frame; ++f)
        if (store->GetInt(FrameKey(f), -1) != f) {
            ADD_FAILURE() << "frame " << f << " missing its key";
            break;
        }
    const std::size_t expectedKeys = frame == 0 ? 0 : std::size_t(1 + kCounters + frame);
    EXPECT_EQ(expectedKeys, store->size()) << "keys of an uncommitted frame survived";
}

TEST(StoreKill, KilledWriterLeavesCommittedFramesOnly) {
    TempDir dir;
    const fs::path path = dir / "store.sqlite3";
    const unsigned seed = std::random_device{}();
    std::mt19937 rng(seed);
    RecordProperty("seed", std::to_string(seed));
    SCOPED_TRACE("seed " + std::to_string(seed));

    int committed = 0;  // frames known to be committed before this round
    int roundsKilledMidRun = 0;
    // Rounds go on until enough of them killed the writer mid-run (on a loaded machine the writer may need
    // longer to get going: later rounds wait longer), so the check below measures the store, not the load.
    for (int round = 0; round < 40 && (round < 10 || roundsKilledMidRun <= 3); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(0, pipe(fds));
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            WriterChild(path, fds[1]);
        }
        close(fds[1]);

        // Some rounds kill the writer while it is still opening the store and replaying the last crash.
        const int killAfterMs = round % 3 == 0 ? int(rng() % 3) : 2 + int(rng() % 40) + (round / 10) * 60;
        int lastReported = committed;
        std::string partial;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(killAfterMs);
        while (std::chrono::steady_clock::now() < deadline) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (!Drain(fds[0], int(std::max<long long>(left.count(), 0)), lastReported, partial)) break;
        }
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        while (Drain(fds[0], 1000, lastReported, partial)) {
        }
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "writer ended on its own, status " << status;

        ExpectCommittedPrefix(path, lastReported);
        if (HasFailure()) return;
        if (lastReported > committed) ++roundsKilledMidRun;
        committed = KeyValueStore::Open(path)->GetInt("frame");
    }
    EXPECT_GT(roundsKilledMidRun, 3) << "the writer was rarely killed while writing";
    EXPECT_GT(committed, 0);
}

TEST(StoreKill, UncommittedWritesAreGoneAfterACrash) {
    TempDir dir;
    const fs::path path = dir / "store.sqlite3";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            auto store = KeyValueStore::Open(path);
            store->SetInt("a", 1);
            store->SetString("s", "one");
            store->Commit();
            store->SetInt("a", 2);
            store->DeleteKey("s");
            store->SetInt("b", 3);
            kill(getpid(), SIGKILL);
        } catch (...) {
        }
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    auto store = KeyValueStore::Open(path);
    EXPECT_EQ(1, store->GetInt("a"));
    EXPECT_EQ("one", store->GetString("s"));
    EXPECT_FALSE(store->HasKey("b"));
}

}  // namespace
}  // namespace eng
