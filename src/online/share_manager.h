// The invitation panel: how many friends were invited ("TotalInvited", set by no code of the game) and
// the locks over the invitation rewards, each opening at its own count; and the share itself: the text
// and the store's address on the clipboard, and the desktop's mail program with a draft of the same.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/ui/graphics.h"

namespace ps {

class ShareManager : public eng::Component {
  public:
    static constexpr const char* kInvitedKey = "TotalInvited";

    std::vector<eng::Ref<eng::GameObject>> Locks;
    std::vector<int> RewardSats;  // the count that opens each lock, in the order of Locks
    eng::Ref<eng::ui::Text> TotalInvitedTxt;
    eng::Ref<eng::GameObject> CopiedNotice;  // "copied" confirmation, shown for a moment after a share
    float copiedSeconds = 2;

    static constexpr auto fields = std::tuple{eng::Field{"Locks", &ShareManager::Locks},
                                              eng::Field{"RewardSats", &ShareManager::RewardSats},
                                              eng::Field{"TotalInvitedTxt", &ShareManager::TotalInvitedTxt},
                                              eng::Field{"CopiedNotice", &ShareManager::CopiedNotice},
                                              eng::Field{"copiedSeconds", &ShareManager::copiedSeconds}};

    void UpdateStatus();
    void ShareBtn();
    void ShareTextAndURL(const std::string& text, const std::string& url);

    static constexpr auto operations = std::tuple{eng::Operation{"UpdateStatus", &ShareManager::UpdateStatus},
                                                  eng::Operation{"ShareBtn", &ShareManager::ShareBtn}};

    // "mailto:?subject=<text>&body=<text, an empty line, url>", both percent-encoded: "&", "?", "#" and
    // every byte of a non-ASCII character stay inside their part of the link.
    static std::string MailDraftLink(const std::string& text, const std::string& url);

  private:
    eng::Routine HideCopiedNotice();
    int copiedShown_ = 0;
};

}  // namespace ps
