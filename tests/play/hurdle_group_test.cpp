// Lines and squares of hurdle bricks as a wave loads them: the snapshot keeps only the group, and the group
// gives its four hurdles the four colours when it starts to play.
#include <cmath>
#include <set>
#include <utility>

#include "field/colour_symbol.h"
#include "field/hurdle_group.h"
#include "platform/core/world.h"
#include "platform/render/sprite_renderer.h"
#include "platform/store/key_value_store.h"
#include "play/trajectory_script.h"
#include "play_fixture.h"
#include "rules/colours.h"

namespace ps::test {
namespace {

class HurdleGroups : public PlayTest, public ::testing::WithParamInterface<const char*> {
  protected:
    // The group of the test's template at `at`, and a red brick out of the way.
    void Open(eng::Vec2 at) {
        WriteWave(1, {Cube(GetParam(), "Hurdle", at), BrickAt("RedSquare", {-2.8f, 5.5f})});
        OpenLevel({});
        StartPlay();
    }
    std::vector<eng::GameObject*> Hurdles() {
        std::vector<eng::GameObject*> hurdles;
        auto groups = world().FindObjectsOfType<HurdleGroup>();
        EXPECT_EQ(groups.size(), 1u);
        if (!groups.empty())
            for (eng::Transform* t : groups.front()->transform().children())
                hurdles.push_back(t->gameObject());
        return hurdles;
    }
};

TEST_P(HurdleGroups, EachHurdleOfALoadedGroupPlaysAsOneColourAndShowsIt) {
    eng::PlayerPrefs::SetInt(kColourBlindSymbolsKey, 1);
    Open({0, 0});
    std::vector<eng::GameObject*> hurdles = Hurdles();
    ASSERT_EQ(hurdles.size(), 4u);
    std::set<std::string> tags;
    for (eng::GameObject* h : hurdles) {
        SCOPED_TRACE(h->name);
        int colour = BrickColourOfTag(h->tag);
        ASSERT_GE(colour, 0);
        tags.insert(h->tag);
        EXPECT_EQ(h->GetComponent<eng::SpriteRenderer>()->color, kBrickColours[std::size_t(colour)].drawn);
        // Coloured before the hurdle's own start, so its colour-blind symbol is that of its colour.
        eng::Transform* symbol = h->transform().Find("Symbol");
        ASSERT_NE(symbol, nullptr);
        EXPECT_EQ(symbol->gameObject()->GetComponent<eng::SpriteRenderer>()->sprite.name(),
                  ColourSymbolFor(h->tag));
    }
    EXPECT_EQ(tags.size(), 4u) << "each colour once";
}

TEST_P(HurdleGroups, AMarbleClearsOnlyTheHurdleOfItsOwnColour) {
    Open({0, 0.5f});  // above the aimer
    eng::Vec3 a = aimer().transform().position();
    std::vector<eng::GameObject*> hurdles = Hurdles();
    ASSERT_EQ(hurdles.size(), 4u);
    // The target is the lowest of the hurdles nearest the aimer's line, the first a shot straight up
    // meets; the volley is of its colour.
    auto key = [&](eng::GameObject* h) {
        eng::Vec3 p = h->transform().position();
        return std::pair{std::round(std::abs(p.x - a.x) * 100), p.y};
    };
    eng::GameObject* target = hurdles.front();
    for (eng::GameObject* h : hurdles)
        if (key(h) < key(target)) target = h;
    eng::Ref<eng::GameObject> targetRef = target;
    std::string colour = target->tag;
    play().colorMarbleNum = BrickColourOfTag(colour);
    *play().Ammunition(play().colorMarbleNum) = 1;
    ShootAt({target->transform().position().x, a.y + 3.f});
    ASSERT_TRUE(StepUntil([&] { return play().marbleState == MarbleState::idle && Played("Shoot") > 0; }));
    Step();
    EXPECT_FALSE(targetRef) << colour << " hurdle left standing";
    EXPECT_GE(Played("Sleeping Box"), 1);
    std::vector<eng::GameObject*> left = Hurdles();
    EXPECT_EQ(left.size(), 3u);
    for (eng::GameObject* h : left)
        EXPECT_NE(h->tag, colour);
}

INSTANTIATE_TEST_SUITE_P(Templates, HurdleGroups, ::testing::Values("LineHurdleBlocks", "SquareHurdleBlocks"),
                         [](const ::testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

}  // namespace
}  // namespace ps::test
