// For the console's browser test: verifies every pending claim of a server's database as its claim says
// (a stand-in for the replay, as the server's own tests use), and with --support-score N gives every
// account verified runs that support a score of N. Usage:
//   verify_as_claimed (--data-dir DIR | --database URL) [--support-score N]
#include <cstdio>
#include <string>

#include "claim_support.h"

int main(int argc, char** argv) {
    server::ServerConfig config;
    long long support = -1;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--data-dir")
            config.dataDir = value;
        else if (flag == "--database")
            config.database = value;
        else if (flag == "--support-score")
            support = std::stoll(value);
    }
    auto db = servertest::OpenDatabaseOf(config);
    if (support >= 0)
        for (const auto& row : db->Query("SELECT id FROM accounts"))
            servertest::SupportScore(*db, row.Int(0), support);
    std::printf("%d\n", servertest::VerifyAsClaimed(*db));
    return 0;
}
