/*
 * Looks up the online settings among the world's engine systems.
 */
#include "online/online_settings.h"

#include "platform/core/world.h"

namespace ps {

OnlineSettings* OnlineSettings::Find(const eng::World& world) {
    return world.GetSystem<OnlineSettings>();
}

}  // namespace ps
