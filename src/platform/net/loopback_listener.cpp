// A plain socket server rather than a web library: the listener answers one path with one page, and a
// library with TLS and compression behind it would be loaded by every start of the game for it.
#include "platform/net/loopback_listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net/percent_encoding.h"

namespace eng::net {
namespace {

constexpr std::size_t kMaxRequestBytes = 16 * 1024;  // a request line and its headers
constexpr std::size_t kMaxClients = 8;               // a browser opens a few at once
// Bounds a client's whole stay, counted from accept, and separately the sending of one reply.
constexpr auto kReadTimeout = std::chrono::seconds(2);

void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// A socket set to not block, so that one silent client (a browser's spare connection) holds no other.
bool NonBlocking(int fd) {
    int flags = ::fcntl(fd, F_GETFL, 0);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// "a=1&b=x%20y" into its decoded parameters; the first of a repeated name wins.
std::map<std::string, std::string> ParseQuery(std::string_view query) {
    std::map<std::string, std::string> out;
    while (!query.empty()) {
        std::size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        query.remove_prefix(amp == std::string_view::npos ? query.size() : amp + 1);
        if (pair.empty()) continue;
        std::size_t eq = pair.find('=');
        std::string_view key = pair.substr(0, eq);
        // A name without "=" gets an empty value; "a=b=c" splits at the first one, into "a" and
        // "b=c".
        std::string_view value = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
        // Decoded only after the split, so an encoded & or = stays part of its value.
        out.emplace(PercentDecode(key, true), PercentDecode(value, true));
    }
    return out;
}

std::string Reply(int status, const char* reason, const std::string& body, const char* type) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
    head += std::string("Content-Type: ") + type +
            "\r\nCache-Control: no-store\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\nConnection: close\r\n\r\n";
    return head + body;
}

}  // namespace

// What the main thread and the serving thread share. The mutex guards `called` and `callback`;
// `path` and `page` are set before the thread starts and only read after that. The thread must be
// joined before this is destroyed, since Serve works on it through a plain pointer.
struct LoopbackListener::Shared {
    int listenFd = -1;
    int wake[2] = {-1, -1};  // a byte on wake[1] ends the serving thread's wait
    std::thread thread;
    std::mutex mutex;
    bool called = false;
    LoopbackCallback callback;
    std::string path;
    std::string page;

    struct Client {
        int fd = -1;
        std::string request;
        std::chrono::steady_clock::time_point deadline;
    };

    ~Shared() {
        CloseFd(listenFd);
        CloseFd(wake[0]);
        CloseFd(wake[1]);
    }

    // The answer to a whole request head; the first request for our path is kept for the main thread.
    std::string Answer(std::string_view head) {
        std::string_view line = head.substr(0, head.find("\r\n"));
        std::size_t space = line.find(' ');
        // For "GET /cb?code=1 HTTP/1.1" the spaces are at 3 and 14, and the target is the 10
        // characters between. Without a first space the search starts at the line's end, finds
        // nothing and gives 400.
        std::size_t end = line.find(' ', space == std::string_view::npos ? line.size() : space + 1);
        if (space == std::string_view::npos || end == std::string_view::npos)
            return Reply(400, "Bad Request", "", "text/plain");
        if (line.substr(0, space) != "GET") return Reply(405, "Method Not Allowed", "", "text/plain");
        std::string_view target = line.substr(space + 1, end - space - 1);
        std::size_t question = target.find('?');
        // A + is not a space in a path, hence the false. Other paths, such as a browser's request
        // for an icon, get 404 and do not count as the call.
        if (PercentDecode(target.substr(0, question), false) != path)
            return Reply(404, "Not Found", "", "text/plain");
        {
            std::lock_guard lock(mutex);
            // A later request, a page reload for example, gets the page again but leaves the
            // stored query alone.
            if (!called) {
                called = true;
                if (question != std::string_view::npos)
                    callback.query = ParseQuery(target.substr(question + 1));
            }
        }
        return Reply(200, "OK", page, "text/html; charset=utf-8");
    }

    static void Send(int fd, const std::string& bytes) {
        // The reply is small; a client that does not take it within the read time-out loses it.
        std::size_t sent = 0;
        const auto deadline = std::chrono::steady_clock::now() + kReadTimeout;
        while (sent < bytes.size() && std::chrono::steady_clock::now() < deadline) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error, where SIGPIPE would
            // by default end the process. send may take only a part, so `sent` marks where to go
            // on.
            ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n > 0) {
                sent += std::size_t(n);
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                pollfd p{fd, POLLOUT, 0};
                ::poll(&p, 1, 50);
            } else {
                return;
            }
        }
    }

    // Reads what a client sent; true when it is done with (answered, gone, or over its limits).
    bool Read(Client& c) {
        char buffer[4096];
        for (;;) {
            ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
            if (n == 0) return true;
            // Nothing more to read for now keeps the client for a later round; other errors drop
            // it.
            if (n < 0) return !(errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
            c.request.append(buffer, std::size_t(n));
            // The head can come in pieces, so the search covers all that was received so far.
            if (std::size_t head = c.request.find("\r\n\r\n"); head != std::string::npos) {
                Send(c.fd, Answer(std::string_view(c.request).substr(0, head)));
                return true;
            }
            // Tested after each read of at most 4096 bytes, so a client's request never grows past
            // 16384 + 4096 = 20480 bytes.
            if (c.request.size() > kMaxRequestBytes) {
                Send(c.fd, Reply(431, "Request Header Fields Too Large", "", "text/plain"));
                return true;
            }
        }
    }

    void Serve() {
        std::vector<Client> clients;
        for (;;) {
            // The order matters below: wake pipe, listener, then client i at fds[i + 2].
            std::vector<pollfd> fds{{wake[0], POLLIN, 0}, {listenFd, POLLIN, 0}};
            for (const Client& c : clients)
                fds.push_back({c.fd, POLLIN, 0});
            // The 100 ms limit lets client deadlines be checked even when no socket stirs.
            if (::poll(fds.data(), fds.size(), 100) < 0 && errno != EINTR) return;
            if (fds[0].revents != 0) break;
            const auto now = std::chrono::steady_clock::now();
            // Backwards, so that erasing client i moves only those already handled and the rest
            // still match their fds entries.
            for (std::size_t i = clients.size(); i-- > 0;) {
                Client& c = clients[i];
                if ((fds[i + 2].revents != 0 && Read(c)) || now >= c.deadline) {
                    CloseFd(c.fd);
                    clients.erase(clients.begin() + std::ptrdiff_t(i));
                }
            }
            // Accepting comes after the client loop, since a new client has no entry in this
            // round's fds. One over the limit is closed without an answer.
            if (fds[1].revents & POLLIN) {
                int fd = ::accept(listenFd, nullptr, nullptr);
                if (fd >= 0 && clients.size() < kMaxClients && NonBlocking(fd))
                    clients.push_back({fd, {}, now + kReadTimeout});
                else if (fd >= 0)
                    ::close(fd);
            }
        }
        for (Client& c : clients)
            CloseFd(c.fd);
    }

    // Binds a free port of 127.0.0.1; the port, or -1.
    int Bind() {
        listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listenFd < 0) return -1;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free one, which getsockname reads back below.
        address.sin_port = 0;
        socklen_t length = sizeof address;
        // The listener is non-blocking so that accept cannot hang when a connection is gone again
        // after poll reported it. On failure ~Shared closes whatever was opened.
        if (::bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listenFd, 16) != 0 || !NonBlocking(listenFd) ||
            ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            ::pipe2(wake, O_CLOEXEC) != 0)
            return -1;
        return ntohs(address.sin_port);
    }
};

std::string LoopbackCallback::Param(const std::string& name) const {
    // Missing and empty parameters both give an empty string; `query` tells them apart.
    auto found = query.find(name);
    return found == query.end() ? std::string() : found->second;
}

LoopbackListener::LoopbackListener(std::string path, std::chrono::milliseconds wait, std::string page)
    : shared_(std::make_shared<Shared>()),
      path_(std::move(path)),
      deadline_(std::chrono::steady_clock::now() + wait) {
    shared_->path = path_;
    shared_->page = std::move(page);
    port_ = shared_->Bind();
    if (port_ <= 0) {
        port_ = -1;
        state_ = State::Closed;
        shared_.reset();
        return;
    }
    // The thread gets a plain pointer: if it owned a share, it could be the last to let go and
    // would then destroy its own std::thread.
    shared_->thread = std::thread([shared = shared_.get()] { shared->Serve(); });
}

LoopbackListener::~LoopbackListener() {
    Close();
}

std::string LoopbackListener::address() const {
    return "http://127.0.0.1:" + std::to_string(port_) + path_;
}

void LoopbackListener::Close() {
    if (!shared_) return;
    const char stop = 1;
    // The byte ends the thread's wait, join lets a reply being sent finish, and only then is
    // Shared let go.
    [[maybe_unused]] ssize_t written = ::write(shared_->wake[1], &stop, 1);
    if (shared_->thread.joinable()) shared_->thread.join();
    shared_.reset();
    // Poll sets Called or TimedOut before it calls Close, so those are kept.
    if (state_ == State::Waiting) state_ = State::Closed;
}

LoopbackListener::State LoopbackListener::Poll() {
    if (state_ != State::Waiting) return state_;
    bool called = false;
    {
        // The lock ends before Close, which joins the thread; the thread may be waiting for this
        // mutex in Answer.
        std::lock_guard lock(shared_->mutex);
        if (shared_->called) {
            called = true;
            callback_ = shared_->callback;
        }
    }
    // Looked at before the deadline, so a call that came is taken even if the wait has run out
    // meanwhile.
    if (called) {
        state_ = State::Called;
        Close();
    } else if (std::chrono::steady_clock::now() >= deadline_) {
        state_ = State::TimedOut;
        Close();
    }
    return state_;
}

}  // namespace eng::net
