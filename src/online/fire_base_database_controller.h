// The remote record: the payout handle and e-mail address, written to the game server under the
// logged-in account (never under a handle in the address, so any handle is one record).
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/fields.h"
#include "platform/core/world.h"

namespace ps {

struct User {
    std::string GamerTag;
    std::string Email;
    // The two members in this order.
    nlohmann::ordered_json ToJson() const;
};

class FireBaseDatabaseController : public eng::Component {
  public:
    // The world's copy that last started, or null.
    static FireBaseDatabaseController* instance(const eng::World& w) {
        return w.SlotValue<FireBaseDatabaseController>();
    }

    // PUTs the record of the payout login; the reply is not examined.
    void PostToDatabase();
    static constexpr auto operations =
        std::tuple{eng::Operation{"PostToDatabase", &FireBaseDatabaseController::PostToDatabase}};

    void Start() override;
    void OnDestroy() override;
};

}  // namespace ps
