/*
 * Connects the console to the server's command line: one function turns a password from standard
 * input into a digest, the other binds the console's listener, starts it and announces it.
 */
#include "server/game/console/console_main.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "server/game/console/admin_credential.h"

namespace server::console {

int PrintAdminDigest() {
    // The prompt goes to stderr, and only at a terminal, so redirected output holds nothing but
    // the digest.
    if (isatty(STDIN_FILENO)) std::fprintf(stderr, "admin password: ");
    std::string password;
    if (!std::getline(std::cin, password) || password.size() < 12) {
        std::fprintf(
            stderr, "pentashot-server: give an admin password of at least 12 characters on standard input\n");
        return 2;
    }
    std::printf("%s\n", MakeAdminDigest(password).c_str());
    return 0;
}

std::unique_ptr<ConsoleServer> StartConsole(const ServerConfig& config, GameService& service) {
    auto console = std::make_unique<ConsoleServer>(config, service);
    std::string error;
    int port = console->Bind(error);
    if (port < 0) {
        std::fprintf(stderr, "pentashot-server: the operators' console: %s\n", error.c_str());
        return nullptr;
    }
    console->Start();
    // Cutting at the last colon keeps an IPv6 host whole: "[::1]:9000" gives "[::1]". The port is
    // the one Bind returned.
    std::printf("{\"event\":\"console-listening\",\"address\":\"%s\",\"port\":%d}\n",
                config.adminListen.substr(0, config.adminListen.rfind(':')).c_str(), port);
    // Piped output is buffered, so a program waiting for this line needs the flush.
    std::fflush(stdout);
    return console;
}

}  // namespace server::console
