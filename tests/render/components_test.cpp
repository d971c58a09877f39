/*
 * Components are checked through what they add to a DrawList: the quads' place, size, turn,
 * mirroring and colour, and the order in which the list hands them out. Content read from JSON
 * must fill the same components and be written back without defaults. Particle effects are driven
 * by frames of a known length, so what is alive at a given moment follows from the duration and
 * the lifetime.
 */
#include <gtest/gtest.h>

#include "platform/core/content.h"
#include "platform/core/content_error.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_label.h"
#include "render_fixture.h"

namespace rendertest {
namespace {

using eng::DrawList;
using eng::DrawSpace;
using eng::QuadDraw;

TEST(DrawListOrder, WorldThenScreenBySortingOrderDepthAndSubmission) {
    DrawList list;
    auto quad = [&](DrawSpace space, int order, float depth) {
        QuadDraw q;
        q.space = space;
        q.sortingOrder = order;
        q.depth = depth;
        list.Add(q);
    };
    quad(DrawSpace::Screen, -5, 0);  // 0: screen draws over the world whatever its order
    quad(DrawSpace::World, 2, 0);    // 1
    quad(DrawSpace::World, 0, 0);    // 2
    quad(DrawSpace::World, 0, 3);    // 3: farther, so under 2
    eng::TextDraw t;
    t.space = DrawSpace::World;
    t.sortingOrder = 2;
    list.Add(t);                     // text 0: same order as 1, submitted later
    quad(DrawSpace::Screen, -5, 9);  // 4: depth means nothing on screen

    std::vector<std::pair<DrawList::Kind, unsigned>> got;
    for (auto e : list.Sorted())
        got.push_back({e.kind, e.index});
    using K = DrawList::Kind;
    // Quads and texts are numbered separately, each from 0 in the order they were added. In the
    // world, order 0 comes before order 2, and within order 0 the farther quad 3 is drawn before
    // 2. Both screen quads have order -5, so 0 stays ahead of 4; if depth counted there, 4 would
    // come first.
    std::vector<std::pair<DrawList::Kind, unsigned>> want{{K::Quad, 3}, {K::Quad, 2}, {K::Quad, 1},
                                                          {K::Text, 0}, {K::Quad, 0}, {K::Quad, 4}};
    EXPECT_EQ(got, want);
}

class ComponentsTest : public RenderTest {};

TEST_F(ComponentsTest, SpriteRendererDrawsAtTheObjectsSizeTurnAndMirror) {
    // 200 by 100 pixels at 100 pixels a unit make a sprite of 2 by 1 units. The scale of -1.5 by 2
    // turns that into 3 by 2: the size stays positive and the minus sign becomes flipX.
    eng::SpriteLibrary::Shared().Define("TwoByOne", eng::Image(200, 100), 100);
    eng::GameObject* o = world->CreateObject("Brick");
    o->transform().SetPosition({1, 2, 4});
    o->transform().SetLocalScale({-1.5f, 2, 1});
    o->transform().SetEulerAngles({0, 0, 30});
    auto* r = o->AddComponent<eng::SpriteRenderer>();
    r->sprite = eng::Sprite::Named("TwoByOne");
    r->color = {1, 0, 0, 1};
    r->sortingOrder = 7;
    DrawList list;
    r->Draw(list);
    ASSERT_EQ(list.quads().size(), 1u);
    const QuadDraw& q = list.quads()[0];
    EXPECT_FLOAT_EQ(q.center.x, 1);
    EXPECT_FLOAT_EQ(q.center.y, 2);
    EXPECT_NEAR(q.size.x, 3, 1e-4);
    EXPECT_NEAR(q.size.y, 2, 1e-4);
    EXPECT_NEAR(q.rotation, 30, 1e-3);
    EXPECT_TRUE(q.flipX);
    EXPECT_FALSE(q.flipY);
    EXPECT_EQ(q.sortingOrder, 7);
    EXPECT_FLOAT_EQ(q.depth, 4);
    EXPECT_EQ(q.color, (eng::Color{1, 0, 0, 1}));

    // No picture, nothing drawn.
    r->sprite = eng::Sprite();
    // q refers into the list, so it must not be read after this.
    list.Clear();
    r->Draw(list);
    EXPECT_EQ(list.size(), 0u);
}

TEST_F(ComponentsTest, ComponentsReadFromContentByName) {
    eng::Content content(registry, PENTASHOT_SOURCE_CONTENT_DIR);
    auto objects = content.ParseObjects(eng::Json::parse(R"([
        {"name": "Brick", "components": [
            {"type": "SpriteRenderer", "sprite": "Brick", "color": "#ff000080", "sortingOrder": 3},
            {"type": "TextLabel", "text": "12", "alignment": "UpperLeft", "fontSize": 0.4}]},
        {"name": "Fx", "components": [{"type": "ParticleSystem", "duration": 0.5, "sprite": null}]}
    ])"),
                                        "inline.json");
    ASSERT_EQ(objects.size(), 2u);
    auto* sprite = objects[0]->GetComponent<eng::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->sprite.name(), "Brick");
    // The last two hex digits are the alpha: 80 is 128 of 255, about half.
    EXPECT_NEAR(sprite->color.a, 128 / 255.f, 1e-4);
    auto* label = objects[0]->GetComponent<eng::TextLabel>();
    EXPECT_EQ(label->alignment, eng::TextAlignment::UpperLeft);
    EXPECT_TRUE(objects[1]->GetComponent<eng::ParticleSystem>()->sprite.isNone());

    // Saving writes the names back and leaves defaults out.
    eng::Json saved = content.SaveObject(*objects[0]);
    const eng::Json& components = saved.at("components");
    EXPECT_EQ(components[0].at("sprite"), "Brick");
    EXPECT_FALSE(components[0].contains("flipX"));
    EXPECT_EQ(components[1].at("alignment"), "UpperLeft");

    // An alignment name that is not known has to stop the load, not fall back to a default
    // unnoticed.
    EXPECT_THROW(content.ParseObjects(eng::Json::parse(R"([{"name": "B", "components": [
        {"type": "TextLabel", "alignment": "Centre"}]}])"),
                                      "bad.json"),
                 eng::ContentError);
}

class ParticleTest : public RenderTest {
  protected:
    eng::ParticleSystem* MakeEffect(bool playOnAwake, bool looping = false) {
        eng::GameObject* o = world->CreateObject("Fx");
        // The object is inactive while the fields are filled in, so playOnAwake and the burst are
        // already set when SetActive(true) wakes the effect. Waking it first would start it with
        // the default values.
        o->SetActive(false);
        auto* p = o->AddComponent<eng::ParticleSystem>();
        p->duration = 0.5f;
        p->startLifetime = 0.4f;
        p->burstCount = 12;
        p->playOnAwake = playOnAwake;
        p->looping = looping;
        o->SetActive(true);
        return p;
    }
};

TEST_F(ParticleTest, PlaysForItsDurationThenStopsWhenTheLastParticleIsGone) {
    eng::ParticleSystem* p = MakeEffect(true);
    Frames(1);
    EXPECT_TRUE(p->isPlaying());
    EXPECT_EQ(p->particleCount(), 12);
    Frames(30, 0.02f);  // 0.6 s: past the duration, the burst's particles (at most 0.4 s old) are gone
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(p->particleCount(), 0);

    // Time scale 0 freezes an effect.
    p->Play();
    // The 60 frames would add up to 1.2 s, well past duration and lifetime, yet all 12 particles
    // must remain. The burst therefore appears without scaled time having to pass.
    eng::Time::SetTimeScale(0);
    Frames(60, 0.02f);
    EXPECT_TRUE(p->isPlaying());
    EXPECT_EQ(p->particleCount(), 12);
}

TEST_F(ParticleTest, StopEndsEmissionAndLoopingKeepsPlaying) {
    eng::ParticleSystem* idle = MakeEffect(false);
    eng::ParticleSystem* loop = MakeEffect(true, true);
    Frames(1);
    EXPECT_FALSE(idle->isPlaying());
    EXPECT_EQ(idle->particleCount(), 0);
    // 80 frames of 0.02 s are 1.6 s. The first burst lives 0.4 s at most, so particles found now
    // must come from later emission.
    Frames(80, 0.02f);
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_GT(loop->particleCount(), 0);
    loop->Stop();
    EXPECT_FALSE(loop->isPlaying());
    EXPECT_FALSE(loop->isEmitting());
    // These 25 frames are 0.5 s, longer than a particle lives, so whatever was in the air when
    // Stop came has gone.
    Frames(25, 0.02f);
    EXPECT_EQ(loop->particleCount(), 0);
}

TEST_F(ParticleTest, ParticlesFlyFromWhereTheyWereEmittedAndAreNotCopied) {
    eng::ParticleSystem* p = MakeEffect(false);
    // Without speed the particles stay where they were emitted, so their position shows whether
    // they follow the effect when it moves from x = 3 to x = -3. Play is called by hand so that
    // speed and position are set before the burst.
    p->startSpeed = 0;
    p->transform().SetPosition({3, 3, 0});
    p->Play();
    Frames(1);
    p->transform().SetPosition({-3, -3, 0});
    DrawList list;
    p->Draw(list);
    ASSERT_EQ(list.quads().size(), 12u);
    for (const QuadDraw& q : list.quads()) {
        EXPECT_NEAR(q.center.x, 3, 1e-4);  // where they started
        EXPECT_TRUE(q.sprite.valid());
    }

    // A copy starts with no particles of its own (it does not play on awake).
    eng::GameObject* copy = world->Instantiate(*p->gameObject());
    // The original still has its 12 particles here; the copy takes over the settings, such as the
    // duration, but not those.
    EXPECT_EQ(copy->GetComponent<eng::ParticleSystem>()->particleCount(), 0);
    EXPECT_FLOAT_EQ(copy->GetComponent<eng::ParticleSystem>()->duration, 0.5f);
}

}  // namespace
}  // namespace rendertest
