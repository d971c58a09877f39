// StoreScript: coins into hearts, time boosters and power-up packages at the prices of the store's price
// file (content/Store/StorePrices.json), and the free packs. Every grant is saved at once.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"

namespace ps {

// One package offer: a price in coins and the four power-up amounts that PackagesBuyButton adds to
// the record. An amount left at 0 adds nothing.
struct StorePackages {
    int packageCost = 0;
    int bombCountPackage = 0;
    int hammerCountPackage = 0;
    int rainbowCountPackage = 0;
    int xRayCountPackage = 0;
    // The names by which loaded data reaches the members; renaming one here changes the key that
    // data must use.
    static constexpr auto fields =
        std::tuple{eng::Field{"packageCost", &StorePackages::packageCost},
                   eng::Field{"bombCountPackage", &StorePackages::bombCountPackage},
                   eng::Field{"hammerCountPackage", &StorePackages::hammerCountPackage},
                   eng::Field{"rainbowCountPackage", &StorePackages::rainbowCountPackage},
                   eng::Field{"xRayCountPackage", &StorePackages::xRayCountPackage}};
};

class StoreScript : public eng::Behaviour {
  public:
    eng::Ref<eng::ui::Text> coinText;
    eng::Ref<eng::ui::Text> timeBoosterText;
    eng::Ref<eng::ui::Text> heartText;
    eng::Ref<eng::ui::RectTransform> coinRect;
    eng::Ref<eng::ui::RectTransform> timeBoosterRect;
    eng::Ref<eng::ui::ScrollRect> scrollEnsure;
    std::vector<int> heartCosts, heartCounts;
    std::vector<int> timeBoosterCosts, timeBoosterCounts;
    std::vector<StorePackages> storePackages;
    int pack1Coins = 500, pack1Hearts = 3;
    int pack2Coins = 1200, pack2Hearts = 5;
    // The packs cost nothing, so each may be taken only this many times per install (counted in the store
    // under "StorePackTaken" + pack number); 0 takes the pack off the shelf.
    int pack1Limit = 1, pack2Limit = 1;
    // The price file, relative to the content folder; empty keeps the values set on the object.
    std::string pricesFile = "Store/StorePrices.json";
    static constexpr auto fields =
        std::tuple{eng::Field{"coinText", &StoreScript::coinText},
                   eng::Field{"timeBoosterText", &StoreScript::timeBoosterText},
                   eng::Field{"heartText", &StoreScript::heartText},
                   eng::Field{"coinRect", &StoreScript::coinRect},
                   eng::Field{"timeBoosterRect", &StoreScript::timeBoosterRect},
                   eng::Field{"scrollEnsure", &StoreScript::scrollEnsure},
                   eng::Field{"heartCosts", &StoreScript::heartCosts},
                   eng::Field{"heartCounts", &StoreScript::heartCounts},
                   eng::Field{"timeBoosterCosts", &StoreScript::timeBoosterCosts},
                   eng::Field{"timeBoosterCounts", &StoreScript::timeBoosterCounts},
                   eng::Field{"storePackages", &StoreScript::storePackages},
                   eng::Field{"pack1Coins", &StoreScript::pack1Coins},
                   eng::Field{"pack1Hearts", &StoreScript::pack1Hearts},
                   eng::Field{"pack2Coins", &StoreScript::pack2Coins},
                   eng::Field{"pack2Hearts", &StoreScript::pack2Hearts},
                   eng::Field{"pack1Limit", &StoreScript::pack1Limit},
                   eng::Field{"pack2Limit", &StoreScript::pack2Limit},
                   eng::Field{"pricesFile", &StoreScript::pricesFile}};

    // Loads pricesFile into this object's own fields, over the values set on the object. A failed
    // load is logged and does not stop the store.
    void Awake() override;
    // Drawn at each showing, since the record may have changed while the store was hidden.
    void OnEnable() override { ShowFigures(); }

    // These three take an offer's index, counted from 0. An index out of range or too few coins
    // changes nothing.
    void ExtraHeartsBuyButton(int i);
    void TimeBoosterBuyButton(int i);
    void PackagesBuyButton(int i);
    // The free grants go through Grant and never through Pay, so the coin balance is not checked.
    void GetPack1();
    void GetPack2();
    void GetCoins(int coins);
    void TowardsCoinRect();
    void TowardsTimeBoosterRect();
    // Leaves the store for the scene with that build index at once (its back control: the menu).
    void LoadLevel(int level);
    // The methods offered by name to the scene's controls; a control wired to an old name loses
    // its method when one is renamed.
    static constexpr auto operations =
        std::tuple{eng::Operation{"ExtraHeartsBuyButton", &StoreScript::ExtraHeartsBuyButton},
                   eng::Operation{"TimeBoosterBuyButton", &StoreScript::TimeBoosterBuyButton},
                   eng::Operation{"PackagesBuyButton", &StoreScript::PackagesBuyButton},
                   eng::Operation{"GetPack1", &StoreScript::GetPack1},
                   eng::Operation{"GetPack2", &StoreScript::GetPack2},
                   eng::Operation{"GetCoins", &StoreScript::GetCoins},
                   eng::Operation{"TowardsCoinRect", &StoreScript::TowardsCoinRect},
                   eng::Operation{"TowardsTimeBoosterRect", &StoreScript::TowardsTimeBoosterRect},
                   eng::Operation{"LoadLevel", &StoreScript::LoadLevel}};

    // Without a record the texts keep what they last showed.
    void ShowFigures();

  private:
    // Takes `cost` coins when the player has them.
    bool Pay(int cost);
    void Grant(int coins, int hearts);
    // Counts one more taking of the pack, or false when its limit is reached.
    bool TakePack(int pack, int limit);
};

}  // namespace ps
