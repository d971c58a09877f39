/*
 * Declares the game server's settings as one table and uses it to turn the command line into a
 * ParsedFlags. Table() ties each key to a ServerConfig member and, for numbers, to the limits of
 * its value; ReadFlags gets the table, the arguments and parsed.config to work on. ParseFlags then
 * adds a rule the table does not express, that the admin password's digest may not stand on the
 * command line. HelpText is separate, hand-written text and takes nothing from the table.
 */
#include "server/game/config.h"

#include "server/common/flag_table.h"

namespace server {
namespace {

using T = FlagTable<ServerConfig>;

// Each row is a key, the member it belongs to and, for numbers, the lowest and highest value. A
// new setting needs a row here, a member in ServerConfig and a mention in HelpText. The rows hold
// pointers to members, not to one object, and the table is built once, at the first call.
const T& Table() {
    // Units differ by row: keys ending in -ms are milliseconds, those ending in -ttl seconds. The
    // shifted limits are powers of two, so 64LL << 20 is 67108864 bytes for max-body and 16LL <<
    // 20 is 16777216 for max-record. The LL in the clock-offset limits keeps 100 * 365 * 86400 =
    // 3153600000 from overflowing a 32-bit int. The rates may be 0, which HelpText gives as no
    // limit, but their bursts start at 1.
    static const T table{
        {
            {"listen", T::Text(&ServerConfig::listen)},
            {"port", T::Number(&ServerConfig::port, 0, 65535)},
            {"data-dir", T::Text(&ServerConfig::dataDir)},
            {"database", T::Text(&ServerConfig::database)},
            {"rank-index", T::Text(&ServerConfig::rankIndex)},
            {"clock-offset",
             T::Number(&ServerConfig::clockOffsetSeconds, -100LL * 365 * 86400, 100LL * 365 * 86400)},
            {"threads", T::Number(&ServerConfig::threads, 1, 4096)},
            {"max-body", T::Number(&ServerConfig::maxBodyBytes, 256, 64LL << 20)},
            {"session-ttl", T::Number(&ServerConfig::sessionTtlSeconds, 1, 365LL * 86400)},
            {"daily-cap", T::Number(&ServerConfig::dailyGrantCap, 0, 1LL << 40)},
            {"max-score", T::Number(&ServerConfig::maxScore, 0, 1LL << 53)},
            {"read-timeout", T::Number(&ServerConfig::readTimeoutSeconds, 1, 3600)},
            {"access-log", T::Text(&ServerConfig::accessLog)},
            {"payout", T::Text(&ServerConfig::payoutUrl)},
            {"payout-key", T::Key(&ServerConfig::payoutKey)},
            {"payout-timeout-ms", T::Number(&ServerConfig::payoutTimeoutMs, 1, 600000)},
            {"withdraw-limit", T::Number(&ServerConfig::withdrawLimit, 0, 1LL << 40)},
            {"wheel-table", T::Text(&ServerConfig::wheelTable)},
            {"wheel-point-spins", T::Number(&ServerConfig::wheelPointSpins, 0, 1LL << 40)},
            {"admin-listen", T::Text(&ServerConfig::adminListen)},
            {"admin-password-digest", T::Text(&ServerConfig::adminPasswordDigest)},
            {"settle-interval-ms", T::Number(&ServerConfig::settleIntervalMs, 10, 3600000)},
            {"sync-interval-ms", T::Number(&ServerConfig::syncIntervalMs, 10, 60000)},
            {"session-cache-ms", T::Number(&ServerConfig::sessionCacheMs, 0, 60000)},
            {"idempotency-ttl", T::Number(&ServerConfig::idempotencyTtlSeconds, 60, 365LL * 86400)},
            {"run-ttl", T::Number(&ServerConfig::runTtlSeconds, 60, 365LL * 86400)},
            {"prune-interval", T::Number(&ServerConfig::pruneIntervalSeconds, 1, 86400)},
            {"claim-retention", T::Number(&ServerConfig::claimRetentionSeconds, 60, 10LL * 365 * 86400)},
            {"metrics-from-anywhere", T::Number(&ServerConfig::metricsFromAnywhere, 0, 1)},
            {"address-rate", T::Number(&ServerConfig::addressRate, 0, 1000000)},
            {"address-burst", T::Number(&ServerConfig::addressBurst, 1, 1000000)},
            {"account-rate", T::Number(&ServerConfig::accountRate, 0, 1000000)},
            {"account-burst", T::Number(&ServerConfig::accountBurst, 1, 1000000)},
            {"ticket-ttl", T::Number(&ServerConfig::ticketTtlSeconds, 60, 365LL * 86400)},
            {"ticket-stock", T::Number(&ServerConfig::ticketStock, 0, 1000)},
            {"max-record", T::Number(&ServerConfig::maxRecordBytes, 256, 16LL << 20)},
            {"links-per-payout-account", T::Number(&ServerConfig::linksPerPayoutAccount, 1, 1000000)},
            {"account-creation-rate", T::Number(&ServerConfig::accountCreationPerHour, 0, 1000000)},
            {"account-creation-burst", T::Number(&ServerConfig::accountCreationBurst, 1, 1000000)},
        },
        {},
        &ServerConfig::payoutKey,
    };
    return table;
}

}  // namespace

// A non-empty error means that the arguments were refused. The config may already hold some of the
// values by then, the refused digest among them, so callers must look at the error before they use
// it.
ParsedFlags ParseFlags(const std::vector<std::string>& args) {
    ParsedFlags parsed;
    FlagsRead read = ReadFlags(Table(), args, parsed.config);
    parsed.help = read.help;
    // An error from ReadFlags is kept, because the check below writes only while the error is
    // empty. It compares the start of each argument, so both "--admin-password-digest X" and
    // "--admin-password-digest=X" are caught. The key keeps its row in Table() for the sake of the
    // --config file, the one place the digest may come from.
    parsed.error = read.error;
    // A flag would show the credential in the process list.
    for (const auto& arg : args)
        if (parsed.error.empty() && arg.rfind("--admin-password-digest", 0) == 0)
            parsed.error = "the admin password's digest is read only from the --config file";
    return parsed;
}

// The defaults are typed in by hand; Table() holds none, only the limits, which are not shown
// here. The long defaults are in seconds: 604800, 172800 and 2592000 are 7, 2 and 30 days. A key
// can share another's entry, as address-burst does with address-rate. The raw string ends at the
// first closing parenthesis that is followed by a double quote, so the text must not hold that
// pair.
std::string HelpText() {
    return R"(pentashot-server: the game's back end (accounts, points, leaderboards, time).

  --port P            port to listen on (default 8787; 0 picks a free one, printed at start)
  --listen ADDR       address to listen on (default 127.0.0.1)
  --data-dir DIR      folder of the SQLite database "pentashot-server.sqlite3" (default .)
  --database URL      postgresql://user@host:port/db to keep everything in PostgreSQL instead
  --rank-index URL    redis://host:port[/key] to rank in a Redis sorted set (several servers, one database)
  --config FILE       JSON object with any of these keys ("port": 8787, "data-dir": "..."); flags win
  --threads N         request worker threads; connections wait on one event loop (default 64)
  --max-body BYTES    largest request body accepted (default 16384)
  --session-ttl S     seconds a session token lives (default 86400)
  --daily-cap N       points an account can be granted per UTC day for verified wins (default 50)
  --payout URL        the payout provider, http://host:port (default http://127.0.0.1:8788)
  --payout-key KEY    the payout provider's bearer key (else the file's "payout-key", else the variable
                      PENTASHOT_PAYOUT_KEY; a flag shows in the process list, so prefer those two)
  --payout-timeout-ms N  how long one payout call may take (default 5000)
  --withdraw-limit N  satoshis a payout account can be paid per UTC day, shared by every game account
                      linked to it (default 200)
  --wheel-table FILE  the lucky wheel's table (default the game's content/Daily/LuckyWheel.json)
  --wheel-point-spins N  wheel spins per account and UTC day that can land on points; later spins
                      land on the other pieces (default 3)
  --settle-interval-ms N  how often pending withdrawals nobody is paying are asked about (default 2000)
  --sync-interval-ms N  how often other servers' name and score changes are picked up and the rank
                      index is checked (and rebuilt when it lost its data) (default 250)
  --session-cache-ms N  how long a checked session is trusted before the database is asked again; a
                      logout on another server takes effect within it (default 1000)
  --idempotency-ttl S  seconds a change's first reply is kept for retries (default 604800)
  --run-ttl S         seconds a level's run id can be paid (default 172800)
  --prune-interval S  how often expired sessions, run ids and idempotency keys are deleted (default 600)
  --claim-retention S  seconds a claim is kept after its verdict, then pruned with them; a pending claim
                      is never pruned (default 2592000)
  --metrics-from-anywhere 1  let /metrics answer every address (default: loopback only)
  --address-rate N    requests a second one source address may send, bursts of --address-burst
                      (default 100) above it; 0 (default): no limit
  --account-rate N    the same for one account's signed-in requests (burst --account-burst, default 50)
  --ticket-ttl S      seconds a ticket for offline play (issueRuns) can be claimed (default 604800)
  --ticket-stock N    unused, unexpired tickets one account may hold (default 20)
  --max-record BYTES  largest run record a claim may carry, decoded (default 65536)
  --links-per-payout-account N  game accounts one payout account may be linked to (default 3)
  --account-creation-rate N  new accounts per hour one source address may create, bursts of
                      --account-creation-burst (default 5) above it; 0 (default): no limit
  --max-score N       highest score UpdateHighScore accepts (default 1000000000)
  --read-timeout S    seconds to wait for a request (default 5)
  --clock-offset S    shift the server's clock by S seconds (tests)
  --access-log WHERE  "-" standard output (default), "off", or a file; one JSON line per request
  --admin-listen HOST:PORT  serve the operators' console there (default off); it needs
                      "admin-password-digest" in the --config file (make one with --admin-digest,
                      which reads the password from standard input)
  --help              this text

SIGTERM or SIGINT stops it after the requests in progress are answered.
)";
}

}  // namespace server
