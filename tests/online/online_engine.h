// A headless engine with what the online client needs: the user interface's and the online room's
// components, and the web requests; its player store in `dataDir`, so a second engine on it is the game's
// next start.
#pragma once

#include <filesystem>
#include <memory>

#include "online/register.h"
#include "platform/app/engine.h"
#include "platform/net/http_room.h"
#include "platform/ui/register.h"

namespace ps {

inline std::unique_ptr<eng::Engine> MakeOnlineEngine(const std::filesystem::path& dataDir) {
    auto engine = std::make_unique<eng::Engine>(eng::EngineOptions{.headless = true, .dataDir = dataDir},
                                                [](eng::ComponentRegistry& r) {
                                                    eng::RegisterUiComponents(r);
                                                    RegisterOnlineComponents(r);
                                                });
    engine->AddSystem(std::make_unique<eng::net::HttpRoom>());
    return engine;
}

}  // namespace ps
