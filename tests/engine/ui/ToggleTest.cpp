/*
 * Checks the rules a toggle group keeps by building a row of three toggles, stepping the world so
 * they start, then tapping or setting them and comparing the states with the log of change
 * callbacks. The row and the world are fresh in each test, so the log holds only what that test
 * caused. States gives the outcome, while the log also shows the order of changes and that nothing
 * fired needlessly.
 */
#include <gtest/gtest.h>

#include <memory>

#include "UiProbe.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "support/TestWorld.h"

namespace eng::test {
namespace {

// Borrows its toggles, images and group from the world, so it is of use only while that world
// lives. The three vectors are filled in callback or creation order: index i means the same toggle
// in toggles, checks and the log.
struct Row {
    std::vector<Toggle*> toggles;
    std::vector<Image*> checks;
    ToggleGroup* group = nullptr;
    std::vector<std::string> changes; // "<index>=<on|off>"
};

// Three toggles side by side in one group, each with a check mark, set up as a scene would be: fields
// first, then the objects come alive.
std::unique_ptr<Row> MakeRow(World& world, bool allowSwitchOff, std::vector<bool> initial) {
    auto row = std::make_unique<Row>();
    Object& canvas = MakeCanvas(world, "C").GetObject();
    row->group = canvas.AddComponent<ToggleGroup>();
    row->group->allowSwitchOff = allowSwitchOff;
    for (int i = 0; i < 3; ++i) {
        Image& box = MakeImage(canvas, "T" + std::to_string(i), {-300.0f + 300.0f * i, 0}, {200, 200});
        // The mark lies over the middle of the box, where the taps land; as it is no raycast
        // target, the tap reaches the box beneath it.
        Image& check = MakeImage(box.GetObject(), "Check", {0, 0}, {120, 120}, false);
        // Switched off before the Toggle is added, so the component does not come alive with isOn,
        // graphic and group still unset.
        box.GetObject().SetActive(false);
        auto* t = box.GetObject().AddComponent<Toggle>();
        t->isOn = initial[static_cast<size_t>(i)];
        t->graphic = &check;
        t->group = row->group;
        // The listener keeps a plain pointer to the Row. Returning the unique_ptr moves only the
        // pointer, not the Row on the heap, so the address stays good for as long as the caller
        // holds the row.
        Row* r = row.get();
        t->onValueChanged.AddListener([r, i](bool on) { r->changes.push_back(std::to_string(i) + (on ? "=on" : "=off")); });
        row->toggles.push_back(t);
        row->checks.push_back(&check);
    }
    for (Toggle* t : row->toggles) t->GetObject().SetActive(true);
    return row;
}

// Screen centre of toggle i on the 1280 x 720 screen: x is 340, 640 or 940, matching the -300, 0
// and 300 that MakeRow gives the boxes.
Vec2 At(int i) { return {640.0f - 300.0f + 300.0f * i, 360}; }

std::vector<bool> States(const Row& row) {
    std::vector<bool> s;
    for (Toggle* t : row.toggles) s.push_back(t->isOn);
    return s;
}

TEST(ToggleGroup, OneToggleOnAtATime) {
    TestWorld tw;
    auto rowPtr = MakeRow(tw.world(), false, {true, false, false});
    Row& row = *rowPtr;
    tw.Step();
    tw.Tap(At(1));
    EXPECT_EQ(States(row), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(row.changes, (std::vector<std::string>{"0=off", "1=on"})); // the others go off first
    EXPECT_FALSE(row.checks[0]->Enabled());
    EXPECT_TRUE(row.checks[1]->Enabled());

    // Emptied so that the check below sees only what the second tap does.
    row.changes.clear();
    tw.Tap(At(1)); // the one that is on stays on
    EXPECT_EQ(States(row), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(row.changes.empty());

    row.toggles[2]->SetIsOn(true); // from code, the same rule
    EXPECT_EQ(States(row), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(row.group->ActiveToggles(), (std::vector<Toggle*>{row.toggles[2]}));
}

TEST(ToggleGroup, AllowSwitchOffLetsTheLastOneGoOff) {
    TestWorld tw;
    auto rowPtr = MakeRow(tw.world(), true, {false, false, false});
    Row& row = *rowPtr;
    tw.Step();
    EXPECT_FALSE(row.group->AnyTogglesOn()); // allowed to start with none
    tw.Tap(At(2));
    tw.Tap(At(2));
    EXPECT_EQ(States(row), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(row.changes, (std::vector<std::string>{"2=on", "2=off"}));
}

// With none on, the group turns on the first; with 1 and 2 both on, it keeps 1 and turns 2 off.
TEST(ToggleGroup, StartsWithExactlyOneOnUnlessSwitchOffIsAllowed) {
    TestWorld tw;
    auto nonePtr = MakeRow(tw.world(), false, {false, false, false});
    Row& none = *nonePtr;
    tw.Step();
    EXPECT_EQ(States(none), (std::vector<bool>{true, false, false}));

    TestWorld tw2;
    auto manyPtr = MakeRow(tw2.world(), false, {false, true, true});
    Row& many = *manyPtr;
    tw2.Step();
    EXPECT_EQ(States(many), (std::vector<bool>{false, true, false}));
}

TEST(Toggle, WithoutGroupFlipsAndANonInteractableOneDoesNot) {
    TestWorld tw;
    // Switching off is allowed here so that the group has no reason to turn one on before
    // SetGroup(nullptr) detaches them.
    auto rowPtr = MakeRow(tw.world(), true, {false, false, false});
    Row& row = *rowPtr;
    for (Toggle* t : row.toggles) t->SetGroup(nullptr);
    tw.Tap(At(0));
    tw.Tap(At(1));
    EXPECT_EQ(States(row), (std::vector<bool>{true, true, false}));
    row.toggles[2]->SetInteractable(false);
    tw.Tap(At(2));
    EXPECT_FALSE(row.toggles[2]->isOn);
    // The tint is read from the box's own Image, reached as the parent of the check mark.
    EXPECT_EQ(row.checks[2]->GetObject().Parent()->GetComponent<Image>()->StateTint(), row.toggles[2]->disabledColor);
}

} // namespace
} // namespace eng::test
