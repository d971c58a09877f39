/*
 * Shows invitation progress from the stored count and shares the game through the desktop. A share
 * builds its text and store link, tries the clipboard first, then opens a mail draft whether or
 * not the copy worked.
 */
#include "online/share_manager.h"

#include "online/online_settings.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/desktop/desktop.h"
#include "platform/net/percent_encoding.h"
#include "platform/store/key_value_store.h"

namespace ps {

void ShareManager::UpdateStatus() {
    int invited = eng::PlayerPrefs::GetInt(kInvitedKey, 0);
    if (TotalInvitedTxt) TotalInvitedTxt->text = std::to_string(invited);
    // Locks are only switched off here, never on again. With thresholds {1, 5}, three locks and 3
    // invited, only the first opens.
    for (std::size_t i = 0; i < Locks.size(); ++i) {
        // A lock without a threshold has nothing to open it.
        if (i < RewardSats.size() && invited >= RewardSats[i] && Locks[i]) Locks[i]->SetActive(false);
    }
}

void ShareManager::ShareBtn() {
    const OnlineSettings* settings = OnlineSettings::Find(world());
    if (settings == nullptr) {
        eng::Debug::LogWarning("share: this world has no online settings");
        return;
    }
    std::string text = "Hello, This is " + settings->productName;
    std::string url = settings->storeDetailsAddress + "?id=" + eng::net::PercentEncode(settings->packageId);
    ShareTextAndURL(text, url);
}

std::string ShareManager::MailDraftLink(const std::string& text, const std::string& url) {
    return "mailto:?subject=" + eng::net::PercentEncode(text) +
           "&body=" + eng::net::PercentEncode(text + "\n\n" + url);
}

void ShareManager::ShareTextAndURL(const std::string& text, const std::string& url) {
    eng::Debug::Log(text + " " + url);
    eng::Desktop* desktop = nullptr;
    if (auto* room = world().GetSystem<eng::DesktopRoom>()) desktop = &room->desktop();
    if (desktop == nullptr) {
        eng::Debug::LogWarning("share: this world has no desktop");
        return;
    }
    // The game does not learn whether anything was sent; the clipboard is the part it can confirm.
    if (desktop->SetClipboardText(text + "\n\n" + url) && CopiedNotice) {
        CopiedNotice->SetActive(true);
        // Counted before the routine starts, so that routine holds this share's number.
        ++copiedShown_;
        StartCoroutine(HideCopiedNotice());
    }
    desktop->OpenLink(MailDraftLink(text, url));
}

eng::Routine ShareManager::HideCopiedNotice() {
    // With a 2 second wait and shares at 0 s and 1 s, the first routine wakes holding 1 while the
    // counter is 2 and does nothing; the second hides the notice at 3 s.
    int shown = copiedShown_;
    co_await eng::WaitForSecondsRealtime{copiedSeconds};
    // A later share keeps the notice up for its own time.
    if (shown == copiedShown_ && CopiedNotice) CopiedNotice->SetActive(false);
}

}  // namespace ps
