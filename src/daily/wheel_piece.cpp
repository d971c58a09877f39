/*
 * Dresses one wheel piece from the controller's table and animates the pointer as pins pass it.
 * The controller calls SetValues once it has set the piece's wheel. The pointer only plays its
 * click here and has no say in the prize.
 */
#include "daily/wheel_piece.h"

#include <string>

#include "daily/wheel_controller.h"
#include "platform/physics/collider2d.h"
#include "platform/render/sprite.h"

namespace ps::FortuneWheel {

void PieceObject::SetValues(int pieceNo) {
    index = pieceNo;
    if (!wheel || pieceNo < 0 || pieceNo >= int(wheel->PiecesOfWheel.size())) return;
    GameController& w = *wheel;
    // Taken by reference and not const, because the category icon below is written back into the
    // controller's table.
    PieceFeatures& piece = w.PiecesOfWheel[std::size_t(pieceNo)];
    if (backgroundImage) {
        if (w.useCustomBackgrounds && pieceNo < int(w.CustomBackgrounds.size())) {
            // White leaves the custom picture in its own colours instead of tinting it.
            backgroundImage->color = eng::Color::white();
            backgroundImage->sprite = eng::Sprite::Named(w.CustomBackgrounds[std::size_t(pieceNo)]);
        } else {
            backgroundImage->color = piece.backgroundColor;
            if (!piece.backgroundSprite.empty())
                backgroundImage->sprite = eng::Sprite::Named(piece.backgroundSprite);
        }
    }
    rewardCategory = piece.rewardCategory;
    if (rewardAmount) rewardAmount->text = std::to_string(piece.rewardAmount);
    for (const CategoryIcons& icons : w.categoryIcons)
        if (icons.category == rewardCategory) {
            // Replaces the table's icon, so the header and popup, which read it later, show the
            // same picture as the piece. If a category is listed twice, the last entry wins.
            piece.rewardIcon = icons.rewardIcon;
            if (rewardIcon) rewardIcon->sprite = eng::Sprite::Named(icons.rewardIcon);
        }
}

void Stopper::OnTriggerEnter2D(eng::Collider2D& other) {
    if (!other.gameObject()->CompareTag("PinPoint")) return;
    // The click of a pin passing; the header follows the wheel's angle, not the pins.
    if (anim) anim->SetBool("isPlay", true);
}

void Stopper::OnTriggerExit2D(eng::Collider2D& other) {
    if (other.gameObject()->CompareTag("PinPoint") && anim) anim->SetBool("isPlay", false);
}

}  // namespace ps::FortuneWheel
