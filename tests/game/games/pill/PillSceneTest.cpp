// The runner on its real scene "药丸小游戏", driven by injected taps and the scene's own buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include "PillAutoPilot.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Journal.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/KeyValueStore.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/WatchVideoContinue.h"
#include "game/core/MessageCenter.h"
#include "game/core/Messages.h"
#include "game/games/pill/CommonProgress1.h"
#include "game/games/pill/JumpingNumberTextComponent.h"
#include "game/games/pill/PillBG.h"
#include "game/games/pill/PillChest.h"
#include "game/games/pill/PillMall.h"
#include "game/games/pill/PillManager.h"
#include "game/games/pill/PillPause.h"
#include "game/games/pill/PillPlayer.h"
#include "game/games/pill/PillStar.h"
#include "game/games/pill/PillUI.h"
#include "game/games/pill/PromptingHand.h"
#include "game/localization/LanguageLocalization.h"
#include "support/TestWorld.h"

namespace {

using eng::Vec3;
constexpr const char* kScene = "药丸小游戏";

// Message listeners, the key-value store and the IsLoadSuccess flag are static and outlive a test,
// so both SetUp and TearDown put them back. The world tw is a member and so new for each test, but
// a test may call Load several times on it; player and ui then point at the objects bound last.
class PillRun : public ::testing::Test {
protected:
    void SetUp() override {
        MessageCenter::ClearMsgListener();
        eng::KeyValueStore::Main().DeleteAll();
        WatchVideoContinue::IsLoadSuccess = true;
    }
    void TearDown() override {
        MessageCenter::ClearMsgListener();
        eng::KeyValueStore::Main().DeleteAll();
        WatchVideoContinue::IsLoadSuccess = true;
    }
    static void Store(const char* key, int v) { eng::KeyValueStore::Main().SetInt(key, v); }
    // An absent key reads as 0, so an expectation of 0 holds both for a stored zero and for a key
    // that was not written.
    static int Stored(const char* key) { return eng::KeyValueStore::Main().GetInt(key, 0); }

    // Values a test wants the scene to start with go into the store before this call. The two
    // frames let the scene's components start before Bind looks them up. A failed ASSERT in here
    // leaves only this helper; the test body goes on.
    void Load() {
        ASSERT_TRUE(tw->LoadSceneNow(kScene));
        tw.Step(2);
        Bind();
    }
    // Needed again whenever the scene may have been replaced, as after claiming the chest, because
    // player and ui are plain pointers into the scene.
    void Bind() {
        player = Obj("Player").GetComponent<PillPlayer>();
        ui = Obj("Canvas").GetComponent<PillUI>();
        ASSERT_NE(player, nullptr);
        ASSERT_NE(PillManager::Instance(), nullptr);
    }
    // The search covers inactive objects too, since tests ask for panels and templates that are
    // switched off and for the ball after a crash.
    eng::Object& Obj(const std::string& name) {
        eng::Object* o = tw->FindIncludingInactive(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    // Looks at the whole parent chain: an object that is on under a parent that is off counts as
    // not shown.
    bool Shown(const std::string& name) { return Obj(name).ActiveInHierarchy(); }
    // Counts all recorded play events of the clip, not those since some moment. A test that
    // repeats a sound takes the count beforehand and expects one more.
    int Played(const std::string& clip) {
        int n = 0;
        for (const auto& e : tw->Sys<eng::AudioSystem>().Events()) n += e.action == "play" && e.clip == clip;
        return n;
    }
    // Compares whole lines, so the text must match exactly; part of a line counts as nothing.
    static int Logged(const std::string& line) {
        const auto& l = eng::Log::Lines();
        return static_cast<int>(std::count(l.begin(), l.end(), line));
    }
    /// A tap on the play field.
    void TapField() { tw.Tap(pilltest::AutoPilot::kField); }
    // Calls the button directly, without a pointer position, whereas TapField goes through the
    // injected pointer.
    void Press(const std::string& button) { Obj(button).GetComponent<eng::Button>()->Press(); }
    /// Leaves the tip area of the first piece (the ball waits there) with one tap.
    void PassTips() {
        // At most 120 frames, two seconds at 60 frames a second, so a ball that never stops fails
        // the next check instead of hanging the test.
        for (int i = 0; i < 120 && player->_isMove; ++i) tw.Step();
        ASSERT_FALSE(player->_isMove) << "the ball stops at the tip area";
        TapField();
        // The same tap also flips the lane, so after this helper the ball is bound for the lower
        // lane, with _selfY at -2.
        ASSERT_TRUE(player->_isMove);
    }
    /// Puts an obstacle of the given template in the ball's lane just ahead of it.
    eng::Object* ObstacleAhead(const std::string& tmpl, float ahead = 3) {
        // The copy is switched on explicitly, so it does not matter whether the template itself is
        // active in the scene.
        eng::Object* copy = tw->Instantiate(Obj(tmpl));
        copy->SetActive(true);
        const Vec3 p = player->GetTransform().Position();
        // The height comes from _selfY, the lane the ball is heading for, not from its present y.
        // Right after PassTips the ball may still be crossing, yet the obstacle already stands at
        // -2 where it will arrive.
        copy->GetTransform().SetPosition({p.x + ahead, static_cast<float>(player->_selfY), 0});
        return copy;
    }
    /// Runs until the ball has crashed (its object is off), at most seconds.
    void RunIntoCrash(float seconds = 3) {
        // A crash switches the ball's object off, and that is the signal waited for. The default
        // of 3 seconds gives 180 frames.
        for (int i = 0; i < static_cast<int>(seconds * 60) && Obj("Player").ActiveSelf(); ++i) tw.Step();
        ASSERT_FALSE(Obj("Player").ActiveSelf()) << "the ball crashed";
    }

    eng::test::TestWorld tw;
    PillPlayer* player = nullptr;
    PillUI* ui = nullptr;
};

TEST_F(PillRun, TheScriptedPlayerRunsPastTheTipAreaAndOver300MetresCollectingStars) {
    Load();
    pilltest::AutoPilot pilot(tw);
    int frames = 0;
    bool stoppedAtTips = false;
    // Three ways out: the distance is reached, 24000 frames (400 seconds) have passed, or the ball
    // has crashed. The checks below tell which one it was.
    while (player->Metres() < 300 && frames < 60 * 400 && Obj("Player").ActiveSelf()) {
        // Read before the pilot's step, because the pilot taps as soon as it sees the ball waiting
        // and the stop could be over when Step returns.
        stoppedAtTips = stoppedAtTips || !player->_isMove;
        pilot.Step();
        ++frames;
    }
    EXPECT_TRUE(stoppedAtTips);
    ASSERT_TRUE(Obj("Player").ActiveSelf()) << "crashed at " << player->Metres() << " m";
    EXPECT_GE(player->Metres(), 300);
    EXPECT_EQ(Logged("死亡"), 0);
    const int stars = Stored("PillStar");
    EXPECT_GE(stars, 5);
    std::cout << "[ figures  ] 300 m in " << frames / 60.0f << " s of play, " << pilot.taps << " taps, " << stars
              << " stars, speed now " << player->_playerSpeed << "\n";
    RecordProperty("stars", stars);
    RecordProperty("taps", pilot.taps);
}

TEST_F(PillRun, TheFirstCreatedPieceHasNoObstacleAndOldPiecesGoWithTheirObstacles) {
    Load();
    auto* bg = Obj("BG").GetComponent<PillBG>();
    ASSERT_EQ(Obj("BG").Children().size(), 2u);
    // Pieces stand 20 apart. The scene starts with two, the first call adds one at 40, and the
    // second adds one at 60 and drops the oldest, leaving 20 as the first position.
    bg->CreateMap(20);
    tw.Step();
    EXPECT_EQ(Obj("BG").Children().size(), 3u);
    EXPECT_TRUE(Obj("BG").Children()[2]->Children().empty()) << "no obstacle on the first created piece";
    EXPECT_FLOAT_EQ(Obj("BG").Children()[2]->GetTransform().Position().x, 40);
    bg->CreateMap(20);
    tw.Step();
    const auto& pieces = Obj("BG").Children();
    ASSERT_EQ(pieces.size(), 3u) << "the oldest piece went";
    EXPECT_FLOAT_EQ(pieces[0]->GetTransform().Position().x, 20);
    EXPECT_FLOAT_EQ(pieces[2]->GetTransform().Position().x, 60);
    ASSERT_FALSE(pieces[2]->Children().empty());
    eng::Object& ob = *pieces[2]->Children()[0];
    EXPECT_TRUE(ob.CompareTag("Obstacle"));
    EXPECT_NE(ob.Name().find("(Clone)"), std::string::npos);
    // The absolute value accepts either lane; the check after it then ties the sign of the height
    // to the sign of the scale.
    EXPECT_NEAR(std::abs(ob.GetTransform().LocalPosition().y), 1.8f, 1e-5f);
    // The lower lane's obstacle is flipped to stand on the lower rail.
    EXPECT_EQ(ob.GetTransform().LocalPosition().y < 0, ob.GetTransform().LocalScale().y < 0);
}

TEST_F(PillRun, ATenMinuteRunKeepsAFlatObjectCount) {
    Load();
    PassTips();
    // least starts at the largest size_t so that the first count taken replaces it.
    size_t first = 0, most = 0, least = SIZE_MAX;
    for (int second = 0; second < 600; ++second) {
        // Kept invincible at a steady speed: the corridor, not the player, is under test.
        player->Invincible();
        player->_playerSpeed = 30;
        tw.Step(60);
        const size_t n = tw->ObjectCount();
        // The first 30 seconds are left out so that the count can settle; the figure at second 30
        // is the base for the limit of 12 more objects.
        if (second == 30) first = n;
        if (second >= 30) most = std::max(most, n), least = std::min(least, n);
    }
    EXPECT_GT(player->Metres(), 1700);
    EXPECT_LE(most, first + 12) << "from " << first << " to " << most;
    std::cout << "[ figures  ] objects over 10 minutes: " << least << " to " << most << "\n";
}

TEST_F(PillRun, TheFirstTapFlipsToTheLowerLaneAndTheTipAreaWaitsForATap) {
    Load();
    EXPECT_EQ(player->_selfY, 2);
    // Written out instead of calling PassTips, because the checks below look at the ball while it
    // is still waiting.
    for (int i = 0; i < 120 && player->_isMove; ++i) tw.Step();
    ASSERT_FALSE(player->_isMove);
    EXPECT_EQ(Stored("PillTips1"), 1);
    const float x = player->GetTransform().Position().x;
    tw.Step(30);
    EXPECT_FLOAT_EQ(player->GetTransform().Position().x, x) << "the ball waits";
    EXPECT_TRUE(Obj("PromptingHand").GetComponent<PromptingHand>()->_isplay);
    TapField();
    EXPECT_TRUE(player->_isMove);
    // One tap does both things: it releases the ball and changes the lane from 2 to -2.
    EXPECT_EQ(player->_selfY, -2);
    tw.Step(30);
    // The lane change is a movement over several frames; half a second is enough for it to end on
    // the lower lane.
    EXPECT_NEAR(player->GetTransform().Position().y, -2, 1e-3f);
    EXPECT_GT(player->GetTransform().Position().x, x);
    EXPECT_EQ(Played("通用动作1"), 1);
}

TEST_F(PillRun, TheFirstCrashOffersTheVideoAndAContinueComesBackInvincibleFaster) {
    Load();
    PassTips();
    tw.Step(10);
    ObstacleAhead("细菌");
    RunIntoCrash();
    auto* panel = WatchVideoContinue::Instance();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->CurrentStage(), WatchVideoContinue::Stage::Open);
    // While the video offer is open the run is not over yet, so the end panel has to stay hidden.
    EXPECT_FALSE(Shown("EndPanel"));
    EXPECT_EQ(Played("晕倒"), 1);
    EXPECT_EQ(Stored("PillMaxLenth"), PillManager::Instance()->_length) << "the record is stored at the crash";
    // Speed and place are read before the continue, which raises the speed by 3 and puts the ball
    // back near this spot.
    const float speed = player->_playerSpeed;
    const Vec3 at = player->GetTransform().Position();
    // Stands in for a video watched to its end by calling the panel's own follow-up directly. The
    // ball returns some frames later, hence the wait of up to 600 frames.
    panel->AfterVideoBasketBall();
    for (int i = 0; i < 600 && !Obj("Player").ActiveSelf(); ++i) tw.Step();
    ASSERT_TRUE(Obj("Player").ActiveSelf());
    EXPECT_TRUE(player->_invincibleBool);
    EXPECT_NEAR(player->_playerSpeed, speed + 3, 0.05f);
    EXPECT_NEAR(player->GetTransform().Position().x, at.x, 0.6f) << "from where it crashed";
    // While invincible the body is Static, and it must be Dynamic again once the effect ends, or
    // the next obstacle would not crash the ball as the last part expects.
    EXPECT_EQ(player->GetObject().GetComponent<eng::Rigidbody2D>()->bodyType, eng::BodyType::Static);
    // Invincible, it passes an obstacle untouched.
    ObstacleAhead("夹子");
    tw.Step(30);
    EXPECT_TRUE(Obj("Player").ActiveSelf());
    tw.StepSeconds(5);
    EXPECT_FALSE(player->_invincibleBool);
    EXPECT_EQ(player->GetObject().GetComponent<eng::Rigidbody2D>()->bodyType, eng::BodyType::Dynamic);
    // The next crash ends the run.
    ObstacleAhead("风车");
    RunIntoCrash();
    // The video is offered once per run: after a continue, the second crash goes straight to the
    // end panel without pressing No.
    EXPECT_TRUE(Shown("EndPanel"));
    // The crash sound depends on the obstacle's name: "风车" gives this clip, "细菌" gave "晕倒" above.
    EXPECT_EQ(Played("金属碰撞"), 1);
    EXPECT_EQ(Stored("PillMaxLenth"), PillManager::Instance()->_length);
}

TEST_F(PillRun, DecliningOrNoVideoEndsTheRunAtOnce) {
    struct Case {
        const char* what;
        bool videoReady;
    } cases[] = {{"declined", true}, {"no video ready", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture clears the store only once per test, so each case does it again; otherwise
        // the second would start with the distance of the first.
        eng::KeyValueStore::Main().DeleteAll();
        Load();
        // After the panel has started: the activity's first report would set it again.
        WatchVideoContinue::IsLoadSuccess = c.videoReady;
        PassTips();
        // Both cases crash into the same kind of obstacle in the same world, so the sound is
        // compared with the count before the crash.
        const int sounds = Played("墙破碎");
        ObstacleAhead("摆锤");
        RunIntoCrash();
        // With a video ready the end waits for the player's No; without one the crash itself has
        // already shown the end panel.
        if (c.videoReady) {
            EXPECT_FALSE(Shown("EndPanel"));
            Press("No");
            tw.Step();
        }
        EXPECT_TRUE(Shown("EndPanel"));
        EXPECT_TRUE(Shown("Map"));
        EXPECT_EQ(Played("墙破碎"), sounds + 1);
        // The store was emptied for this case, so the total is exactly this run's length.
        EXPECT_EQ(Stored("PillTotalDis"), ui->_length);
        EXPECT_GT(ui->_length, 0);
        // The number on the panel rolls up in steps, so it gets two seconds to arrive at the run's
        // length.
        tw.StepSeconds(2);
        EXPECT_EQ(JumpingNumberTextComponent::Instance()->_curNumber, ui->_length);
        MessageCenter::ClearMsgListener();
    }
}

TEST_F(PillRun, AnObstacleOfAnotherNameCrashesWithTheDefaultEffect) {
    Load();
    PassTips();
    eng::Object* odd = ObstacleAhead("细菌");
    // The effect is chosen by the object's name, so renaming a copy of a known obstacle is enough
    // to reach the default branch.
    odd->SetName("路障");
    // Counted after the obstacle was made, so the copy itself cannot account for the growth.
    const size_t before = tw->ObjectCount();
    RunIntoCrash();
    EXPECT_EQ(Played("反弹1"), 1);
    EXPECT_EQ(Logged("未知障碍物: 路障"), 1);
    EXPECT_GT(tw->ObjectCount(), before) << "the default effect was made";
    EXPECT_EQ(WatchVideoContinue::Instance()->CurrentStage(), WatchVideoContinue::Stage::Open);
}

TEST_F(PillRun, AShieldTakesOneObstacleAndTheNextOneCrashes) {
    // One shield is owned, stored before Load; pressing the button uses it.
    Store("PillPro", 1);
    Load();
    PassTips();
    Press("ProtectionBtn");
    EXPECT_TRUE(player->_protectionBool);
    EXPECT_TRUE(Shown("Shield"));
    tw.Step(30);
    EXPECT_EQ(player->_protectionDB->LastAnimationName(), "Static");
    ObstacleAhead("夹子");
    tw.Step(30);
    EXPECT_TRUE(Obj("Player").ActiveSelf()) << "the run goes on";
    EXPECT_FALSE(player->_protectionBool);
    EXPECT_EQ(player->_protectionDB->LastAnimationName(), "Die");
    EXPECT_EQ(Played("反弹1"), 1);
    EXPECT_EQ(Played("win"), 1);
    // The same kind of obstacle as the one the shield took: only the spent shield makes the
    // difference between passing and crashing.
    ObstacleAhead("夹子");
    RunIntoCrash();
}

TEST_F(PillRun, APowerUpLocksAllThreeButtonsForTheCoolDownAndAnEmptyOneDoesNothing) {
    // Only the invincible power-up is owned; the other two counts read as 0.
    Store("PillInv", 1);
    Load();
    PassTips();
    auto button = [&](const char* n) { return Obj(n).GetComponent<eng::Button>(); };
    // None owned: nothing, not even the cool-down.
    Press("DecelerateBtn");
    EXPECT_FALSE(ui->_isCD);
    EXPECT_FALSE(player->_decelerateBool);
    EXPECT_EQ(Stored("PillDec"), 0);
    const float speed = player->_playerSpeed;
    Press("InvincibleBtn");
    EXPECT_EQ(Stored("PillInv"), 0);
    EXPECT_TRUE(player->_invincibleBool);
    EXPECT_NEAR(player->_playerSpeed, speed + 3, 1e-4f);
    EXPECT_TRUE(ui->_isCD);
    // Using one power-up locks all three buttons, also those of which none are owned.
    for (const char* n : {"InvincibleBtn", "DecelerateBtn", "ProtectionBtn"}) {
        EXPECT_FALSE(button(n)->interactable) << n;
        EXPECT_TRUE(Obj(n).Child("CD")->ActiveSelf()) << n;
        EXPECT_FLOAT_EQ(Obj(n).Child(0)->GetComponent<eng::Image>()->fillAmount, 1) << n;
    }
    tw.Step();
    // After a single frame the label still reads the full cool-down of 4.5 seconds.
    EXPECT_EQ(Obj("ProtectionBtn").Child("CD")->GetComponent<eng::Text>()->text, "4.50s");
    // One frame plus 4.3 seconds is about 4.32, just short of 4.5, so the buttons are still
    // locked; 0.3 more gives about 4.62 and they are free.
    tw.StepSeconds(4.3f);
    EXPECT_FALSE(button("ProtectionBtn")->interactable);
    tw.StepSeconds(0.3f);
    for (const char* n : {"InvincibleBtn", "DecelerateBtn", "ProtectionBtn"}) {
        EXPECT_TRUE(button(n)->interactable) << n;
        EXPECT_FALSE(Obj(n).Child("CD")->ActiveSelf()) << n;
    }
    EXPECT_FALSE(ui->_isCD);
    // The timer is back at its full value, ready for the next use.
    EXPECT_FLOAT_EQ(ui->_time, 4.5f);
}

TEST_F(PillRun, ASlowDownBelowSpeedTenOnlyWaitsThreeSecondsThenRunsAtTwenty) {
    struct Case {
        // From 15 the speed falls 14, 13, 12, 11, 10, 9. Ten is not yet under 10, so it takes six
        // frames. From 8 no braking is needed at all.
        float speed;
        int brakingFrames; // frames at 1 less each before the speed is under 10
    } cases[] = {{8, 0}, {15, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        Load();
        PassTips();
        player->_playerSpeed = c.speed;
        player->Decelerate();
        EXPECT_TRUE(player->_decelerateTexiao->IsPlaying());
        // The extra frame is the one in which the runner finds the speed under 10 and ends the
        // braking.
        tw.Step(c.brakingFrames + 1);
        EXPECT_FALSE(player->_decelerateBool);
        EXPECT_LT(player->_playerSpeed, 10);
        // The wait is 3 seconds: after 2.9 the ball is still slow, and 0.2 more takes it past the
        // mark, where the speed jumps to 20.
        tw.StepSeconds(2.9f);
        EXPECT_LT(player->_playerSpeed, 10);
        tw.StepSeconds(0.2f);
        EXPECT_NEAR(player->_playerSpeed, 20, 0.05f);
        EXPECT_FALSE(player->_decelerateTexiao->IsPlaying());
        MessageCenter::ClearMsgListener();
    }
}

TEST_F(PillRun, ABuyWithExactlyThePriceLeavesNothingAndAShortBalanceBuysNothing) {
    Load();
    auto* mall = Obj("Mall").GetComponent<PillMall>();
    Obj("Mall").SetActive(true);
    tw.Step();
    // The price is taken from the shop itself, so the test holds for other prices too. The balance
    // is written with the shop already open, so the purchase has to read the store when the button
    // is pressed.
    Store("PillStar", mall->_proStar);
    Press("ProtectionBuy");
    EXPECT_EQ(Stored("PillStar"), 0);
    EXPECT_EQ(Stored("PillPro"), 1);
    EXPECT_EQ(Obj("ProtectionBuy").Child("数量")->GetComponent<eng::Text>()->text, "1");
    EXPECT_EQ(Obj("Balance").FindDescendant("Text")->GetComponent<eng::Text>()->text, "0");
    // The first purchase left a balance of 0, so this one is refused and the count stays at 0.
    Press("InvincibleBuy");
    EXPECT_EQ(Stored("PillInv"), 0);
    EXPECT_EQ(Played("点击音效3"), 1);
    // Prices a child reaches after a few runs.
    EXPECT_LE(std::max({mall->_invStar, mall->_proStar, mall->_decStar}), 10);
    Press("Close");
    tw.Step();
    EXPECT_FALSE(Shown("Mall"));
    // This is the count on the button in play, separate from the one in the shop, and it has to
    // show the purchase after the shop closes.
    EXPECT_EQ(Obj("ProtectionBtn").Child("数量")->GetComponent<eng::Text>()->text, "1");
}

TEST_F(PillRun, PauseHaltsTheRunnerAndContinueResumesIt) {
    Store("PillTotalDis", 120);
    Load();
    PassTips();
    tw.Step(20);
    Press("PauseBtn");
    tw.StepSeconds(0.5f);
    EXPECT_FALSE(Obj("Player").ActiveSelf());
    EXPECT_TRUE(Shown("Map"));
    // The bar shows the stored total as a share of 500 metres: 120 / 500 = 0.24.
    EXPECT_NEAR(Obj("BarFill").GetComponent<CommonProgress1>()->_curProgress, 120.0f / 500, 0.02f);
    const float x = player->GetTransform().Position().x;
    tw.StepSeconds(1);
    EXPECT_FLOAT_EQ(player->GetTransform().Position().x, x);
    EXPECT_FALSE(Shown("ChestPanel"));
    Press("ContinueBtn");
    // Checked without a frame in between: the map goes away in the press itself, while the ball is
    // given half a second to return.
    EXPECT_FALSE(Shown("Map"));
    tw.StepSeconds(0.5f);
    EXPECT_TRUE(Obj("Player").ActiveSelf());
    tw.Step(10);
    EXPECT_GT(player->GetTransform().Position().x, x);
    // The clip plays once for the pause and once for the continue.
    EXPECT_EQ(Played("error"), 2);
}

TEST_F(PillRun, TheRecordFireworkShowsOnlyWhenAStoredRecordIsPassed) {
    // First run ever: no firework, but the record is stored.
    Load();
    PassTips();
    tw.StepSeconds(2);
    ObstacleAhead("细菌");
    RunIntoCrash();
    // The log is not cleared between the two runs, so this zero is also what lets the later counts
    // of 1 belong to the second run alone.
    EXPECT_EQ(Logged("突破历史最高"), 0);
    const int record = Stored("PillMaxLenth");
    EXPECT_GT(record, 0);
    // The next run passes it: one firework and the record sound at the record line.
    Load();
    PassTips();
    // One metre beyond the record makes sure it is passed, not just equalled. The cap is 600
    // frames, ten seconds.
    for (int i = 0; i < 60 * 10 && player->Metres() < record + 1; ++i) tw.Step();
    EXPECT_EQ(Logged("突破历史最高"), 1);
    EXPECT_EQ(Logged("冲破记录"), 1);
    EXPECT_EQ(Played("PM时间到"), 1);
    tw.StepSeconds(1);
    // Still one after another second beyond the record: the firework must not repeat on each frame
    // past the line.
    EXPECT_EQ(Logged("突破历史最高"), 1);
}

TEST_F(PillRun, A30MetreRunAfter480OpensTheChestAndTheBallBringsTheSecondSkin) {
    // With at least 30 metres more the total is 510 or above, past the 500 that opens the chest.
    Store("PillTotalDis", 480);
    Load();
    pilltest::AutoPilot pilot(tw);
    for (int i = 0; i < 60 * 30 && player->Metres() < 30; ++i) pilot.Step();
    ASSERT_TRUE(Obj("Player").ActiveSelf());
    // From here on the pilot is no longer stepped, so nobody taps the ball out of the obstacle's
    // lane.
    ObstacleAhead("细菌", 1.5f);
    RunIntoCrash();
    Press("No");
    tw.Step();
    EXPECT_EQ(Stored("PillTotalDis"), 480 + ui->_length);
    EXPECT_GE(ui->_length, 30);
    // The chest does not open at once: the map is shown first and gives way to the chest panel
    // within five seconds.
    for (int i = 0; i < 60 * 5 && !Shown("ChestPanel"); ++i) tw.Step();
    ASSERT_TRUE(Shown("ChestPanel"));
    EXPECT_FALSE(Shown("Map"));
    tw.Step(40);
    Press("ChestBtn");
    tw.Step();
    EXPECT_TRUE(Shown("ChestOpen"));
    Press("ClaimBtn");
    tw.Step(2);
    EXPECT_EQ(Stored("PillSuck"), 1);
    // Claiming starts the next round of the map: the skin number goes up by one and the total
    // returns to 0.
    EXPECT_EQ(Stored("PillTotalDis"), 0);
    Bind();
    EXPECT_EQ(Obj("Ball").GetComponent<eng::SpriteRenderer>()->sprite, "Sprites/pill/ball_b");
}

TEST_F(PillRun, TheNextEndOfRunCapsTheTotalAt500BeforeAddingTheRun) {
    // The total may be stored above 500; the cap comes at the next end of run. A run of 4 metres
    // would give 500 + 4 = 504, not 514.
    Store("PillTotalDis", 510);
    Load();
    PassTips();
    ObstacleAhead("细菌");
    RunIntoCrash();
    Press("No");
    tw.Step();
    EXPECT_EQ(Logged("跑完前的长度：500"), 1);
    EXPECT_EQ(Stored("PillTotalDis"), 500 + ui->_length);
}

// The value of PillSuck picks the skin and the magnet: 0 and 1 run without it, and only 2 pulls
// stars.
TEST_F(PillRun, TheMagnetPullsStarsOnlyFromTheSecondBallAndAStarCountsOnce) {
    struct Case {
        int suck;
        const char* skin;
        bool magnet;
    } cases[] = {{0, "ball_a", false}, {1, "ball_b", false}, {2, "ball_c", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suck);
        eng::KeyValueStore::Main().DeleteAll();
        Store("PillSuck", c.suck);
        Load();
        EXPECT_EQ(Obj("Ball").GetComponent<eng::SpriteRenderer>()->sprite, std::string("Sprites/pill/") + c.skin);
        PassTips();
        // A star in the other lane, 3 units ahead: only the magnet brings it in.
        eng::Object* star = tw->Instantiate(Obj("Star"));
        star->SetActive(true);
        const Vec3 p = player->GetTransform().Position();
        // Negating _selfY gives the other lane: with the ball bound for -2 the star stands at 2,
        // out of reach of a plain touch.
        star->GetTransform().SetPosition({p.x + 3, -static_cast<float>(player->_selfY), 0});
        tw.Step(60);
        EXPECT_EQ(Stored("PillStar"), c.magnet ? 1 : 0);
        tw.Step(60);
        EXPECT_EQ(Stored("PillStar"), c.magnet ? 1 : 0) << "counted once";
        MessageCenter::ClearMsgListener();
    }
}

TEST_F(PillRun, AStarPulledAndTouchedInTheSameFramesCountsOnce) {
    Store("PillSuck", 2);
    Load();
    PassTips();
    // The ball must have arrived in its lane, because the star is placed at its present height.
    tw.Step(15); // in the lower lane
    eng::Object* star = tw->Instantiate(Obj("Star"));
    star->SetActive(true);
    const Vec3 p = player->GetTransform().Position();
    star->GetTransform().SetPosition({p.x + 1.5f, p.y, 0}); // in the lane: touched while pulled
    tw.Step(10);
    auto* s = star->GetComponent<PillStar>();
    ASSERT_NE(s, nullptr) << star->Path();
    // A star can be collected by the pull or by the touch, and here both happen almost together.
    // The flag keeps the second from counting; the store and the sound below confirm one
    // collection.
    EXPECT_TRUE(s->Collected());
    EXPECT_FALSE(s->_player);
    tw.Step(60);
    EXPECT_EQ(Stored("PillStar"), 1);
    EXPECT_EQ(Played("触发"), 1);
}

} // namespace

namespace {

TEST_F(PillRun, ThePanelsPicturesCarryTheirWordsInTheLanguageOfTheRun) {
    struct Case {
        const char* language;
        const char* best;
        const char* shop;
    } cases[] = {{"Chinese", "最远纪录", "商店"}, {"English", "Best", "Shop"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // Set before Load, so that the scene's texts come up in this language. The object names
        // used for the lookups stay Chinese in both cases.
        LanguageLocalization::SetLanguage(c.language, false);
        Load();
        EXPECT_EQ(Obj("Best").Child("历史最高")->GetComponent<eng::Text>()->text, c.best);
        EXPECT_EQ(Obj("Mall").FindDescendant("Frame/商城界面")->GetComponent<eng::Text>()->text, c.shop);
        MessageCenter::ClearMsgListener();
    }
    // The language is static and TearDown does not touch it, so it is put back here for the tests
    // that follow.
    LanguageLocalization::SetLanguage("Chinese", false);
}

} // namespace
