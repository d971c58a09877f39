/*
 * Rewrites the label from the online controller's latest claim on enabling and again each frame;
 * without a controller or a claim the text is emptied.
 */
#include "flow/level_end_claim.h"

#include "online/online_claims.h"
#include "online/playfab_game_controller.h"
#include "platform/ui/graphics.h"

namespace ps {

void LevelEndClaim::Show() {
    eng::ui::Text* label = claimText.get();
    if (label == nullptr) return;
    const PlayfabGameController* online = PlayfabGameController::Instance(world());
    std::optional<ClaimView> claim = online ? online->latestClaim() : std::nullopt;
    label->text = claim ? ClaimLine(*claim, online->Totalsats) : "";
}

}  // namespace ps
