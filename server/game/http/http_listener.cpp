#include "server/game/http/http_listener.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <cctype>
#include <optional>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Decoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

HttpReply Refusal(int status, const std::string& message) {
    return {status,
            nlohmann::json{{"success", false}, {"error", "http_" + std::to_string(status)}, {"data", message}}
                .dump()};
}

}  // namespace

std::map<std::string, std::string> ParseQuery(const std::string& query) {
    std::map<std::string, std::string> out;
    std::size_t start = 0;
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        std::string_view pair(query.data() + start, end - start);
        if (!pair.empty()) {
            std::size_t eq = pair.find('=');
            if (eq == std::string_view::npos)
                out.emplace(Decoded(pair), "");
            else
                out.emplace(Decoded(pair.substr(0, eq)), Decoded(pair.substr(eq + 1)));
        }
        start = end + 1;
    }
    return out;
}

// A socket bound to one loop's own executor.
using LoopSocket = tcp::socket::rebind_executor<asio::io_context::executor_type>::other;

std::vector<std::unique_ptr<asio::io_context>> MakeLoops(int count) {
    std::vector<std::unique_ptr<asio::io_context>> loops;
    for (int i = 0; i < count; ++i)
        loops.push_back(std::make_unique<asio::io_context>(1));  // 1: one thread runs it
    return loops;
}

std::vector<asio::executor_work_guard<asio::io_context::executor_type>> KeepRunning(
    const std::vector<std::unique_ptr<asio::io_context>>& loops) {
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
    for (const auto& loop : loops)
        guards.push_back(asio::make_work_guard(*loop));
    return guards;
}

struct HttpListener::Impl {
    Impl(ListenerLimits l, RequestHandler h, AnswerLogger g, SlowRoute s, QuickHandler q, LaterHandler t)
        : limits(l),
          handler(std::move(h)),
          logger(std::move(g)),
          slow(std::move(s)),
          quick(std::move(q)),
          later(std::move(t)),
          workers(static_cast<std::size_t>(std::max(1, l.workers))),
          slowWorkers(static_cast<std::size_t>(std::max(1, l.slowWorkers))) {}

    void Accept();
    asio::io_context& NextLoop() { return *loops[nextLoop++ % loops.size()]; }

    ListenerLimits limits;
    RequestHandler handler;
    AnswerLogger logger;
    SlowRoute slow;
    QuickHandler quick;
    LaterHandler later;
    // Each loop is run by one thread, which owns its connections whole: no strand, no lock between the
    // loop's own handlers. The first loop also accepts.
    std::vector<std::unique_ptr<asio::io_context>> loops = MakeLoops(2);
    // A loop with no connection yet still runs, waiting for the first one the acceptor hands it.
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> idleLoops = KeepRunning(loops);
    std::size_t nextLoop = 0;
    tcp::acceptor acceptor{*loops[0]};
    asio::steady_timer acceptRetry{*loops[0]};
    asio::thread_pool workers, slowWorkers;
    std::atomic<int> inFlight{0};  // requests read and not yet answered
    std::atomic<bool> stopping{false};
    bool bound = false;
};

namespace {

class Connection : public std::enable_shared_from_this<Connection> {
  public:
    Connection(LoopSocket socket, HttpListener::Impl& owner) : stream_(std::move(socket)), owner_(owner) {
        beast::error_code ec;
        auto peer = stream_.socket().remote_endpoint(ec);
        if (!ec) remote_ = peer.address().to_string();
        stream_.socket().set_option(tcp::no_delay(true), ec);
    }

    void Read() {
        if (owner_.stopping) return Close();
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(owner_.limits.maxHeaderBytes));
        bodyLimit_ = owner_.limits.maxBodyBytes;
        // The parser checks a declared length against its limit as the headers end, before the path can
        // be looked at: the largest limit until then, the path's own once they are read.
        parser_->body_limit(owner_.limits.bodyLimitFor ? std::max(bodyLimit_, owner_.limits.largestBody)
                                                       : bodyLimit_);
        // One limit from the first byte (or the start of a keep-alive wait) to the body's end: a client
        // dribbling its headers is cut off like one that sends nothing.
        stream_.expires_after(owner_.limits.requestTime);
        if (!owner_.limits.bodyLimitFor) {
            http::async_read(
                stream_, buffer_, *parser_,
                [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
            return;
        }
        // The body's limit depends on the path: the headers first, then the body.
        http::async_read_header(
            stream_, buffer_, *parser_,
            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnHeader(ec); });
    }

  private:
    void OnHeader(beast::error_code headerError) {
        if (headerError) return OnRead(headerError);
        std::string_view target(parser_->get().target().data(), parser_->get().target().size());
        if (auto larger = owner_.limits.bodyLimitFor(target.substr(0, target.find('?'))))
            bodyLimit_ = std::max(bodyLimit_, *larger);
        auto declared = parser_->content_length();
        if (declared && *declared > bodyLimit_)
            return Refuse(413, "the request body is over " + std::to_string(bodyLimit_) + " bytes");
        parser_->body_limit(bodyLimit_);
        if (parser_->is_done()) return OnRead(headerError);
        http::async_read(
            stream_, buffer_, *parser_,
            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
    }

    void OnRead(beast::error_code ec) {
        if (ec == http::error::body_limit)
            return Refuse(413, "the request body is over " + std::to_string(bodyLimit_) + " bytes");
        if (ec == http::error::header_limit) return Refuse(431, "the request headers are too long");
        if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == asio::error::eof ||
            ec == asio::error::operation_aborted || ec == asio::error::connection_reset)
            return Close();
        if (ec) return Refuse(400, "the request is not well-formed HTTP");

        auto& message = parser_->get();
        keepAlive_ = message.keep_alive();
        // HEAD is answered as GET would be, headers only (Content-Length included), so the next pipelined
        // answer starts right after them.
        headOnly_ = message.method() == http::verb::head;
        HttpRequest request;
        request.method = headOnly_
                             ? std::string("GET")
                             : std::string(message.method_string().data(), message.method_string().size());
        std::string_view target(message.target().data(), message.target().size());
        std::size_t question = target.find('?');
        request.path = std::string(target.substr(0, question));
        if (question != std::string_view::npos)
            request.query = ParseQuery(std::string(target.substr(question + 1)));
        for (const auto& field : message) {
            std::string name(field.name_string().data(), field.name_string().size());
            for (char& c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            request.headers[name] = std::string(field.value().data(), field.value().size());
        }
        request.body = std::move(message.body());
        request.remote = remote_;
        stream_.expires_never();  // the handler's time is not the client's
        ++owner_.inFlight;
        if (owner_.quick && AnsweredAtOnce(request)) return;
        if (owner_.later && TakenForLater(request)) return;
        auto& pool = owner_.slow && owner_.slow(request) ? owner_.slowWorkers : owner_.workers;
        asio::post(pool, [self = shared_from_this(), request = std::move(request)]() {
            auto started = std::chrono::steady_clock::now();
            HttpReply reply;
            try {
                reply = self->owner_.handler(request);
            } catch (...) {
                reply = Refusal(500, "internal error");
            }
            double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            if (self->owner_.logger) self->owner_.logger(request, reply, seconds);
            asio::post(self->stream_.get_executor(),
                       [self, reply = std::move(reply)]() mutable { self->Write(std::move(reply)); });
        });
    }

    bool AnsweredAtOnce(const HttpRequest& request) {
        auto started = std::chrono::steady_clock::now();
        std::optional<HttpReply> reply;
        try {
            reply = owner_.quick(request);
        } catch (...) {
            return false;  // the worker's handler answers it, or says what went wrong
        }
        if (!reply) return false;
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (owner_.logger) owner_.logger(request, *reply, seconds);
        Write(std::move(*reply));
        return true;
    }

    bool TakenForLater(HttpRequest& request) {
        auto started = std::chrono::steady_clock::now();
        // The answer may come on another thread before the handler returns: it owns the request first.
        auto taken = std::make_shared<HttpRequest>(std::move(request));
        bool accepted = false;
        try {
            accepted = owner_.later(*taken, [self = shared_from_this(), taken, started](HttpReply reply) {
                double seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
                if (self->owner_.logger) self->owner_.logger(*taken, reply, seconds);
                asio::post(self->stream_.get_executor(),
                           [self, reply = std::move(reply)]() mutable { self->Write(std::move(reply)); });
            });
        } catch (...) {
        }
        if (!accepted) request = std::move(*taken);
        return accepted;
    }

    // What could not be read is answered and the connection closed: the rest of its bytes mean nothing.
    void Refuse(int status, const std::string& message) {
        HttpReply reply = Refusal(status, message);
        HttpRequest request;
        if (parser_ && parser_->is_header_done()) {
            auto method = parser_->get().method_string();
            auto target = parser_->get().target();
            request.method = std::string(method.data(), method.size());
            request.path = std::string(target.data(), std::min(target.size(), target.find('?')));
        }
        request.remote = remote_;
        if (owner_.logger) owner_.logger(request, reply, 0);
        keepAlive_ = false;
        headOnly_ = false;
        ++owner_.inFlight;
        Write(std::move(reply));
    }

    // The reply's bytes, head and body, go out in one buffer kept by the connection: no header fields
    // to allocate or serialize, one send per answer. The head is what Beast would write for it.
    void Write(HttpReply reply) {
        const bool keepAlive = keepAlive_ && !owner_.stopping;
        const auto status = static_cast<http::status>(reply.status);
        std::string& out = out_;
        out.clear();
        out += "HTTP/1.1 ";
        out += std::to_string(reply.status);
        out += ' ';
        auto reason = http::obsolete_reason(status);
        out.append(reason.data(), reason.size());
        out += "\r\nContent-Type: ";
        out += reply.contentType;
        if (reply.retryAfterSeconds > 0) {
            out += "\r\nRetry-After: ";
            out += std::to_string(reply.retryAfterSeconds);
        }
        if (!keepAlive) out += "\r\nConnection: close";
        out += "\r\nContent-Length: ";
        out += std::to_string(reply.body.size());
        out += "\r\n\r\n";
        if (!headOnly_) out += reply.body;
        stream_.expires_after(owner_.limits.requestTime);  // a client that reads nothing is let go too
        asio::async_write(stream_, asio::buffer(out),
                          [self = shared_from_this(), keepAlive](beast::error_code ec, std::size_t) {
                              --self->owner_.inFlight;
                              if (ec || !keepAlive) return self->Close();
                              self->Read();
                          });
    }

    void Close() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        stream_.socket().close(ec);
    }

    // On its loop's own executor, not a type-erased one: every read, write and timer of the connection
    // stays on that thread without an indirection.
    beast::basic_stream<tcp, asio::io_context::executor_type> stream_;
    HttpListener::Impl& owner_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::string remote_;
    std::string out_;  // the answer being written; its room is kept for the next
    bool keepAlive_ = true;
    bool headOnly_ = false;      // the request being answered is a HEAD (one at a time per connection)
    std::size_t bodyLimit_ = 0;  // of the request being read
};

}  // namespace

void HttpListener::Impl::Accept() {
    acceptor.async_accept(NextLoop().get_executor(), [this](beast::error_code ec, LoopSocket socket) {
        if (!acceptor.is_open()) return;
        if (!ec) {
            std::make_shared<Connection>(std::move(socket), *this)->Read();
            return Accept();
        }
        // Out of descriptors, for instance: try again shortly instead of spinning.
        acceptRetry.expires_after(std::chrono::milliseconds(20));
        acceptRetry.async_wait([this](beast::error_code) { Accept(); });
    });
}

HttpListener::HttpListener(ListenerLimits limits, RequestHandler handler, AnswerLogger logger, SlowRoute slow,
                           QuickHandler quick, LaterHandler later)
    : impl_(std::make_unique<Impl>(limits, std::move(handler), std::move(logger), std::move(slow),
                                   std::move(quick), std::move(later))) {}

void HttpListener::Post(std::function<void()> work) {
    asio::post(impl_->workers, std::move(work));
}

HttpListener::~HttpListener() {
    for (auto& loop : impl_->loops)
        loop->stop();
    impl_->workers.join();
    impl_->slowWorkers.join();
}

int HttpListener::Bind(const std::string& address, int port) {
    beast::error_code ec;
    auto ip = asio::ip::make_address(address, ec);
    if (ec) return -1;
    tcp::endpoint endpoint(ip, static_cast<unsigned short>(port));
    impl_->acceptor.open(endpoint.protocol(), ec);
    if (ec) return -1;
    impl_->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    impl_->acceptor.bind(endpoint, ec);
    if (ec) return -1;
    impl_->acceptor.listen(1024, ec);
    if (ec) return -1;
    impl_->bound = true;
    return impl_->acceptor.local_endpoint().port();
}

bool HttpListener::Run() {
    if (!impl_->bound) return false;
    running_ = true;
    impl_->Accept();
    // Two loops: one thread can carry every socket, the second keeps answers flowing while one writes.
    std::vector<std::thread> others;
    for (std::size_t i = 1; i < impl_->loops.size(); ++i)
        others.emplace_back([this, i] { impl_->loops[i]->run(); });
    impl_->loops[0]->run();
    for (std::thread& t : others)
        t.join();
    impl_->workers.join();
    impl_->slowWorkers.join();
    running_ = false;
    return true;
}

void HttpListener::Stop() {
    impl_->stopping = true;
    asio::post(*impl_->loops[0], [this] {
        beast::error_code ec;
        impl_->acceptor.close(ec);
        impl_->acceptRetry.cancel();
    });
    // The requests already read are answered first, for a few seconds at most.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (impl_->inFlight > 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (auto& loop : impl_->loops)
        loop->stop();
}

}  // namespace server
