// Which online panel shows, in whichever scene holds it. The client outlives the scenes; a panel asked
// for where it is not (the menu header asks for the withdrawal panel) is kept as a request that the next
// scene whose panels are handed over opens, and closing it leads back to the scene that asked.
#pragma once

#include <functional>

#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace ps {

enum class OnlinePanelRequest { None, Withdraw, Share, LuckyWheel, Leaderboard };

class OnlinePanelRouter {
  public:
    explicit OnlinePanelRouter(eng::Component& owner) : owner_(owner) {}

    // Shows the panel when this scene has it; otherwise keeps the request for the scene that has it.
    void OpenOrRequest(const eng::Ref<eng::GameObject>& panel, OnlinePanelRequest request);
    // New panels are in place: `open` shows the kept request, if any, and the way back is remembered
    // only when another scene asked.
    void OpenRequested(const std::function<void(OnlinePanelRequest)>& open);
    // After a panel asked for from another scene is closed, that scene loads again.
    void BackFromPanel();

    OnlinePanelRequest requested() const { return requested_; }
    int returnScene() const { return returnScene_; }

  private:
    eng::Component& owner_;
    OnlinePanelRequest requested_ = OnlinePanelRequest::None;
    int returnScene_ = -1;
};

}  // namespace ps
