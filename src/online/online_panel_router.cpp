/*
 * Carries a panel request and its scene index across a scene change; -1 as the return scene means
 * there is no way back.
 */
#include "online/online_panel_router.h"

#include <utility>

#include "online/online_panel_set.h"
#include "platform/core/world.h"

namespace ps {

void OnlinePanelRouter::OpenOrRequest(const eng::Ref<eng::GameObject>& panel, OnlinePanelRequest request) {
    if (panel) {
        ShowPanel(panel, true);
        return;
    }
    // One slot: a later request replaces an earlier one.
    requested_ = request;
    returnScene_ = owner_.world().activeSceneIndex();
}

void OnlinePanelRouter::OpenRequested(const std::function<void(OnlinePanelRequest)>& open) {
    OnlinePanelRequest request = std::exchange(requested_, OnlinePanelRequest::None);
    if (request == OnlinePanelRequest::None) {
        returnScene_ = -1;
        return;
    }
    // Copied before `open` runs, which may itself change returnScene_. Asked in scene 0 and opened
    // in scene 2, the way back is 0; asked and opened in scene 2, it is -1.
    int back = returnScene_;
    open(request);
    // Only a panel opened for another scene leads back there.
    returnScene_ = back != owner_.world().activeSceneIndex() ? back : -1;
}

void OnlinePanelRouter::BackFromPanel() {
    if (returnScene_ < 0) return;
    // Cleared before loading, so a second close does nothing.
    int scene = std::exchange(returnScene_, -1);
    owner_.world().LoadScene(scene);
}

}  // namespace ps
