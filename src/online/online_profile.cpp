/*
 * Reads the player's display name after login and lets the player set one. GetPlayerProfile opens
 * the name panel through AskForName when the name is missing or the read fails; SetName passes the
 * typed text to SetPlayerDisplayName, which closes the panel once the server accepts. needsName_
 * follows these steps: set by AskForName, cleared by a profile that was read or a name that was
 * saved.
 */
#include "online/online_profile.h"

#include <nlohmann/json.hpp>

#include "online/backend_client.h"
#include "online/online_login.h"
#include "platform/core/log.h"

namespace ps {

using nlohmann::json;

void OnlineProfile::AskForName() {
    needsName_ = true;
    ShowPanel(panels_.UserNamePanel, true);
}

void OnlineProfile::GetPlayerProfile() {
    BackendClient* session = login_.session();
    if (!session) return;
    session->Get("/v1/account", [this, owner = eng::Ref<eng::Component>(&owner_)](const BackendReply& reply) {
        if (!owner) return;
        json body = json::parse(reply.body, nullptr, false);
        // Tested before the general failure, so a busy server does not make a player who already
        // has a name type it again.
        if (reply.busy()) {
            eng::Debug::LogWarning("The game server is busy; the profile is read at the next login");
            return;
        }
        if (!reply.ok() || !body.is_object() || !body.value("success", false)) {
            AskForName();
            eng::Debug::LogError("Failed to get player profile: " + reply.report);
            return;
        }
        // A missing or null displayName reads as empty, which leads to the name panel below.
        std::string name = body["displayName"].is_string() ? body["displayName"].get<std::string>() : "";
        eng::Debug::Log("Player display name: " + name);
        // Cleared first; AskForName sets it again when the name is empty.
        needsName_ = false;
        if (name.empty()) AskForName();
    });
}

void OnlineProfile::SetName() {
    // A scene without the field, or an empty field, sends nothing.
    if (panels_.UserNameField && !panels_.UserNameField->text.empty())
        SetPlayerDisplayName(panels_.UserNameField->text);
}

void OnlineProfile::SetPlayerDisplayName(const std::string& displayName) {
    BackendClient* session = login_.session();
    if (!session) {
        SetLabel(panels_.UserNoticeText, kNameOffline);
        return;
    }
    SetLabel(panels_.WaitingText, "Saving your name...");
    session->Post("/v1/name", json{{"displayName", displayName}}, BackendClient::NewIdempotencyKey(),
                  [this, owner = eng::Ref<eng::Component>(&owner_)](const BackendReply& reply) {
                      if (!owner) return;
                      // Cleared before the outcome is looked at, so success and each kind of
                      // failure all end the waiting text.
                      SetLabel(panels_.WaitingText, "");
                      json body = json::parse(reply.body, nullptr, false);
                      if (reply.ok() && body.is_object() && body.value("success", false)) {
                          eng::Debug::Log("Display name updated successfully");
                          needsName_ = false;
                          ShowPanel(panels_.UserNamePanel, false);
                          return;
                      }
                      // The server's own error word is tried first, then the busy status; anything
                      // else, including a body that is not JSON, shows the offline notice. The
                      // panel stays as it is on failure, so the player can try another name.
                      std::string error = body.is_object() ? body.value("error", "") : "";
                      if (error == "name_taken")
                          SetLabel(panels_.UserNoticeText, kNameTaken);
                      else if (error == "invalid_name")
                          SetLabel(panels_.UserNoticeText, kNameInvalid);
                      else if (reply.busy())
                          SetLabel(panels_.UserNoticeText, kServerBusy);
                      else
                          SetLabel(panels_.UserNoticeText, kNameOffline);
                      eng::Debug::LogError("Failed to set display name: " + reply.report);
                  });
}

}  // namespace ps
