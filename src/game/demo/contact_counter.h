// The demo's contact tally: marbles report their contacts here; the label shows the count and each
// contact that lands hard enough sounds a cue through the game's AudioManager.
#pragma once

#include <string>

#include "platform/core/fields.h"
#include "platform/core/world.h"
#include "platform/ui/graphics.h"

namespace eng {
struct Collision2D;
}

namespace ps {

class ContactCounter : public eng::Component {
  public:
    eng::Ref<eng::ui::Text> label;  // none: the Text on this object
    std::string prefix = "Contacts: ";
    std::string cue = "Miss Bounce";
    // Slower contacts (marbles resting or rolling against each other) count but stay silent.
    float soundSpeed = 0.5f;

    static constexpr auto fields = std::tuple{
        eng::Field{"label", &ContactCounter::label}, eng::Field{"prefix", &ContactCounter::prefix},
        eng::Field{"cue", &ContactCounter::cue}, eng::Field{"soundSpeed", &ContactCounter::soundSpeed}};

    int count() const { return *count_; }
    void Count(const eng::Collision2D& collision);

    void Awake() override;
    void Start() override { Show(); }

  private:
    void Show();
    eng::NotCopied<int> count_;
};

}  // namespace ps
