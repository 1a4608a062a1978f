/*
 * Runs position, fade and fill tweens together on a stepped world, looking at them halfway, just
 * past their end and after their object is destroyed.
 */
#include <gtest/gtest.h>

#include "UiProbe.h"
#include "engine/anim/Easing.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "support/TestWorld.h"

namespace eng::test {
namespace {

TEST(UiTweens, AnchorPositionFadeAndFillReachTheirEndsAndDieWithTheirObject) {
    TestWorld tw;
    Object& canvas = MakeCanvas(tw.world(), "C").GetObject();
    Image& image = MakeImage(canvas, "Panel", {0, -800}, {200, 200});
    Text* label = MakeRect(canvas, "Label", {0, 0}, {200, 50}).GetObject().AddComponent<Text>();
    image.type = ImageType::Filled;

    Tween move = UiTweens::DOAnchorPos(*image.GetRectTransform(), {0, 0}, 0.5f).SetEase(Ease::Linear);
    UiTweens::DOFade(*label, 0, 0.5f);
    UiTweens::DOFillAmount(image, 0.25f, 0.5f);
    tw.StepSeconds(0.25f);
    // Linear from -800 to 0 in 0.5 s is 1600 units a second, so 0.25 s gives -400; the 20 units of
    // slack are 12.5 ms of travel.
    EXPECT_NEAR(image.GetRectTransform()->anchoredPosition.y, -400, 20); // halfway
    EXPECT_NEAR(image.GetRectTransform()->ScreenCenter().y, 360 + image.GetRectTransform()->anchoredPosition.y, 1e-3);
    // 0.55 s in all, past the 0.5 s the tweens last.
    tw.StepSeconds(0.3f);
    EXPECT_EQ(image.GetRectTransform()->anchoredPosition, (Vec2{0, 0}));
    EXPECT_FLOAT_EQ(label->color.a, 0);
    EXPECT_FLOAT_EQ(image.fillAmount, 0.25f);
    EXPECT_FALSE(move.IsActive());

    // It lasts 1 s and only 0.2 s follow, so it can't be inactive just because it finished.
    Tween again = UiTweens::DOAnchorPosX(*image.GetRectTransform(), 500, 1);
    tw->Destroy(image.GetObject());
    tw.StepSeconds(0.2f); // the tween goes quietly with its object
    EXPECT_FALSE(again.IsActive());
}

} // namespace
} // namespace eng::test
