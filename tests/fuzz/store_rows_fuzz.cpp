// Any bytes as the rows the game keeps in the player's store as text (the points outbox, the wheel's
// outbox): reading them never crashes, and reads the same each time.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "daily/wheel_outbox.h"
#include "fuzz_file.h"
#include "fuzz_world.h"
#include "online/online_outbox.h"
#include "platform/core/log.h"
#include "platform/store/key_value_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzWorld().SetPrintLevel(eng::LogLevel::Error);
    static std::unique_ptr<eng::KeyValueStore> store = [] {
        auto s = eng::KeyValueStore::OpenOrRecover(fuzz::WriteInput("store.sqlite3", nullptr, 0));
        eng::PlayerPrefs::Install(s.get());
        return s;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::PlayerPrefs::SetString(std::string(ps::WheelOutbox::kKey), text);
    eng::PlayerPrefs::SetString(ps::OnlineOutbox::kStoreKey, text);
    const auto wheel = ps::WheelOutbox::Pending();
    const auto points = ps::OnlineOutbox::Entries();
    if (ps::OnlineOutbox::Entries().size() != points.size()) std::abort();
    if (ps::WheelOutbox::Pending().size() != wheel.size()) std::abort();
    if (!wheel.empty()) ps::WheelOutbox::Remove(wheel.front().spinId);
    return 0;
}
