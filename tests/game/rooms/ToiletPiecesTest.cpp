// The toilet's pieces on small fixtures: the stage manager, the cleaner bottle, the hose and the two
// spot counters, driven by messages, injected pointer input and moved triggers.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

#include "engine/anim/Armature.h"
#include "engine/anim/ClipAnimation.h"
#include "engine/core/Journal.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/EventSystem.h"
#include "game/chores/framework/Tips_Touch.h"
#include "game/chores/rooms/CaCeSuoCol.h"
#include "game/chores/rooms/CaShuiZiCol.h"
#include "game/chores/rooms/CeSuoMgr.h"
#include "game/chores/rooms/MaTongGun.h"
#include "game/chores/rooms/PenJieCeYe.h"
#include "game/chores/rooms/PenShui.h"
#include "game/core/MessageCenter.h"
#include "support/TestWorld.h"

namespace toilet_test {
namespace {

using eng::Vec2;

// Copies the matching entries in journal order, so a test can check how often a message went out
// and also its key and values.
std::vector<eng::Journal::Message> Sent(const std::string& name) {
    std::vector<eng::Journal::Message> out;
    for (const auto& m : eng::Journal::Messages())
        if (m.name == name) out.push_back(m);
    return out;
}
// Compares whole lines: a line that merely contains the text is not counted.
int Logged(const std::string& text) {
    const auto& l = eng::Log::Lines();
    return static_cast<int>(std::count(l.begin(), l.end(), text));
}

// Base fixture: an otherwise empty world with a main camera and an event system. The message
// listeners are reached through static calls, not through the world, so they are cleared at both
// ends to keep one test's listeners out of the next. TearDown runs before the members are
// destroyed, so the world is still alive at the second clearing.
class Toilet : public ::testing::Test {
protected:
    void SetUp() override {
        MessageCenter::ClearMsgListener();
        eng::Object& cam = tw.Create("Main Camera");
        cam.SetTag("MainCamera");
        cam.GetTransform().SetPosition({0, 0, -10});
        camera = cam.AddComponent<eng::Camera>();
        eng::EventSystem::Of(tw.world());
    }
    void TearDown() override { MessageCenter::ClearMsgListener(); }

    eng::Object& Box(const std::string& name, Vec2 pos, Vec2 size, bool trigger, eng::Object* parent = nullptr) {
        eng::Object& o = tw.Create(name, parent);
        o.GetTransform().SetPosition({pos, 0});
        auto* box = o.AddComponent<eng::BoxCollider2D>();
        box->size = size;
        box->isTrigger = trigger;
        return o;
    }
    Vec2 Screen(Vec2 world) const { return camera->WorldToScreenPoint({world, 0}); }
    /// Presses at a world point, keeps the finger there for that long, lets go.
    void Hold(Vec2 at, float seconds) {
        // The step after the press lets the game take it up before the time runs, and the step
        // after the release does the same for letting go. The real hold can therefore differ by
        // about a frame from the seconds asked for, which the tolerances in the tests allow for.
        tw.PointerDown(Screen(at));
        tw.Step();
        tw.StepSeconds(seconds);
        tw.PointerUp(Screen(at));
        tw.Step();
    }

    eng::test::TestWorld tw;
    eng::Camera* camera = nullptr;
};

// ---- the stage manager ----

class ToiletStages : public Toilet {
protected:
    // Builds one bare object per stage and wires them to the manager, in the state of a scene that
    // has just begun: the unblocking stage is on, while brushing, rinsing and drying are off.
    void SetUp() override {
        Toilet::SetUp();
        for (const char* n : {"tong", "shua", "jieCeYe", "quChu", "chong", "shuiGuan", "shuiZhu", "caShuiZi"})
            stage[n] = &tw.Create(n);
        // Both the cleaner film and the brushing stage hang under "shua", so destroying that one
        // object after the rinse takes all three away.
        stage["jieCeYe"]->GetTransform().SetParent(&stage["shua"]->GetTransform(), false);
        stage["quChu"]->GetTransform().SetParent(&stage["shua"]->GetTransform(), false);
        for (const char* n : {"shua", "quChu", "chong", "caShuiZi"}) stage[n]->SetActive(false);
        // The hose head is not handed over in a field like the stages; it only carries the name
        // the manager's constant gives. The hint test relies on this position.
        tw.Create(CeSuoMgr::kHoseHead).GetTransform().SetPosition({4, 1, 0});
        mgr = tw.Create("CeSuoMgr").AddComponent<CeSuoMgr>();
        mgr->_tongCeSuoObj = stage["tong"];
        mgr->_shuaCeSuoObj = stage["shua"];
        mgr->_staticJieCeYe = stage["jieCeYe"];
        mgr->_quChuWuZiObj = stage["quChu"];
        mgr->_ChongCeSuoObj = stage["chong"];
        mgr->_ShuiGuanObj = stage["shuiGuan"];
        mgr->_staticShuiZhu = stage["shuiZhu"];
        mgr->_CaShuiZiObj = stage["caShuiZi"];
        // The first step comes after all the fields are filled, so the manager runs no frame with
        // a stage missing.
        tw.Step();
    }
    void TearDown() override {
        // Some tests end while the fine physics step is still on, the hose hint one for example,
        // so the default is put back here while the world still exists.
        tw->SetFixedDeltaTime(eng::TimeState::kDefaultFixedDeltaTime);
        Toilet::TearDown();
    }
    // Reads the object's own flag, not its parent's: "jieCeYe" counts as shown even while "shua"
    // is hidden. The map keeps plain pointers, so after the water message do not ask for "shua" or
    // its two children; look them up by name in the world instead.
    bool Shown(const char* n) { return stage[n]->ActiveSelf(); }
    // Sends what the bottle or the hose sends when it is done, so the manager can be tested
    // without either. The key tells them apart: "洁厕剂" ends the cleaner stage, "水" the rinsing.
    void Spray(const char* key) { MessageCenter::DispatchMessage("喷完", MessageEntity(std::string(key))); }

    std::map<std::string, eng::Object*> stage;
    CeSuoMgr* mgr = nullptr;
};

// One way of sending NEXT_STEP. With entity false the message goes out with a null entity and key
// is not used; with entity true and no key, the entity is there but its key is empty.
struct NextStepCase {
    const char* label;
    std::optional<std::string> key;
    bool entity;
};
class AnyNextStep : public ToiletStages, public ::testing::WithParamInterface<NextStepCase> {};

// The manager must move on for every case, so neither the key nor the entity may decide anything.
// The two waits bracket the delay of 4 s: at 3.9 s the old stage still shows, at 4.1 s the new one
// does.
TEST_P(AnyNextStep, MovesOnFromUnblockingFourSecondsLater) {
    const NextStepCase c = GetParam();
    if (c.entity) MessageCenter::DispatchMessage("NEXT_STEP", MessageEntity(c.key));
    else MessageCenter::DispatchMessage("NEXT_STEP", nullptr);
    tw.StepSeconds(3.9f);
    EXPECT_TRUE(Shown("tong"));
    EXPECT_FALSE(Shown("shua"));
    tw.StepSeconds(0.2f);
    EXPECT_FALSE(Shown("tong"));
    EXPECT_TRUE(Shown("shua"));
    EXPECT_FALSE(Shown("quChu")) << "the brushing waits for the cleaner";
}

// The label becomes the end of the test's name, where gtest takes only letters, digits and
// underscores. The keys hold Chinese text or a space, so they cannot serve for this.
INSTANTIATE_TEST_SUITE_P(Keys, AnyNextStep,
                         ::testing::Values(NextStepCase{"TheUnblockingStep", std::string("疏通"), true},
                                           NextStepCase{"AnotherName", std::string("sandbox left"), true},
                                           NextStepCase{"NoKey", std::nullopt, true},
                                           NextStepCase{"NoEntity", std::nullopt, false}),
                         [](const auto& info) { return std::string(info.param.label); });

// Plays through to the drying stage first, so the second NEXT_STEP arrives when the brushing stage
// no longer exists. After its 4 s have passed, drying must still show and unblocking must stay
// hidden.
TEST_F(ToiletStages, ALaterNextStepDoesNotBringTheCleanerStageBack) {
    MessageCenter::DispatchMessage("NEXT_STEP", MessageEntity(std::string("疏通")));
    tw.StepSeconds(4.1f);
    Spray("洁厕剂");
    MessageCenter::DispatchMessage("完成刷厕所", nullptr);
    Spray("水");
    // The step lets the destruction take effect before the lookup by name.
    tw.Step();
    ASSERT_EQ(tw->FindIncludingInactive("shua"), nullptr);
    MessageCenter::DispatchMessage("NEXT_STEP", MessageEntity(std::string("疏通")));
    tw.StepSeconds(4.1f);
    EXPECT_TRUE(Shown("caShuiZi"));
    EXPECT_FALSE(Shown("tong"));
}

// Follows the whole chain on one manager. The physics step is 0.02 s up to the end of brushing,
// drops to 0.005 s for rinsing and drying, and returns to 0.02 s together with the end animation.
TEST_F(ToiletStages, RunsTheStagesAndTheFineStepFromRinsingUntilFourSecondsAfterDrying) {
    MessageCenter::DispatchMessage("NEXT_STEP", nullptr);
    tw.StepSeconds(4.1f);
    Spray("洁厕剂");
    EXPECT_FALSE(Shown("jieCeYe"));
    EXPECT_TRUE(Shown("quChu"));
    EXPECT_FLOAT_EQ(tw->Time().fixedDeltaTime, 0.02f);

    MessageCenter::DispatchMessage("完成刷厕所", nullptr);
    EXPECT_FALSE(Shown("quChu"));
    EXPECT_TRUE(Shown("chong"));
    EXPECT_FLOAT_EQ(tw->Time().fixedDeltaTime, 0.005f);

    Spray("水");
    tw.Step();
    EXPECT_EQ(tw->FindIncludingInactive("shua"), nullptr) << "the cleaner and brushing stages are destroyed";
    EXPECT_FALSE(Shown("shuiGuan"));
    EXPECT_FALSE(Shown("shuiZhu"));
    EXPECT_TRUE(Shown("chong"));
    EXPECT_TRUE(Shown("caShuiZi"));
    EXPECT_FLOAT_EQ(tw->Time().fixedDeltaTime, 0.005f);

    MessageCenter::DispatchMessage("完成擦水渍", nullptr);
    ASSERT_EQ(Sent("FINISH_LEVEL").size(), 1u);
    EXPECT_TRUE(Sent("FINISH_LEVEL")[0].key.is_null()) << "sent without an entity: sparkle 0";
    // FINISH_LEVEL goes out at once, but the end animation and the step's return wait 4 s: nothing
    // yet at 3.9 s, both done at 4.1 s.
    tw.StepSeconds(3.9f);
    EXPECT_TRUE(Sent("PLAY_GAMEEND_ANIM").empty());
    EXPECT_FLOAT_EQ(tw->Time().fixedDeltaTime, 0.005f);
    tw.StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(tw->Time().fixedDeltaTime, 0.02f);
    ASSERT_EQ(Sent("PLAY_GAMEEND_ANIM").size(), 1u);
    EXPECT_EQ(Sent("PLAY_GAMEEND_ANIM")[0].key, "清洁厕所");
    EXPECT_FALSE(mgr->FineStep());
}

// Destroying the manager must restore the step at once, without the 4 s that follow drying. The
// manager takes the end of brushing even though the earlier stages have not run, which keeps the
// setup short.
TEST_F(ToiletStages, LeavingTheSceneDuringRinsingGivesTheProjectStepBack) {
    MessageCenter::DispatchMessage("完成刷厕所", nullptr);
    // Without this check the last one could pass although the fine step had never been on.
    ASSERT_FLOAT_EQ(tw->Time().fixedDeltaTime, 0.005f);
    tw->Destroy(mgr->GetObject());
    tw.Step();
    EXPECT_FLOAT_EQ(tw->Time().fixedDeltaTime, eng::TimeState::kDefaultFixedDeltaTime);
}

TEST_F(ToiletStages, TheHoseHintShowsOneUnitAboveTheHoseHead) {
    eng::Object& tips = tw.Create("Tips_Touch");
    auto* touch = tips.AddComponent<Tips_Touch>();
    eng::Object& tip = tw.Create("Tip", &tips);
    // The tip starts hidden and does not play by itself, so it can only become visible through the
    // message sent below.
    tip.SetActive(false);
    auto* anim = tip.AddComponent<eng::ClipAnimation>();
    anim->playAutomatically = false;
    anim->clipFiles = {"tips_touch"};
    tw.Create("Picture", &tip).AddComponent<eng::SpriteRenderer>();
    touch->animationTip = anim;
    tw.Step();
    MessageCenter::DispatchMessage("完成刷厕所", nullptr);
    EXPECT_TRUE(tip.ActiveSelf());
    // The hose head stands at (4, 1), so one unit above it is (4, 2). The parent is what moves;
    // the tip under it is what gets switched on.
    EXPECT_EQ(tips.GetTransform().Position().XY(), (Vec2{4, 2}));
}

// ---- the cleaner bottle and the hose ----

TEST_F(Toilet, SprayingTheCleanerTwoSecondsTwiceFinishesItsStage) {
    eng::Object& bottle = Box("bottle", {-3, 0}, {2, 2}, true);
    // A kinematic body is not pulled down by gravity, so the bottle stays under the point that is
    // pressed.
    bottle.AddComponent<eng::Rigidbody2D>()->bodyType = eng::BodyType::Kinematic;
    auto* pen = bottle.AddComponent<PenJieCeYe>();
    eng::Object& film = tw.Create("film");
    auto* sr = film.AddComponent<eng::SpriteRenderer>();
    sr->color = {1, 1, 1, 0};
    pen->_jieCeYe = sr;
    tw.Step(2);

    Hold({-3, 0}, 2.0f);
    EXPECT_NEAR(pen->SprayTime(), 2.0f, 0.05f);
    // The film's alpha is the spray time over 4 s: 2 s give 0.5.
    EXPECT_NEAR(sr->color.a, 0.5f, 0.02f);
    EXPECT_FALSE(pen->IsDrag());
    EXPECT_EQ(Logged("停止洁厕液音效"), 1);
    tw.StepSeconds(1);
    EXPECT_NEAR(pen->SprayTime(), 2.0f, 0.05f) << "a bottle that is not held does not spray";
    EXPECT_TRUE(bottle.ActiveSelf());

    // The extra 0.05 s carries the total past 4 s despite frame rounding. The bottle hides at that
    // moment, while its message follows about 2 s later.
    Hold({-3, 0}, 2.05f);
    EXPECT_FALSE(bottle.ActiveSelf());
    EXPECT_FLOAT_EQ(sr->color.a, 1.0f);
    EXPECT_TRUE(Sent("喷完").empty());
    tw.StepSeconds(2.1f);
    ASSERT_EQ(Sent("喷完").size(), 1u);
    EXPECT_EQ(Sent("喷完")[0].key, "洁厕剂");
    EXPECT_TRUE(Sent("喷完")[0].values.is_null());
}

// A hose head with water that starts transparent and foam that starts visible, the opposite ends
// of what rinsing changes.
class Hose : public Toilet {
protected:
    void SetUp() override {
        Toilet::SetUp();
        eng::Object& head = Box("水管头", {3, 1}, {2, 2}, false);
        hose = head.AddComponent<PenShui>();
        water = tw.Create("water").AddComponent<eng::SpriteRenderer>();
        water->color = {1, 1, 1, 0};
        foam = &tw.Create("foam");
        hose->_spriteShui = water;
        hose->_bubble = foam;
        tw.Step(2);
    }
    PenShui* hose = nullptr;
    eng::SpriteRenderer* water = nullptr;
    eng::Object* foam = nullptr;
};

// Spray time adds up over separate holds: 1.0 s leaves the foam, 1.0 + 1.1 = 2.1 s is past the 2 s
// that remove it. The water's alpha is then about 2.1 / 4 = 0.53, inside the tolerance around 0.5.
// Each release logs the stopping sound once, hence 2.
TEST_F(Hose, WashesTheFoamAwayAfterTwoSecondsAndFinishesOnceAfterFour) {
    Hold({3, 1}, 1.0f);
    EXPECT_TRUE(foam->ActiveSelf());
    Hold({3, 1}, 1.1f);
    EXPECT_FALSE(foam->ActiveSelf()) << "two seconds of water over two holds wash the foam away";
    EXPECT_NEAR(water->color.a, 0.5f, 0.03f);
    EXPECT_FALSE(hose->Done());
    EXPECT_EQ(Logged("停止喷水音效"), 2);

    // The last two seconds held on well past the end: the stage still ends once.
    Hold({3, 1}, 4.0f);
    EXPECT_FLOAT_EQ(water->color.a, 1.0f);
    tw.StepSeconds(2.1f);
    ASSERT_EQ(Sent("喷完").size(), 1u);
    EXPECT_EQ(Sent("喷完")[0].key, "水");
}

// The hose head's box covers x 2 to 4 and y 0 to 2, so this press falls outside it.
TEST_F(Hose, APressElsewhereRunsNoWater) {
    Hold({-3, -2}, 1.0f);
    EXPECT_FLOAT_EQ(hose->RinseTime(), 0.0f);
    EXPECT_FALSE(hose->IsDrag());
}

// ---- the brush and the cloth ----

class Counters : public Toilet {
protected:
    // Adds the counter by its type name. The cast is unchecked, so the name must be that of a
    // class derived from DirtSpotCounter. The tool starts at x -6, clear of the spots, which the
    // tests lay out from 0 to the right.
    eng::Object& Tool(const char* type) {
        eng::Object& tool = Box("tool", {-6, 0}, {0.6f, 0.6f}, true);
        tool.AddComponent<eng::Rigidbody2D>()->bodyType = eng::BodyType::Kinematic;
        counter = static_cast<DirtSpotCounter*>(tool.AddComponent(type));
        return tool;
    }
    eng::Object& Spot(float x, const std::string& tag) {
        eng::Object& o = Box("spot", {x, 0}, {0.5f, 0.5f}, true);
        o.SetTag(tag);
        return o;
    }
    // Sets the position outright, so anything between the old and the new place is not touched.
    // The three steps, 0.05 s in all, leave room for the physics to notice the overlap.
    void MoveTo(eng::Object& tool, float x) {
        tool.GetTransform().SetPosition({x, 0, 0});
        tw.Step(3);
    }
    DirtSpotCounter* counter = nullptr;
};

TEST_F(Counters, TheBrushShowsTheFoamFromTheThirdSpotAndCountsEachSpotOnce) {
    eng::Object& tool = Tool("CaCeSuoCol");
    auto* brush = static_cast<CaCeSuoCol*>(counter);
    eng::Object& foamObj = tw.Create("foam");
    foamObj.SetActive(false);
    auto* foam = foamObj.AddComponent<eng::Armature>();
    brush->_bubbleBone = foam;
    std::vector<eng::Object*> spots;
    // Tags that contain the text count; another tag does not.
    const char* tags[] = {"DirtyCollider", "DirtyCollider", "BowlDirtyCollider", "DirtyCollider2", "Dirty"};
    // Spots stand 2 units apart while the tool is 0.6 wide and a spot 0.5, so the tool touches one
    // at a time.
    for (int i = 0; i < 5; ++i) spots.push_back(&Spot(static_cast<float>(i * 2), tags[i]));
    tw.Step(2);

    MoveTo(tool, 0);
    MoveTo(tool, -6);
    MoveTo(tool, 0); // the same spot again: hidden at the first touch
    // The count runs down from 9: 8 after the first spot, still 8 after the second visit, 6 after
    // the third spot and 5 after the fourth. The fifth has the wrong tag, so it takes nothing off
    // and makes no sound.
    EXPECT_EQ(brush->ColCount, 8);
    EXPECT_FALSE(spots[0]->ActiveSelf());
    MoveTo(tool, 2);
    EXPECT_FALSE(foamObj.ActiveSelf()) << "no foam at the second spot";
    MoveTo(tool, 4);
    EXPECT_EQ(brush->ColCount, 6);
    EXPECT_TRUE(foamObj.ActiveSelf()) << "the foam comes with the third spot";
    MoveTo(tool, 6);
    MoveTo(tool, 8);
    EXPECT_EQ(brush->ColCount, 5) << "\"Dirty\" alone is no dirt spot";
    EXPECT_EQ(Logged("擦厕所音效"), 4);
    EXPECT_TRUE(Sent("完成刷厕所").empty());
}

// A counter type, the message it ends with and the seconds between its last spot and that message.
struct FinishCase {
    const char* type;
    const char* message;
    float delay;
};
class CounterFinish : public Counters, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(CounterFinish, SendsItsMessageOnceAfterTheLastSpot) {
    const FinishCase c = GetParam();
    eng::Object& tool = Tool(c.type);
    // Lowers the count so that two spots are enough, leaving the other two to arrive after the
    // end.
    counter->ColCount = 2;
    for (int i = 0; i < 4; ++i) Spot(static_cast<float>(i * 2), "DirtyCollider");
    tw.Step(2);
    MoveTo(tool, 0);
    MoveTo(tool, 2);
    EXPECT_EQ(counter->ColCount, 0);
    // Spots beyond the count still hide but end nothing more.
    MoveTo(tool, 4);
    MoveTo(tool, 6);
    // The two extra moves have already used 0.1 s of the delay, so for 2 s this wait ends at about
    // 1.9 s, before the message, and the next 0.3 s carries it past.
    tw.StepSeconds(c.delay - 0.2f);
    EXPECT_TRUE(Sent(c.message).empty());
    tw.StepSeconds(0.3f);
    EXPECT_EQ(Sent(c.message).size(), 1u);
    // Three more seconds would bring out a second message if a spot beyond the count had started
    // another delay.
    tw.StepSeconds(3);
    EXPECT_EQ(Sent(c.message).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Tools, CounterFinish,
                         ::testing::Values(FinishCase{"CaCeSuoCol", "完成刷厕所", 2.0f},
                                           FinishCase{"CaShuiZiCol", "完成擦水渍", 3.0f}),
                         [](const auto& info) { return std::string(info.param.type); });

TEST_F(Toilet, PressingTheBrushInItsHolderMakesItsPictureVanish) {
    eng::Object& brush = Box("brush", {5, -2}, {2, 2}, false);
    auto* sr = brush.AddComponent<eng::SpriteRenderer>();
    brush.AddComponent<MaTongGun>();
    tw.Step(2);
    tw.Tap(Screen({5, -2}));
    // Red is checked along with alpha because the press clears the colour itself and does not just
    // fade the picture.
    EXPECT_EQ(sr->color.a, 0.0f);
    EXPECT_EQ(sr->color.r, 0.0f);
}

// On the real scene: leaving for another scene while the water step is on gives that scene the
// project's step, though the delayed reset died with the toilet.
TEST(ToiletScene, LeavingDuringRinsingGivesTheNextSceneTheProjectStep) {
    // This test uses no fixture, so it clears the listeners itself, before the world is made and
    // again at the end.
    MessageCenter::ClearMsgListener();
    eng::test::TestWorld tw;
    ASSERT_TRUE(tw->LoadSceneNow("清洁厕所"));
    tw.Step(2);
    MessageCenter::DispatchMessage("完成刷厕所", nullptr);
    tw.Step();
    ASSERT_FLOAT_EQ(tw->Time().fixedDeltaTime, 0.005f);
    EXPECT_TRUE(tw->Find("ChongCeSuo"));
    EXPECT_TRUE(tw->Find("PaoPao")) << "the foam waits for the water";
    ASSERT_TRUE(tw->LoadSceneNow("关卡选择"));
    tw.Step(2);
    EXPECT_FLOAT_EQ(tw->Time().fixedDeltaTime, eng::TimeState::kDefaultFixedDeltaTime);
    MessageCenter::ClearMsgListener();
}

} // namespace
} // namespace toilet_test
