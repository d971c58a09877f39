/*
 * Catches the socket while httplib binds, then calls listen on it again with the longer queue.
 */
#include "server/common/listen_queue.h"

#include <httplib.h>
#include <sys/socket.h>

namespace server {

void ListenQueue::Watch(httplib::Server& http) {
    // Setting this callback replaces httplib's default, hence the explicit call. It captures this,
    // so the ListenQueue must outlive its use.
    http.set_socket_options([this](socket_t sock) {
        httplib::default_socket_options(sock);
        socket_ = sock;
    });
}

int ListenQueue::Bind(httplib::Server& http, const std::string& address, int port) {
    int bound = port == 0                                  ? http.bind_to_any_port(address.c_str())
                : http.bind_to_port(address.c_str(), port) ? port
                                                           : -1;
    if (bound > 0 && socket_ >= 0) ::listen(socket_, kLength);
    return bound;
}

}  // namespace server
