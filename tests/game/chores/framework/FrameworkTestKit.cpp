/*
 * Supplies the shared fixture for the chore framework tests: an empty world with one camera,
 * pointer input given in world points, and builders for colliders and the gesture hint. Pointer
 * positions are converted by the camera, so SetUp must have run before Screen or a helper built on
 * it is used. Message and log checks read what the engine has recorded.
 */
#include "FrameworkTestKit.h"

#include <algorithm>

#include "engine/anim/ClipAnimation.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/chores/framework/Tips_Touch.h"

namespace fwtest {

void FrameworkTest::SetUp() {
    // The bus is reached through static calls, so listeners left by an earlier test could still be
    // registered here.
    MessageCenter::ClearMsgListener();
    eng::Object& cam = tw.Create("Main Camera");
    cam.SetTag("MainCamera");
    cam.GetTransform().SetPosition({0, 0, -10});
    camera = cam.AddComponent<eng::Camera>();
}

void FrameworkTest::TearDown() { MessageCenter::ClearMsgListener(); }

eng::Vec2 FrameworkTest::Screen(eng::Vec2 world) const { return camera->WorldToScreenPoint({world, 0}); }

// Point i lies i/n of the way, so the first move already leaves a and the last one lands on b:
// four frames from x 0 to 4 visit 1, 2, 3 and 4. With n of 0 nothing moves and no frame is
// stepped.
void FrameworkTest::Glide(eng::Vec2 a, eng::Vec2 b, int n) {
    for (int i = 1; i <= n; ++i) {
        Move(eng::Vec2::Lerp(a, b, static_cast<float>(i) / static_cast<float>(n)));
        Step();
    }
}

eng::Object& FrameworkTest::Box(const std::string& name, eng::Vec2 pos, eng::Vec2 size, bool trigger, eng::Object* parent) {
    eng::Object& o = tw.Create(name, parent);
    o.GetTransform().SetPosition({pos, 0});
    auto* box = o.AddComponent<eng::BoxCollider2D>();
    box->size = size;
    box->isTrigger = trigger;
    return o;
}

eng::Object& FrameworkTest::MakeTipsTouch() {
    eng::Object& root = tw.Create("Tips_Touch");
    auto* tips = root.AddComponent<Tips_Touch>();
    eng::Object& tip = tw.Create("Tip", &root);
    tip.SetActive(false); // fields first: the clips load when it first wakes
    auto* anim = tip.AddComponent<eng::ClipAnimation>();
    anim->playAutomatically = false;
    anim->clipFiles = {"tips_touch"};
    eng::Object& picture = tw.Create("Picture", &tip);
    picture.AddComponent<eng::SpriteRenderer>();
    tips->animationTip = anim;
    return root;
}

std::vector<eng::Journal::Message> FrameworkTest::Sent(const std::string& name) {
    std::vector<eng::Journal::Message> out;
    for (const auto& m : eng::Journal::Messages())
        if (m.name == name) out.push_back(m);
    return out;
}

int FrameworkTest::LogCount(const std::string& text) {
    const auto& lines = eng::Log::Lines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

} // namespace fwtest
