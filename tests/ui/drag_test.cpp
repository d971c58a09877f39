/*
 * Plays whole drags through the pointer helpers and compares what the callbacks wrote to the
 * Journal. DragTo presses, moves and releases over several frames, and DraggableItem, sitting
 * above the pressed picture, follows the pointer. For the time of the drag the item leaves its
 * list and lets hits pass through, so that the DropSlot under the pointer can be found on release.
 * The tests look at the order of the journal lines, at what the slot received and at where the
 * item ended up.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace uitest {
namespace {

using eng::Vec2;
using Lines = std::vector<std::string>;

// A list item that can be dragged out of its list, as the relic collection's items are.
class DraggableItem : public eng::Component {
  public:
    eng::Ref<eng::GameObject> returnTo;
    void OnBeginDrag(eng::PointerEventData&) override {
        Journal::Add("begin");
        // Read before the item moves up a level, because after that parent() is the canvas and the
        // list is no longer known.
        returnTo = transform().parent()->gameObject();
        transform().SetParent(transform().parent()->parent());
        // While the item blocks hits it takes the drop itself, since it lies under the pointer;
        // OnEndDrag switches this back on so that the item can be pressed again.
        GetComponent<eng::ui::CanvasGroup>()->blocksRaycasts = false;
    }
    void OnDrag(eng::PointerEventData& data) override {
        transform().SetPosition({data.position.x, data.position.y, 0});
    }
    void OnEndDrag(eng::PointerEventData&) override {
        Journal::Add("end");
        transform().SetParent(&returnTo->transform());
        GetComponent<eng::ui::CanvasGroup>()->blocksRaycasts = true;
    }
};

class DropSlot : public eng::Component {
  public:
    eng::Ref<eng::GameObject> received;
    void OnDrop(eng::PointerEventData& data) override {
        Journal::Add("drop");
        received = data.pointerDrag;
    }
};

class DragTest : public UiTest {
  protected:
    void SetUp() override {
        // Runs first because it creates the world and the canvas that Panel builds on.
        UiTest::SetUp();
        list = Panel("List", canvas, {0, 0}, {540, 200});
        item = Panel("Item", list, {20, 20}, {100, 100});
        item->AddComponent<eng::ui::CanvasGroup>();
        drag = item->AddComponent<DraggableItem>();
        // The item's picture covers it: presses land on the child and bubble up to the item.
        Panel("Picture", item, {10, 10}, {80, 80});
        slot = Panel("Slot", canvas, {300, 600}, {150, 150})->AddComponent<DropSlot>();
        Panel("SlotPicture", slot->gameObject(), {25, 25}, {100, 100});
        ui->UpdateLayout();
    }
    void DragTo(Vec2 from, Vec2 to) {
        PressAt(from);
        // Four even steps with the button held: from (70, 70) to (375, 675) the first lands on
        // (146.25, 221.25) and the last on the target itself.
        for (int i = 1; i <= 4; ++i)
            MoveTo(from + (to - from) * (float(i) / 4));
        ReleaseAt(to);
    }

    eng::GameObject* list = nullptr;
    eng::GameObject* item = nullptr;
    DraggableItem* drag = nullptr;
    DropSlot* slot = nullptr;
};

TEST_F(DragTest, ItemDroppedOnTheSlotReachesIt) {
    DragTo({70, 70}, {375, 675});
    EXPECT_EQ(Journal::lines(), (Lines{"begin", "drop", "end"}));
    EXPECT_EQ(slot->received.get(), item);
    EXPECT_EQ(item->transform().parent()->gameObject(), list) << "the item went back to its list";
}

TEST_F(DragTest, ItemStillBlockingHitsHidesTheSlotBelowIt) {
    drag->SetEnabled(false);  // a plain drag handler that leaves blocksRaycasts on
    struct Follow : eng::Component {
        void OnBeginDrag(eng::PointerEventData&) override {
            transform().SetParent(transform().parent()->parent());  // drawn over the slot
        }
        void OnDrag(eng::PointerEventData& data) override {
            transform().SetPosition({data.position.x, data.position.y, 0});
        }
    };
    item->AddComponent<Follow>();
    DragTo({70, 70}, {375, 675});
    EXPECT_EQ(slot->received.get(), nullptr) << "the drop went to the dragged item under the pointer";
}

TEST_F(DragTest, DropOnEmptySpaceEndsTheDragWithoutADrop) {
    DragTo({70, 70}, {400, 400});
    EXPECT_EQ(Journal::lines(), (Lines{"begin", "end"}));
    EXPECT_EQ(slot->received.get(), nullptr);
}

TEST_F(DragTest, SmallMovesBelowTheThresholdAreNoDrag) {
    PressAt({70, 70});
    // A move of (5, 3) is about 5.8 pixels long.
    MoveTo({75, 73});
    ReleaseAt({75, 73});
    EXPECT_TRUE(Journal::lines().empty());
}

TEST_F(DragTest, DragStartCancelsTheClickOfThePressedButton) {
    struct Clicked : eng::Component {
        void OnPointerClick(eng::PointerEventData&) override { Journal::Add("click"); }
    };
    item->AddComponent<Clicked>();
    DragTo({70, 70}, {375, 675});
    EXPECT_EQ(Journal::lines(), (Lines{"begin", "drop", "end"}));
    Journal::Clear();
    // The drag left the item over the slot, so it is put back under (70, 70) for the plain click.
    item->GetComponent<eng::ui::RectTransform>()->SetAnchoredPosition({20, 20});
    PressAt({70, 70});
    ReleaseAt({70, 70});
    EXPECT_EQ(Journal::lines(), (Lines{"click"}));
}

}  // namespace
}  // namespace uitest
