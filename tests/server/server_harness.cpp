/*
 * Starts the servers that tests talk to and carries the HTTP traffic to them. An in-process server
 * binds its port first, then serves from its own thread until the destructor stops and joins it; a
 * child process reports its port as JSON on standard output. API calls pass through ApiClient,
 * which turns each httplib result into a Response. The browser helpers use libcurl instead, and
 * LinkPayout combines both: it takes a code from the payout login's redirect and hands it to the
 * game server. PostgreSQL and Redis are driven by shell commands in temporary folders removed at
 * destruction.
 */
#include "server_harness.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "server/common/crypto.h"
#include "server/common/payout_key.h"
#include "server/game/http/http_server.h"
#include "server/game/service.h"
#include "server/payout/payout_login_page.h"
#include "server/payout/payout_service.h"

namespace servertest {

namespace fs = std::filesystem;

// Binding to port 0 makes the kernel choose a port, which getsockname then reads back. The socket
// is closed before returning, so nothing reserves the number; it serves programs that must be told
// a port, while the in-process servers bind port 0 themselves.
int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

// Built on the first call and unchanged until the process ends, so servers started at different
// times agree on it.
const std::string& TestPayoutKey() {
    static const std::string key = "test-" + server::RandomHex(24);
    return key;
}

// Binding comes before the thread starts: the port is then known to the caller, and a failed bind
// throws while there is no thread to join. The HTTP server holds on to the service by reference,
// so the service is opened first and, being declared first, destroyed last.
InProcessServer::InProcessServer(server::ServerConfig config, int port) {
    config.port = port;
    if (config.payoutKey.empty()) config.payoutKey = TestPayoutKey();
    config.accessLog = "off";
    // A cap, not a fixed size: 64 becomes 16, while 4 stays 4.
    config.threads = std::min(config.threads, 16);
    service_ = server::GameService::Open(config);
    http_ = std::make_unique<server::HttpServer>(config, *service_);
    port_ = http_->Bind();
    if (port_ <= 0) throw std::runtime_error("the test server cannot bind");
    thread_ = std::thread([this] { http_->Run(); });
    // A stop before the loop runs would be lost.
    while (!http_->running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Run must have returned before the members go, and destroying a std::thread that is still
// joinable would end the process.
InProcessServer::~InProcessServer() {
    http_->Stop();
    thread_.join();
}

InProcessPayout::InProcessPayout(const fs::path& dataDir, const std::string& key) {
    server::PayoutConfig config;
    config.port = 0;
    config.dataDir = dataDir.string();
    config.apiKey = key;
    service_ = std::make_unique<server::PayoutService>(config);
    port_ = service_->Bind();
    if (port_ <= 0) throw std::runtime_error("the test payout service cannot bind");
    thread_ = std::thread([this] { service_->Run(); });
    // Until the service answers, a failed request yields status 0 and the loop tries again.
    while (ApiClient(port_).Get("/v1/health").status != 200)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

InProcessPayout::~InProcessPayout() {
    service_->Stop();
    thread_.join();
}

fs::path ServerExecutable() {
    return PENTASHOT_SERVER_EXE;
}

fs::path PayoutExecutable() {
    return PENTASHOT_PAYOUT_EXE;
}

// The child's standard output is a pipe, from which the constructor reads one line of JSON to
// learn the port. It returns once that line has arrived and throws if it does not come or names no
// port.
ServerProcess::ServerProcess(const std::vector<std::string>& args, const fs::path& exe,
                             ChildOptions options) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ == 0) {
        // Standard output becomes the pipe's write end, and the two original descriptors are
        // closed. Once the parent closes its own write end as well, a child that dies early gives
        // end-of-file instead of a wait until the deadline.
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        if (!options.stderrFile.empty()) {
            int err = open(options.stderrFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (err >= 0) dup2(err, STDERR_FILENO);
        }
        // The child inherits the test's environment, so an empty key has to be removed explicitly
        // or a value set outside would reach it.
        if (!options.payoutKey.empty())
            setenv(server::kPayoutKeyEnvironment, options.payoutKey.c_str(), 1);
        else
            unsetenv(server::kPayoutKeyEnvironment);
        // The defaults come first so that the caller's options follow them. Port 0 lets the child
        // choose a free port.
        std::vector<std::string> all = {exe.string(), "--port", "0", "--access-log", "off"};
        all.insert(all.end(), args.begin(), args.end());
        // These pointers lead into the strings of `all`, which must not change or move before
        // execv.
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv fails. _exit skips the exit handlers and buffered output copied
        // from the test process, which must run in the parent alone.
        _exit(127);
    }
    close(pipeFds[1]);
    // The first line names the port.
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Polling in slices of 100 ms lets the deadline be checked even when the child prints nothing.
    // The line may arrive in several reads, so the pieces are joined until a newline appears.
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{pipeFds[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char c[256];
        ssize_t n = read(pipeFds[0], c, sizeof c);
        if (n <= 0) break;
        line.append(c, static_cast<std::size_t>(n));
    }
    // From here on nobody reads the child's standard output, so a program started this way must
    // not depend on writing there after its first line.
    close(pipeFds[0]);
    // With exceptions off, bad or empty text gives a discarded value, so a timeout, an early exit
    // and a garbled line all end in the same error.
    auto parsed = json::parse(line.substr(0, line.find('\n')), nullptr, false);
    if (parsed.is_discarded() || !parsed.contains("port")) {
        // A constructor that throws gets no destructor call, so the child has to be killed and
        // reaped here.
        Signal(SIGKILL);
        Wait();
        throw std::runtime_error(exe.filename().string() + " did not start: " + line);
    }
    port_ = parsed["port"];
}

ServerProcess::~ServerProcess() {
    if (!reaped_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        Wait();
    }
}

// Once the child is reaped the kernel may give its pid to another process, so no signal is sent
// after that.
void ServerProcess::Signal(int signalNumber) {
    if (!reaped_ && pid_ > 0) kill(pid_, signalNumber);
}

// Only the call that reaps the child returns its status; a later call returns 0 without waiting.
int ServerProcess::Wait() {
    int status = 0;
    if (!reaped_ && pid_ > 0) {
        waitpid(pid_, &status, 0);
        reaped_ = true;
    }
    return status;
}

// One connection is kept open and reused between requests. A read that waits longer than 10
// seconds fails and comes back as status 0.
struct ApiClient::Impl {
    Impl(int port, std::string bearer) : client("127.0.0.1", port), token(std::move(bearer)) {
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);
        client.set_read_timeout(10, 0);
    }
    httplib::Client client;
    std::string token;
};

ApiClient::ApiClient(int port, std::string token) : impl_(std::make_unique<Impl>(port, std::move(token))) {}
ApiClient::~ApiClient() = default;

namespace {
Response From(const httplib::Result& result) {
    if (!result) return {};
    return {result->status, result->body, result->get_header_value("Retry-After")};
}
httplib::Headers Headers(const std::string& token, const std::string& key) {
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    if (!key.empty()) headers.emplace("Idempotency-Key", key);
    return headers;
}
}  // namespace

Response ApiClient::Get(const std::string& path, const std::string& token) {
    // An empty token means "use the client's own", here and in Put and PostRaw. To send no
    // Authorization header, both must be empty.
    return From(impl_->client.Get(path.c_str(), Headers(token.empty() ? impl_->token : token, "")));
}

Response ApiClient::Post(const std::string& path, const json& body, const std::string& token,
                         const std::string& key) {
    return PostRaw(path, body.dump(), token, key);
}

Response ApiClient::Put(const std::string& path, const json& body, const std::string& token) {
    return From(impl_->client.Put(path.c_str(), Headers(token.empty() ? impl_->token : token, ""),
                                  body.dump(), "application/json"));
}

// The text goes out unchanged but labelled as JSON, so a test can also send a body that is not
// valid JSON.
Response ApiClient::PostRaw(const std::string& path, const std::string& body, const std::string& token,
                            const std::string& key) {
    return From(impl_->client.Post(path.c_str(), Headers(token.empty() ? impl_->token : token, key), body,
                                   "application/json"));
}

// ApiClient can be neither copied nor moved, so this relies on C++17 building the returned object
// in place.
ApiClient PayoutApi(int port) {
    return ApiClient(port, TestPayoutKey());
}

// EXPECT is used because gtest's ASSERT cannot stand in a function that returns a value. After a
// refusal the caller gets an empty Player with account 0.
Player LoginNew(ApiClient& api, const std::string& device) {
    Response r = api.Post("/v1/login", {{"device", device}});
    EXPECT_EQ(r.status, 200) << r.body;
    json j = r.Json();
    Player p;
    if (!j.is_object() || !j.value("success", false)) return p;
    p.secret = j.value("secret", "");
    p.session = j["session"];
    p.account = j["accountId"];
    return p;
}

namespace {
// libcurl, not httplib's client: that one decodes the Location header, which a browser never does.
size_t CollectBody(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    // libcurl treats any count other than the one it passed as a write error and aborts the
    // transfer.
    return size * count;
}
// A null `form` makes a GET; otherwise setting the fields turns the request into a POST. libcurl
// does not copy that text, so the caller's string must live until the transfer ends.
BrowserPage CurlPage(const std::string& url, const std::string* form) {
    BrowserPage page;
    CURL* curl = curl_easy_init();
    if (!curl) return page;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    // Keeps libcurl from using signals for timeouts, which would be unsafe in a process with
    // server threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &page.body);
    if (form) curl_easy_setopt(curl, CURLOPT_POSTFIELDS, form->c_str());
    if (curl_easy_perform(curl) == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        page.status = static_cast<int>(status);
        char* location = nullptr;
        // This is the address libcurl would have gone to had it followed redirects. The string
        // belongs to the handle, so it is copied before the cleanup.
        if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
            page.location = location;
    }
    curl_easy_cleanup(curl);
    return page;
}
}  // namespace

BrowserPage BrowserGet(const std::string& url) {
    return CurlPage(url, nullptr);
}

BrowserPage BrowserPostForm(const std::string& url,
                            const std::vector<std::pair<std::string, std::string>>& form) {
    std::string body;
    for (const auto& [key, value] : form)
        body += (body.empty() ? "" : "&") + server::UrlEncode(key) + "=" + server::UrlEncode(value);
    return CurlPage(url, &body);
}

// Names and values are percent-decoded: for "?code=a%2Fb", asking for "code" gives "a/b".
std::string QueryParam(const std::string& url, const std::string& name) {
    auto question = url.find('?');
    if (question == std::string::npos) return {};
    httplib::Params params;
    httplib::detail::parse_query_text(url.substr(question + 1), params);
    auto found = params.find(name);
    return found == params.end() ? std::string() : found->second;
}

std::string PayoutLoginRedirect(int payoutPort, const std::string& handle, const std::string& email,
                                const std::string& redirect, const std::string& state) {
    BrowserPage page =
        BrowserPostForm("http://127.0.0.1:" + std::to_string(payoutPort) + "/login",
                        {{"redirect_uri", redirect}, {"state", state}, {"handle", handle}, {"email", email}});
    return page.status == 303 ? page.location : std::string();
}

// The same redirect address goes to the login and to the link route, along with the code. An
// answer without an integer payoutAccount gives 0.
long long LinkPayout(ApiClient& api, const Player& p, int payoutPort, const std::string& handle) {
    // Nobody listens there: the test reads the code from the address the browser is sent to.
    const std::string redirect = "http://127.0.0.1:9/payout-login";
    std::string back = PayoutLoginRedirect(payoutPort, handle, handle + "@payout.test", redirect, "state");
    EXPECT_FALSE(back.empty()) << "the payout login refused " << handle;
    Response r = api.Post("/v1/payout-link", {{"code", QueryParam(back, "code")}, {"redirectUri", redirect}},
                          p.session);
    EXPECT_EQ(r.status, 200) << r.body;
    json j = r.Json();
    return j.is_object() && j["payoutAccount"].is_number_integer() ? j["payoutAccount"].get<long long>() : 0;
}

std::string StartRun(ApiClient& api, const Player& p, const std::string& key) {
    Response r = api.Post("/v1/functions/startLevel", json::object(), p.session, key);
    EXPECT_EQ(r.status, 200) << r.body;
    return r.Json().value("data", "");
}

namespace {

const char* kPgBin = "/usr/lib/postgresql/15/bin";

int Run(const std::string& command) {
    return std::system(command.c_str());
}

}  // namespace

// The postgres user is needed as well as the programs, because initdb refuses to run as root.
bool PostgresInstance::Available() {
    return fs::exists(fs::path(kPgBin) / "initdb") && fs::exists(fs::path(kPgBin) / "pg_ctl") &&
           Run("id -u postgres >/dev/null 2>&1") == 0;
}

// As root, the commands run as the postgres user, who must then own the folder, since mkdtemp
// opens it to its creator alone. Otherwise they run as the current user.
PostgresInstance::PostgresInstance() {
    char pattern[] = "/tmp/pentashot-pg-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    port_ = FreePort();
    std::string as = geteuid() == 0 ? "runuser -u postgres -- " : "";
    if (geteuid() == 0) Run("chown postgres '" + dir_ + "'");
    std::string bin = kPgBin;
    if (Run(as + bin + "/initdb -D '" + dir_ + "/db' -A trust -U pentashot >'" + dir_ +
            "/initdb.log' 2>&1") != 0)
        throw std::runtime_error("initdb failed; see " + dir_ + "/initdb.log");
    // -k puts the Unix socket in the temporary folder, as the default folder may not be writable
    // for this user.
    std::string options = "-k " + dir_ + " -p " + std::to_string(port_) +
                          " -c listen_addresses=127.0.0.1 -c fsync=on -c max_connections=200";
    if (Run(as + bin + "/pg_ctl -D '" + dir_ + "/db' -o '" + options + "' -l '" + dir_ +
            "/log' -w start >/dev/null") != 0)
        throw std::runtime_error("pg_ctl start failed; see " + dir_ + "/log");
}

PostgresInstance::~PostgresInstance() {
    std::string as = geteuid() == 0 ? "runuser -u postgres -- " : "";
    // A fast stop disconnects open clients instead of waiting for them, and -w waits for the end,
    // so the files are no longer in use when removed.
    Run(as + std::string(kPgBin) + "/pg_ctl -D '" + dir_ + "/db' -m fast -w stop >/dev/null 2>&1");
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

std::string PostgresInstance::CreateDatabase() {
    std::string name = "t" + std::to_string(++databases_);
    std::string base = "postgresql://pentashot@127.0.0.1:" + std::to_string(port_);
    std::string as = geteuid() == 0 ? "runuser -u postgres -- " : "";
    if (Run(as + "/usr/lib/postgresql/15/bin/psql -q -h 127.0.0.1 -p " + std::to_string(port_) +
            " -U pentashot -d postgres -c 'CREATE DATABASE " + name + "' >/dev/null") != 0)
        throw std::runtime_error("CREATE DATABASE failed");
    return base + "/" + name;
}

bool RedisInstance::Available() {
    return Run("command -v redis-server >/dev/null 2>&1 && command -v redis-cli >/dev/null 2>&1") == 0;
}

RedisInstance::RedisInstance() {
    char pattern[] = "/tmp/pentashot-redis-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    port_ = FreePort();
    Start();
}

// With snapshots and the append-only file both off, nothing survives a restart. The daemon may not
// answer yet when the command returns, so it is pinged up to 100 times, 50 ms apart: about five
// seconds.
void RedisInstance::Start() {
    if (Run("redis-server --port " + std::to_string(port_) +
            " --bind 127.0.0.1 --save '' --appendonly no --dir '" + dir_ + "' --daemonize yes --pidfile '" +
            dir_ + "/redis.pid' >/dev/null") != 0)
        throw std::runtime_error("redis-server did not start");
    for (int i = 0; i < 100; ++i) {
        if (Run("redis-cli -p " + std::to_string(port_) + " ping >/dev/null 2>&1") == 0) return;
        usleep(50000);
    }
    throw std::runtime_error("redis-server does not answer");
}

void RedisInstance::Stop() {
    Run("redis-cli -p " + std::to_string(port_) + " shutdown nosave >/dev/null 2>&1");
    // Gone once it no longer answers: a restart on the port must not meet the old one.
    for (int i = 0; i < 100; ++i) {
        // redis-cli exits with an error when it cannot connect, which here is the sign that the
        // port is free again.
        if (Run("redis-cli -p " + std::to_string(port_) + " ping >/dev/null 2>&1") != 0) return;
        usleep(50000);
    }
}

RedisInstance::~RedisInstance() {
    Stop();
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

}  // namespace servertest
