// A level label fades the first time something enters its trigger, then stays as it is.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/games/penguin/PFLevelUICtrl.h"
#include "support/TestWorld.h"

namespace {

// Moves a weightless box into a label's trigger zone and checks that the label's image and its
// child's text turn partly transparent, each to its own alpha. The component then removes itself,
// which is what makes the fade happen once.
TEST(PFLevelUICtrl, FadesOnceWhenSomethingFirstEntersItsTrigger) {
    eng::test::TestWorld tw;
    eng::Object& label = tw.Create("Label");
    auto* image = label.AddComponent<eng::Image>();
    image->color = eng::Color::Hex(0x86CF5A);
    auto* zone = label.AddComponent<eng::BoxCollider2D>();
    zone->size = {2, 2};
    zone->isTrigger = true;
    eng::Object& words = tw.Create("Words", &label);
    auto* text = words.AddComponent<eng::Text>();
    label.AddComponent<PFLevelUICtrl>();

    eng::Object& box = tw.Create("Box");
    box.GetTransform().SetPosition({0, 4, 0});
    box.AddComponent<eng::BoxCollider2D>()->size = {0.5f, 0.5f};
    box.AddComponent<eng::Rigidbody2D>()->gravityScale = 0;
    tw.Step(3);
    EXPECT_FLOAT_EQ(image->color.a, 1);
    // The zone reaches from -1 to 1 on both axes; the box waited at y = 4, well outside, and now
    // lands in its middle.
    box.GetTransform().SetPosition({0, 0, 0});
    tw.Step(3);
    EXPECT_FLOAT_EQ(image->color.a, 0.5f);
    EXPECT_FLOAT_EQ(text->color.a, 0.2f);
    EXPECT_FLOAT_EQ(image->color.g, eng::Color::Hex(0x86CF5A).g) << "only the alpha changes";
    EXPECT_EQ(label.GetComponent<PFLevelUICtrl>(), nullptr) << "it removes itself";
    // Once gone, later visitors change nothing.
    image->SetAlpha(1);
    // Leaving and coming back causes a fresh entry, which a box resting inside would not. With the
    // alpha back at 1, a second fade would show as 0.5.
    box.GetTransform().SetPosition({0, 4, 0});
    tw.Step(3);
    box.GetTransform().SetPosition({0, 0, 0});
    tw.Step(3);
    EXPECT_FLOAT_EQ(image->color.a, 1);
}

} // namespace
