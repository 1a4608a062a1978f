// The living room's behaviours on the real scene "清洁客厅", driven by injected pointer input.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Journal.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/KeyValueStore.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "game/chores/framework/TipsManager.h"
#include "game/chores/rooms/CleanFloorCollider.h"
#include "game/chores/rooms/CleanWindowCollider.h"
#include "game/chores/rooms/KeTingEnter.h"
#include "game/chores/rooms/MoveItemLaJi.h"
#include "game/chores/rooms/PenQingJieJi.h"
#include "game/core/MessageCenter.h"
#include "support/TestWorld.h"

namespace {

using eng::Vec2;
using eng::Vec3;

// Counts the journal's messages with exactly this name. The total covers the journal as it stands,
// so some tests take a count first and compare with it.
int Sent(const std::string& name) {
    const auto& m = eng::Journal::Messages();
    return static_cast<int>(std::count_if(m.begin(), m.end(), [&](const auto& x) { return x.name == name; }));
}
// The whole line has to match, not just its beginning.
int Logged(const std::string& text) {
    const auto& l = eng::Log::Lines();
    return static_cast<int>(std::count(l.begin(), l.end(), text));
}

class LivingRoom : public ::testing::Test {
protected:
    // Message listeners and stored values are shared beyond one test. A listener or a
    // "KeTingFinish" left behind would change how the next room starts, so both are cleared before
    // and after.
    void SetUp() override {
        MessageCenter::ClearMsgListener();
        eng::KeyValueStore::Main().DeleteAll();
    }
    void TearDown() override {
        MessageCenter::ClearMsgListener();
        eng::KeyValueStore::Main().DeleteAll();
    }
    void Load() {
        ASSERT_TRUE(tw->LoadSceneNow("清洁客厅"));
        tw.Step(2);
        // The opening (a sweep and a spoken line) covers the room until both are over.
        for (int i = 0; i < 60 * 10 && tw->Find("OpeningAnim"); ++i) tw.Step();
        // The loop gives up after 60 * 10 = 600 frames. An opening that does not end therefore
        // fails here instead of hanging the test.
        ASSERT_EQ(tw->Find("OpeningAnim"), nullptr);
        mgr = tw->FindComponent<KeTingEnter>();
        ASSERT_NE(mgr, nullptr);
    }
    // Finds switched-off objects as well; Shown relies on that to answer false for a hidden
    // object.
    eng::Object& Obj(const std::string& name) {
        eng::Object* o = tw->FindIncludingInactive(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    bool Shown(const std::string& name) { return Obj(name).ActiveSelf(); }
    Vec2 ScreenOf(Vec3 world) { return eng::Camera::Main()->WorldToScreenPoint(world); }
    Vec2 ScreenOf(const std::string& name) { return ScreenOf(Obj(name).GetTransform().Position()); }
    // A button's screen point comes from the event system, while ScreenOf projects world positions
    // through the main camera.
    void Click(const std::string& button) { tw.Tap(*eng::EventSystem::Of(tw.world()).ScreenPointOf(tw.world(), Obj(button))); }
    /// Presses at a world point, moves to another over frames and releases there.
    void Drag(Vec3 from, Vec3 to, int frames = 30) {
        tw.PointerDown(ScreenOf(from));
        tw.Step();
        // Counting from 1 to frames makes the last move land exactly on the target: with 30
        // frames, step 15 is halfway and step 30 is the end. The release then adds no movement.
        for (int i = 1; i <= frames; ++i) {
            tw.PointerMove(ScreenOf(Vec3::Lerp(from, to, static_cast<float>(i) / static_cast<float>(frames))));
            tw.Step();
        }
        tw.PointerUp(ScreenOf(to));
        tw.Step();
    }
    // The press lasts the given time plus one frame, which is why the spray checks allow some
    // tolerance. The object may be switched off during the hold, since its position is still found
    // for the release.
    void Hold(const std::string& name, float seconds) {
        tw.PointerDown(ScreenOf(name));
        tw.Step();
        tw.StepSeconds(seconds);
        tw.PointerUp(ScreenOf(name));
        tw.Step();
    }
    float BinScale() { return Obj("LaJiTong").GetTransform().LocalScale().x; }

    eng::test::TestWorld tw;
    KeTingEnter* mgr = nullptr;
};

TEST_F(LivingRoom, StartsWithTheRoomWholeAndTwoButtons) {
    Load();
    EXPECT_TRUE(Shown("BtnLaJi"));
    EXPECT_TRUE(Shown("BtnChuangHu"));
    EXPECT_FALSE(Shown("BtnXiChen"));
    EXPECT_EQ(mgr->LaJiArr().size(), 7u);
    EXPECT_FLOAT_EQ(eng::Camera::Main()->orthographicSize, 5.4f);
    EXPECT_TRUE(Shown("ChenAi"));
    EXPECT_FALSE(Shown("XiChen"));
    int floor = 0, window = 0;
    tw->ForEachObject([&](eng::Object& o) {
        // A tag match adds 1 and a mismatch 0, so a single pass counts both kinds of spot.
        floor += o.CompareTag("FloorCol");
        window += o.CompareTag("WindowCol");
    });
    EXPECT_EQ(floor, 9);
    EXPECT_EQ(window, 9);
    EXPECT_NE(tw->FindWithTag("LaJiTong")->Child("Pos"), nullptr);
}

TEST_F(LivingRoom, RubbishCannotBeDraggedBeforeItsButtonAndDropsInTheBinAfter) {
    Load();
    const Vec3 home = Obj("纸屑1").GetTransform().Position();
    const Vec3 bin = Obj("LaJiTong").GetTransform().Position();
    Drag(home, bin);
    tw.StepSeconds(1.5f);
    // Exact equality, because the piece must not have moved at all, not even out and back with a
    // rounding error.
    EXPECT_EQ(Obj("纸屑1").GetTransform().Position(), home);
    EXPECT_EQ(Sent("捡垃圾"), 0);

    Click("BtnLaJi");
    // Lets the camera finish its move. Screen points taken during the zoom would be out of date by
    // the time of the press.
    tw.StepSeconds(3);
    EXPECT_NEAR(eng::Camera::Main()->orthographicSize, 4.5f, 0.05f);
    EXPECT_NEAR(eng::Camera::Main()->GetTransform().Position().y, -0.6f, 0.05f);
    EXPECT_FALSE(Shown("BtnLaJi"));
    EXPECT_FALSE(Shown("BtnChuangHu"));
    // An arrow stands one unit over every piece, as its child.
    for (const auto& item : mgr->LaJiArr()) {
        // Here the arrow is the piece's first child; after the pick-up the same lookup gives null.
        eng::Object* arrow = item->GetObject().Child(0);
        ASSERT_NE(arrow, nullptr) << item->GetObject().Name();
        EXPECT_NEAR(arrow->GetTransform().LocalPosition().y, 1.0f, 1e-4);
    }

    // The piece has not moved, so its old world position still holds. Drag converts it again with
    // the zoomed camera.
    Drag(home, bin);
    EXPECT_EQ(Sent("捡垃圾"), 1);
    EXPECT_EQ(Logged("播放纸屑音效"), 1);
    EXPECT_EQ(Obj("纸屑1").Child(0), nullptr) << "picking it up took its arrow away";
    // Enough time for the piece to move into the slot and shrink to nothing.
    tw.StepSeconds(1.6f);
    const Vec3 slot = Obj("Pos").GetTransform().Position();
    EXPECT_NEAR(Obj("纸屑1").GetTransform().Position().x, slot.x, 1e-3);
    EXPECT_NEAR(Obj("纸屑1").GetTransform().LocalScale().x, 0, 1e-3);
    EXPECT_EQ(Sent("捡垃圾"), 1) << "one piece counts once";

    // A bottle takes the same way into the bin but logs another sound than the paper.
    Drag(Obj("瓶子2").GetTransform().Position(), bin);
    EXPECT_EQ(Logged("播放水瓶音效"), 1);
}

TEST_F(LivingRoom, APieceDroppedOutsideTheBinSlidesHomeAndTheBinClosesBack) {
    Load();
    Click("BtnLaJi");
    tw.StepSeconds(3);
    const float rest = BinScale();
    // The bin must rest below full size, otherwise the opening to 1.0 checked later would prove
    // nothing.
    ASSERT_LT(rest, 1.0f);
    const Vec3 home = Obj("瓶子1").GetTransform().Position();
    tw.PointerDown(ScreenOf(home));
    tw.Step();
    // The piece is held without moving, so it is the press that opens the bin and not the
    // approach.
    tw.StepSeconds(0.6f);
    EXPECT_NEAR(BinScale(), 1.0f, 1e-3) << "the bin opens while a piece is held";
    const Vec3 away{-1.5f, 1.0f, 0};
    for (int i = 1; i <= 20; ++i) {
        tw.PointerMove(ScreenOf(Vec3::Lerp(home, away, i / 20.0f)));
        tw.Step();
    }
    EXPECT_NEAR(Obj("瓶子1").GetTransform().Position().x, away.x, 1e-3);
    tw.PointerUp(ScreenOf(away));
    tw.Step();
    // The slide home and the closing of the bin both have to be over after this wait.
    tw.StepSeconds(0.6f);
    EXPECT_NEAR(Obj("瓶子1").GetTransform().Position().x, home.x, 1e-3);
    EXPECT_NEAR(Obj("瓶子1").GetTransform().Position().y, home.y, 1e-3);
    EXPECT_NEAR(BinScale(), rest, 1e-3);
    EXPECT_EQ(Sent("捡垃圾"), 0);
    EXPECT_EQ(Logged("安装错误"), 0) << "the slot release of plain items is not used";
}

// A child's flick counts at every frame rate: the drop is decided by where the piece was let go,
// even when the last move and the release arrive in one frame and no physics step falls between.
TEST_F(LivingRoom, AQuickFlickIntoTheBinCountsAtEveryFrameRate) {
    const float kDragSeconds[] = {0.05f, 0.1f, 0.2f, 0.3f, 1.0f};
    // Paired by index with the durations above. A dropped piece is gone, so each drag takes
    // another one; five of the seven are used, which keeps the chore from ending midway.
    const char* kPieces[] = {"纸屑1", "纸屑2", "瓶子1", "瓶子2", "纸屑3"};
    for (const float fps : {30.0f, 60.0f, 120.0f}) {
        // Loads the room afresh for each frame rate, so all the pieces are back.
        Load();
        Click("BtnLaJi");
        tw.StepSeconds(3);
        const Vec3 bin = Obj("LaJiTong").GetTransform().Position();
        // The zoomed view keeps every piece clear of the bottom 100 px of a 1080 px screen.
        for (const auto& item : mgr->LaJiArr())
            EXPECT_GE(ScreenOf(item->GetObject().GetTransform().Position()).y, 100.0f * 720 / 1080) << item->GetObject().Name();
        for (size_t k = 0; k < std::size(kDragSeconds); ++k) {
            SCOPED_TRACE(testing::Message() << fps << " fps, a drag of " << kDragSeconds[k] << " s of " << kPieces[k]);
            const Vec3 from = Obj(kPieces[k]).GetTransform().Position();
            // Rounds to the nearest whole frame and takes at least one: 0.05 s at 120 fps gives 6
            // frames, 1 s at 30 fps gives 30.
            const int frames = std::max(1, static_cast<int>(kDragSeconds[k] * fps + 0.5f));
            // The count carries on from drag to drag, so each drop is measured as one more than
            // before it.
            const int before = Sent("捡垃圾");
            tw.PointerDown(ScreenOf(from));
            tw.Step(1, 1 / fps);
            // Stops one short of the target. With 3 frames the finger is moved to a third and two
            // thirds of the way, and the last move is left for the frame of the release.
            for (int i = 1; i < frames; ++i) {
                tw.PointerMove(ScreenOf(Vec3::Lerp(from, bin, static_cast<float>(i) / static_cast<float>(frames))));
                tw.Step(1, 1 / fps);
            }
            // Move and release go in without a step between them, so the piece is let go in the
            // same frame in which it reaches the bin.
            tw.PointerMove(ScreenOf(bin));
            tw.PointerUp(ScreenOf(bin));
            tw.Step(1, 1 / fps);
            EXPECT_EQ(Sent("捡垃圾"), before + 1);
            tw.StepSeconds(1.0f);
        }
    }
}

TEST_F(LivingRoom, TheVacuumButtonWaitsForTheFirstReturnAfterTheRubbish) {
    Load();
    // The window first: after it the rubbish button comes back and the vacuum stays hidden.
    Click("BtnChuangHu");
    EXPECT_FALSE(Shown("BtnLaJi"));
    EXPECT_FALSE(Shown("ChuangHuZang"));
    EXPECT_TRUE(Shown("ChuangHu"));
    // Sent directly in place of cleaning the window, since only the return to the room matters
    // here.
    MessageCenter::DispatchMessage("返回客厅", nullptr);
    tw.StepSeconds(3.9f);
    EXPECT_FALSE(Shown("BtnLaJi")) << "the camera comes back after 4 seconds";
    // 3.9 s plus 0.2 s passes the four-second mark, so the two checks enclose the moment of the
    // return.
    tw.StepSeconds(0.2f);
    EXPECT_TRUE(Shown("BtnLaJi"));
    EXPECT_FALSE(Shown("BtnChuangHu")) << "a finished chore's button never returns";
    EXPECT_FALSE(Shown("BtnXiChen"));
    // The button is back before the camera has settled; the full view of 5.4 needs this further
    // time.
    tw.StepSeconds(4);
    EXPECT_NEAR(eng::Camera::Main()->orthographicSize, 5.4f, 0.05f);

    Click("BtnLaJi");
    // One message for each of the seven pieces. The chore counts messages, so no piece has to be
    // dragged.
    for (int i = 0; i < 7; ++i) MessageCenter::DispatchMessage("捡垃圾", nullptr);
    EXPECT_EQ(Sent("FINISH_LEVEL"), 1);
    tw.StepSeconds(1.1f);
    EXPECT_EQ(tw->FindIncludingInactive("垃圾分类"), nullptr) << "the rubbish goes a second after the last piece";
    EXPECT_FALSE(Shown("BtnXiChen"));
    // With the 1.1 s above this is 4.1 s after the last piece, just past the return to the room.
    tw.StepSeconds(3);
    EXPECT_TRUE(Shown("BtnXiChen"));
    EXPECT_EQ(Sent("PLAY_GAMEEND_ANIM"), 0);

    Click("BtnXiChen");
    EXPECT_FALSE(Shown("BtnXiChen"));
    EXPECT_FALSE(Shown("ChenAi"));
    EXPECT_TRUE(Shown("XiChen"));
    // The third return. With rubbish, window and vacuuming all done, this one ends the level and
    // stores the finished flag.
    MessageCenter::DispatchMessage("返回客厅", nullptr);
    tw.StepSeconds(4.1f);
    EXPECT_FALSE(Shown("BtnXiChen")) << "vacuuming once opened, its button stays away";
    EXPECT_EQ(Sent("PLAY_GAMEEND_ANIM"), 1);
    EXPECT_EQ(eng::KeyValueStore::Main().GetInt("KeTingFinish"), 1);
    const auto& last = eng::Journal::Messages();
    auto end = std::find_if(last.begin(), last.end(), [](const auto& m) { return m.name == "PLAY_GAMEEND_ANIM"; });
    EXPECT_EQ(end->key, "清洁客厅");
}

TEST_F(LivingRoom, SprayingAddsUpOverHoldsAndThenBringsTheWiper) {
    Load();
    Click("BtnChuangHu");
    tw.StepSeconds(3);
    auto* bottle = Obj("PenQingJieJi").GetComponent<PenQingJieJi>();
    auto* film = Obj("QingJieYeStatic").GetComponent<eng::SpriteRenderer>();
    Hold("PenQingJieJi", 1.0f);
    EXPECT_NEAR(bottle->SprayTime(), 1.0f, 0.05f);
    // The film's opacity is the spraying time out of three seconds, so one second gives a third.
    EXPECT_NEAR(film->color.a, 1.0f / 3, 0.02f);
    EXPECT_FALSE(bottle->IsDrag());
    EXPECT_EQ(Logged("停止玻璃水音效"), 1);
    // Time passes with the bottle released; the total must keep the first second and add nothing
    // to it.
    tw.StepSeconds(1);
    EXPECT_NEAR(bottle->SprayTime(), 1.0f, 0.05f) << "a bottle that is not held does not spray";
    EXPECT_TRUE(Shown("PenQingJieJi"));

    // 1.0 s plus 2.1 s goes beyond the three seconds needed. A timer restarted by each press would
    // stop at 2.1 s and leave the bottle in view.
    Hold("PenQingJieJi", 2.1f);
    EXPECT_FALSE(Shown("PenQingJieJi"));
    EXPECT_FALSE(Shown("QingJieYeStatic"));
    EXPECT_TRUE(Shown("QingJieYe"));
    EXPECT_FALSE(Shown("XiangPiCa"));
    // The wiper comes only after the stage that follows the spraying, about two seconds later.
    tw.StepSeconds(2.1f);
    EXPECT_EQ(Sent("喷完清洁剂"), 1);
    EXPECT_TRUE(Shown("XiangPiCa"));
}

TEST_F(LivingRoom, AFinishedRoomShowsTheDoneBadgeAndPlaysAgain) {
    // Has to be stored before Load, because the buttons get their picture as the room starts.
    // SetUp has already emptied the store, so the value survives until then.
    eng::KeyValueStore::Main().SetInt("KeTingFinish", 1);
    Load();
    for (const char* b : {"BtnLaJi", "BtnXiChen", "BtnChuangHu"})
        EXPECT_EQ(Obj(b).GetComponent<eng::Image>()->sprite, "Sprites/shared/chore_badge_done") << b;
    Click("BtnLaJi");
    // A finished room is not locked: its button still makes the pieces draggable.
    EXPECT_TRUE(mgr->LaJiArr().front()->Enabled());
}

// A tool with a counter meets spots: each counts once, foreign tags not at all; the last one ends
// the chore, fades the gleam in and takes the tool away.
struct CounterCase {
    // The component's class name. It creates the component and also serves as the ending of the
    // test's name.
    const char* type;
    // The tag of the spots this tool counts.
    const char* tag;
    // The exact log line expected when a spot is met.
    const char* sound;
};
// Uses bare objects in a world without a scene, so the counter is tested apart from the room's
// camera, buttons and stored progress.
class SpotCounter : public ::testing::TestWithParam<CounterCase> {
protected:
    void SetUp() override { MessageCenter::ClearMsgListener(); }
    void TearDown() override { MessageCenter::ClearMsgListener(); }
    // Makes a trigger box half a unit wide. The test puts the spots 2 units apart, so a tool of
    // the same size cannot touch two at once.
    eng::Object& Spot(Vec2 pos, const std::string& tag) {
        eng::Object& o = tw.Create("spot");
        o.SetTag(tag);
        o.GetTransform().SetPosition({pos, 0});
        auto* box = o.AddComponent<eng::BoxCollider2D>();
        box->size = {0.5f, 0.5f};
        box->isTrigger = true;
        return o;
    }
    eng::test::TestWorld tw;
};

TEST_P(SpotCounter, CountsEachSpotOnceAndFinishesAtTheLast) {
    const CounterCase c = GetParam();
    eng::Object& tool = tw.Create("tool");
    auto* box = tool.AddComponent<eng::BoxCollider2D>();
    box->size = {0.5f, 0.5f};
    box->isTrigger = true;
    // Kinematic, because the test places the tool through its transform and nothing else should
    // push it.
    tool.AddComponent<eng::Rigidbody2D>()->bodyType = eng::BodyType::Kinematic;
    // Creating by name returns the general component type, and the cast leads to the base that
    // both tools share. A null result stays null through the cast, so the check below still
    // catches it.
    auto* counter = static_cast<CleanSpotCounter*>(tool.AddComponent(c.type));
    ASSERT_NE(counter, nullptr);
    // Two spots carry the tool's own tag. The third, at x = 4, carries the other one and must not
    // be needed for the end.
    counter->ColCount = 2;
    eng::Object& gleam = tw.Create("gleam");
    auto* sr = gleam.AddComponent<eng::SpriteRenderer>();
    // Starts fully transparent, so that the fade can be read from the alpha value.
    sr->color = {1, 1, 1, 0};
    counter->sr = sr;
    // The object to be taken away at the end is the tool itself, so the counter disappears along
    // with it.
    counter->_goTarget = &tool;
    // Starts clear of all the spots, so nothing is counted before the first move.
    tool.GetTransform().SetPosition({-5, 0, 0});
    Spot({0, 0}, c.tag);
    Spot({2, 0}, c.tag);
    Spot({4, 0}, std::string(c.tag) == "FloorCol" ? "WindowCol" : "FloorCol");
    tw.Step(2);

    // Jumps instead of sliding, so the tool meets nothing on the way: from 4 to 2 it touches just
    // the spot at 2. The three frames let the contact be noticed.
    auto moveTo = [&](float x) {
        tool.GetTransform().SetPosition({x, 0, 0});
        tw.Step(3);
    };
    moveTo(0);
    moveTo(-5);
    moveTo(0); // the same spot again: it is hidden now
    EXPECT_EQ(counter->ColCount, 1);
    moveTo(4);
    EXPECT_EQ(counter->ColCount, 1) << "a spot of the other kind";
    // Still one line after three contacts: neither the repeated spot nor the foreign one made a
    // sound.
    EXPECT_EQ(Logged(c.sound), 1);
    moveTo(2);
    EXPECT_EQ(counter->ColCount, 0);
    EXPECT_EQ(Sent("FINISH_LEVEL"), 1);
    EXPECT_EQ(Sent("返回客厅"), 1);
    // Half a second gives half the opacity, so the whole fade takes about one second.
    tw.StepSeconds(0.5f);
    EXPECT_NEAR(sr->color.a, 0.5f, 0.06f);
    tw.StepSeconds(0.6f);
    EXPECT_FALSE(gleam.ActiveSelf()) << "the gleam goes once fully in";
    EXPECT_NE(tw->Find("tool"), nullptr);
    // The tool was still there 1.1 s after the last spot and has to be gone at 2.1 s, so it
    // outlasts the gleam.
    tw.StepSeconds(1.0f);
    EXPECT_EQ(tw->FindIncludingInactive("tool"), nullptr);
}

// Runs the same test for both tools. The last argument names each run after its type, which
// therefore has to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Tools, SpotCounter,
                         ::testing::Values(CounterCase{"CleanFloorCollider", "FloorCol", "扫把2"},
                                           CounterCase{"CleanWindowCollider", "WindowCol", "扫把"}),
                         [](const auto& info) { return std::string(info.param.type); });

} // namespace
