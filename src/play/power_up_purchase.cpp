// The purchase panel: one or three of a power-up for coins, at the prices of the level controller.
//
// The price is the controller's price table, never a button's text (a text can be anything the layout
// gives it); a negative price is refused. A purchase saves the whole progress record at once, so the
// stock bought is stored together with the coins it cost, and it closes the overlay with the panel.
#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "play/game_manager.h"
#include "play/power_ups.h"
#include "progress/game_data.h"
#include "rules/play_state.h"

namespace ps {
namespace {

void Show(const eng::Ref<eng::GameObject>& object, bool shown) {
    if (eng::GameObject* o = object.get()) o->SetActive(shown);
}

}  // namespace

std::int32_t GameManager::PowerUpPrice(std::int32_t powerUpID, std::int32_t buttonNum) const {
    const std::int32_t prices[kPowerUpCount][2] = {{hammerCoinCost1, hammerCoinCost2},
                                                   {xRayCoinCost1, xRayCoinCost2},
                                                   {bombCoinCost1, bombCoinCost2},
                                                   {rainbowCoinCost1, rainbowCoinCost2}};
    if (powerUpID < 0 || powerUpID >= kPowerUpCount || buttonNum < 1 || buttonNum > 2) return -1;
    return prices[powerUpID][buttonNum - 1];
}

void GameManager::ShowPowerCount(std::int32_t powerUpID) {
    std::int32_t* stock = PowerUpStock(world(), powerUpID);
    if (stock == nullptr || powerUpID < 0 || std::size_t(powerUpID) >= powerCountTexts.size()) return;
    if (eng::ui::Text* t = powerCountTexts[std::size_t(powerUpID)].get()) t->text = std::to_string(*stock);
}

void GameManager::ActivateBuyPowerUpPanel(std::int32_t powerUpID) {
    if (powerUpID < 0 || powerUpID >= kPowerUpCount) return;
    if (eng::ui::Text* t = powerTitle.get()) t->text = std::string(kPowerUps[std::size_t(powerUpID)].title);
    if (eng::ui::Text* t = buyPowerUpCoinText1.get()) t->text = std::to_string(PowerUpPrice(powerUpID, 1));
    if (eng::ui::Text* t = buyPowerUpCoinText2.get()) t->text = std::to_string(PowerUpPrice(powerUpID, 2));
    powerUpNum = powerUpID;
    if (std::size_t(powerUpID) < powerUpSprites.size()) {
        for (auto* image : {buyPowerUpImage1.get(), buyPowerUpImage2.get()})
            if (image != nullptr) image->sprite = powerUpSprites[std::size_t(powerUpID)];
    }
    Show(buyPowerUpPanel, true);
    Show(blackScreen_Touch, true);
}

void GameManager::BuyPowerUp(std::int32_t buttonNum) {
    if (buttonNum != 1 && buttonNum != 2) return;
    std::int32_t price = PowerUpPrice(powerUpNum, buttonNum);
    std::int32_t* stock = PowerUpStock(world(), powerUpNum);
    GameData* data = GameData::gameInstance(world());
    if (price < 0 || stock == nullptr || data == nullptr) {
        eng::Debug::LogError("GameManager: power-up " + std::to_string(powerUpNum) + " has no price " +
                             std::to_string(buttonNum) + " to sell at (" + std::to_string(price) + ")");
        return;
    }
    PlayState& p = play();
    if (p.coinNum >= price) {
        *stock += buttonNum == 1 ? 1 : 3;
        ShowPowerCount(powerUpNum);
        p.coinNum -= price;
        data->mainGameDB.coinCount = p.coinNum;
        data->SaveData();
        Show(buyPowerUpPanel, false);
        Show(blackScreen_Touch, false);
        p.marbleState = MarbleState::idle;
    } else {
        Show(buyPowerUpPanel, false);
        Show(coinStorePanel, true);
        Show(blackScreen_Touch, true);
    }
}

void GameManager::CloseBuyPowerUpPanel() {
    Show(buyPowerUpPanel, false);
    Show(blackScreen_Touch, false);
    play().marbleState = MarbleState::idle;
}

void GameManager::CloseCoinStorePanel() {
    Show(coinStorePanel, false);
    Show(blackScreen_Touch, false);
    play().marbleState = MarbleState::idle;
}

}  // namespace ps
