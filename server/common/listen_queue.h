// Binding a cpp-httplib server with a listen queue long enough for many clients at once: httplib listens
// with a queue of five, and a connection dropped from a full queue waits a second or more before it is
// tried again. Listening again on the bound socket only lengthens the queue.
#pragma once

#include <string>

namespace httplib {
class Server;
}

namespace server {

class ListenQueue {
  public:
    static constexpr int kLength = 1024;
    // Keeps the socket httplib makes when it binds; call before Bind.
    void Watch(httplib::Server& http);
    // Binds to `port` (0: any free port) and lengthens the queue; returns the port, or -1.
    int Bind(httplib::Server& http, const std::string& address, int port);

  private:
    int socket_ = -1;
};

}  // namespace server
