// The bedroom's rules on small fixtures: the hub's marks, the way back from a finished chore, the quilt's
// smoothing, the drawer's batches and captions, and the coins' free slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Journal.h"
#include "engine/core/Log.h"
#include "engine/io/KeyValueStore.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/chores/framework/Finger_Tips.h"
#include "game/chores/framework/Item.h"
#include "game/chores/rooms/CleanObj.h"
#include "game/chores/rooms/CleanUpTheRoomEnter.h"
#include "game/chores/rooms/MoveItemCoinAndPen.h"
#include "game/chores/rooms/RoomManager.h"
#include "game/chores/rooms/SetItemState.h"
#include "game/core/MessageCenter.h"
#include "game/core/SceneMgr.h"
#include "game/localization/LanguageLocalization.h"
#include "support/TestWorld.h"

namespace {

using eng::Vec2;

// Counts lines that equal the text as a whole; a longer line that merely contains it is not
// counted.
int TimesLogged(const std::string& text) {
    const auto& l = eng::Log::Lines();
    return static_cast<int>(std::count(l.begin(), l.end(), text));
}

// Listeners, the store, the requested scene and the language are process-wide, so they are cleared
// around each test. The world holds just a camera and an event system; each test adds the few
// objects its rule needs.
class Bedroom : public ::testing::Test {
protected:
    void SetUp() override {
        MessageCenter::ClearMsgListener();
        eng::KeyValueStore::Main().DeleteAll();
        // An empty SceneName means that no scene was asked for, which tests check with has_value.
        SceneMgr::Instance().SceneName.reset();
        eng::Object& cam = tw.Create("Main Camera");
        cam.SetTag("MainCamera");
        // Ten units in front of the plane z = 0 on which the fixtures put their things.
        cam.GetTransform().SetPosition({0, 0, -10});
        camera = cam.AddComponent<eng::Camera>();
        eng::EventSystem::Of(tw.world());
    }
    void TearDown() override {
        MessageCenter::ClearMsgListener();
        eng::KeyValueStore::Main().DeleteAll();
        SceneMgr::Instance().SceneName.reset();
        LanguageLocalization::Reset();
    }
    // Returns copies in the order sent, so the result stays usable when more messages follow.
    static std::vector<eng::Journal::Message> Sent(const std::string& name) {
        std::vector<eng::Journal::Message> out;
        for (const auto& m : eng::Journal::Messages())
            if (m.name == name) out.push_back(m);
        return out;
    }
    int Played(const std::string& clip) {
        int n = 0;
        for (const auto& e : tw->Sys<eng::AudioSystem>().Events()) n += e.action == "play" && e.clip == clip;
        return n;
    }
    // A trigger reports what overlaps it without pushing it away, so things can be dragged across
    // each other.
    eng::Object& Box(const std::string& name, Vec2 pos, Vec2 size, eng::Object* parent = nullptr) {
        eng::Object& o = tw.Create(name, parent);
        o.GetTransform().SetPosition({pos, 0});
        auto* box = o.AddComponent<eng::BoxCollider2D>();
        box->size = size;
        box->isTrigger = true;
        return o;
    }
    /// The finger hint as the scenes hold it: active, with its picture on a child "Finger".
    Finger_Tips& MakeFinger() {
        eng::Object& f = tw.Create("Finger_Tips");
        tw.Create("Finger", &f).AddComponent<eng::SpriteRenderer>();
        return *f.AddComponent<Finger_Tips>();
    }
    Vec2 Screen(Vec2 world) const { return camera->WorldToScreenPoint({world, 0}); }
    // Presses at `from`, follows the path one move per frame and lets go at its last point. Each
    // leg takes the same number of frames whatever its length: from -5 to 3.2 in 12 frames is
    // about 0.68 a frame, small enough for slots on the way to be noticed.
    void Drag(Vec2 from, std::vector<Vec2> path, int framesPerLeg = 12) {
        tw.PointerDown(Screen(from));
        tw.Step();
        Vec2 a = from;
        for (Vec2 b : path) {
            for (int i = 1; i <= framesPerLeg; ++i) {
                tw.PointerMove(Screen(Vec2::Lerp(a, b, static_cast<float>(i) / static_cast<float>(framesPerLeg))));
                tw.Step();
            }
            // The next leg starts where this one ended; after the last leg `a` is the point of
            // release.
            a = b;
        }
        tw.PointerUp(Screen(a));
        tw.Step();
    }

    eng::test::TestWorld tw;
    eng::Camera* camera = nullptr;
};

// ---- the hub ----

struct MarkCase {
    // The numbers stored under 叠被子 and 整理抽屉 before the hub starts, followed by whether each mark
    // should then show the done picture.
    int bed, desk;
    bool bedDone, deskDone;
};

class HubMarks : public Bedroom, public ::testing::WithParamInterface<MarkCase> {};

// The store is written and the three renderers are given to the hub before the first Step, so the
// hub finds both in place when it starts.
TEST_P(HubMarks, ShowTheDonePictureForEveryChoreBegunSinceTheSelection) {
    const MarkCase c = GetParam();
    eng::KeyValueStore::Main().SetInt("叠被子", c.bed);
    eng::KeyValueStore::Main().SetInt("整理抽屉", c.desk);
    auto mark = [&](const char* name) {
        auto* sr = tw.Create(name).AddComponent<eng::SpriteRenderer>();
        sr->sprite = "Sprites/shared/chore_badge";
        return sr;
    };
    auto* hub = tw.Create("Hub").AddComponent<CleanUpTheRoomEnter>();
    hub->_spBed = mark("BedMark");
    hub->_spDesk = mark("DeskMark");
    hub->_spChange = mark("Done");
    // The marks begin with the plain badge and only _spChange has the done one, so a mark with the
    // done picture was changed by the hub.
    hub->_spChange->sprite = "Sprites/shared/chore_badge_done";
    tw.Step();
    EXPECT_EQ(hub->_spBed->sprite == "Sprites/shared/chore_badge_done", c.bedDone);
    EXPECT_EQ(hub->_spDesk->sprite == "Sprites/shared/chore_badge_done", c.deskDone);
}

INSTANTIATE_TEST_SUITE_P(Stored, HubMarks,
                         ::testing::Values(MarkCase{0, 0, false, false}, MarkCase{1, 0, true, false}, MarkCase{0, 1, false, true},
                                           MarkCase{1, 1, true, true},
                                           // Only 1 marks a chore: any other stored number does not.
                                           MarkCase{2, -1, false, false}));

// The first press stores the chore's mark, asks for its scene and closes the hub to further
// presses. The bed button after it therefore changes neither the scene nor the store, and the
// button sound is heard once.
TEST_F(Bedroom, AHubButtonMarksItsChoreAndOpensItOnce) {
    auto* hub = tw.Create("Hub").AddComponent<CleanUpTheRoomEnter>();
    tw.Step();
    hub->OnClickDesk();
    EXPECT_EQ(eng::KeyValueStore::Main().GetInt("整理抽屉", 0), 1);
    EXPECT_EQ(eng::KeyValueStore::Main().GetInt("叠被子", 0), 0);
    EXPECT_EQ(SceneMgr::Instance().SceneName, "整理抽屉");
    EXPECT_TRUE(eng::Log::Contains("点击感叹号声音"));
    hub->OnClickBed();
    EXPECT_EQ(SceneMgr::Instance().SceneName, "整理抽屉") << "the hub is already on its way out";
    EXPECT_EQ(eng::KeyValueStore::Main().GetInt("叠被子", 0), 0);
    tw.Step();
    EXPECT_EQ(Played("按钮3"), 1);
}

// ---- leaving a finished chore ----

struct LeaveCase {
    // Which chores are marked as begun, and whether finishing then leads to the celebration or
    // back to the hub.
    int bed, desk;
    bool celebrates;
};

class LeavingAChore : public Bedroom, public ::testing::WithParamInterface<LeaveCase> {};

// The way out depends on the stored marks alone, not on which chore reported. With 1 and 1 the end
// animation is sent for 整理房间; with one mark or none the hub scene 整理房间入口 is asked for.
TEST_P(LeavingAChore, WaitsFiveSecondsThenCelebratesOnlyWhenBothChoresWereBegun) {
    const LeaveCase c = GetParam();
    eng::KeyValueStore::Main().SetInt("叠被子", c.bed);
    eng::KeyValueStore::Main().SetInt("整理抽屉", c.desk);
    tw.Create("RoomManager").AddComponent<RoomManager>();
    tw.Step();
    MessageCenter::DispatchMessage(Msg::kFinishLevel, nullptr);
    // A second report while the first is still waiting; the single message expected below shows
    // that it adds no second ending.
    MessageCenter::DispatchMessage(Msg::kFinishLevel, nullptr);
    // 4.9 seconds and then 0.2 more step across the five-second mark, so both too early and too
    // late would be noticed.
    tw.StepSeconds(4.9f);
    EXPECT_TRUE(Sent("PLAY_GAMEEND_ANIM").empty());
    EXPECT_FALSE(SceneMgr::Instance().SceneName.has_value());
    tw.StepSeconds(0.2f);
    const auto ends = Sent("PLAY_GAMEEND_ANIM");
    if (c.celebrates) {
        ASSERT_EQ(ends.size(), 1u) << "a second report leaves no second time";
        EXPECT_EQ(ends[0].key, "整理房间");
        EXPECT_TRUE(ends[0].values.is_null());
        // Celebrating does not change the scene by itself; that request is left open here.
        EXPECT_FALSE(SceneMgr::Instance().SceneName.has_value());
    } else {
        EXPECT_TRUE(ends.empty());
        EXPECT_EQ(SceneMgr::Instance().SceneName, "整理房间入口");
    }
}

INSTANTIATE_TEST_SUITE_P(Marks, LeavingAChore,
                         ::testing::Values(LeaveCase{1, 0, false}, LeaveCase{0, 1, false}, LeaveCase{1, 1, true},
                                           LeaveCase{0, 0, false}));

// ---- the quilt ----

class Quilt : public Bedroom {
protected:
    void SetUp() override {
        Bedroom::SetUp();
        finger = &MakeFinger();
        eng::Object& step = tw.Create("去除褶皱");
        tool = &tw.Create("橡皮擦", &step);
        tool->SetActive(false);
        tw.Create("RoomManager").AddComponent<RoomManager>();
        tw.Step();
    }
    Finger_Tips* finger = nullptr;
    eng::Object* tool = nullptr;
};

// RoomManager reacts to the name carried by the step message. Other names, an empty one and a
// message with no entity must all leave the tool and the finger alone.
TEST_F(Quilt, OnlyTheLastFoldingStepBringsOutTheSmoothingTool) {
    for (const char* other : {"拉平被子", "对折被子", ""}) {
        MessageCenter::DispatchMessage(Msg::kNextStep, MessageEntity(std::string(other)));
        tw.Step();
        EXPECT_FALSE(tool->ActiveSelf()) << other;
        EXPECT_FALSE(finger->IsRotating()) << other;
    }
    MessageCenter::DispatchMessage(Msg::kNextStep, nullptr);
    EXPECT_FALSE(tool->ActiveSelf()) << "a step without a name";
    MessageCenter::DispatchMessage(Msg::kNextStep, MessageEntity(std::string("去除褶皱")));
    tw.Step();
    EXPECT_TRUE(tool->ActiveSelf());
    EXPECT_TRUE(finger->IsRotating());
    EXPECT_TRUE(finger->GetObject().ActiveSelf());
    // The finger circles (0.8, -0.69) at a distance of sqrt(2).
    const Vec2 p = finger->GetTransform().Position().XY();
    // The offset has the length sqrt(2), about 1.41421. Only the distance is checked, because the
    // angle depends on how far the finger has turned.
    EXPECT_NEAR((p - Vec2{0.8f, -0.69f}).Length(), 1.41421f, 1e-3f);
    // Three other names, one message without a name and the right one make five: the line is
    // logged even for steps that change nothing.
    EXPECT_EQ(TimesLogged("回调"), 5);
}

// Four wrinkles meet a counter set to 3. The third brings it to zero and ends the level; the
// fourth is still wiped and heard but must not end it again.
TEST_F(Quilt, TheToolCountsOnlyWrinklesAndFinishesOnceAtTheLast) {
    tool->SetActive(true);
    // A kinematic body goes where its transform is put and still takes part in trigger contacts.
    tool->AddComponent<eng::Rigidbody2D>()->bodyType = eng::BodyType::Kinematic;
    tool->AddComponent<eng::BoxCollider2D>()->isTrigger = true;
    auto* shine = tw.Create("Smooth").AddComponent<eng::SpriteRenderer>();
    shine->color.a = 0;
    auto* counter = tool->AddComponent<CleanObj>();
    counter->ColCount = 3;
    counter->sr = shine;
    tw.Step();
    Box("Crumb", {-4, 2}, {0.5f, 0.5f}).SetTag("FloorCol");
    std::vector<eng::Object*> spots;
    // The wrinkles lie at x = -2, -0.5, 1 and 2.5, far enough apart for each visit to meet one of
    // them.
    for (int i = 0; i < 4; ++i) {
        spots.push_back(&Box("Wrinkle" + std::to_string(i), {-2.0f + 1.5f * static_cast<float>(i), 2}, {0.5f, 0.5f}));
        spots.back()->SetTag("DirtyCollider");
    }
    tw.Step();
    // Places the tool at the point instead of dragging it, so nothing in between is touched, then
    // gives physics three frames to report the contact.
    auto visit = [&](Vec2 p) {
        tool->GetTransform().SetPosition({p, 0});
        tw.Step(3);
    };
    visit({-4, 2});
    EXPECT_EQ(counter->ColCount, 3) << "another tag is not a wrinkle";
    visit({-2, 2});
    // The wrinkle was switched off by the visit before, so this one finds nothing: the counter
    // goes from 3 to 2 and stays there.
    visit({-2, 2});
    EXPECT_EQ(counter->ColCount, 2) << "each wrinkle counts once";
    EXPECT_FALSE(spots[0]->ActiveSelf());
    visit({-0.5f, 2});
    EXPECT_TRUE(Sent("FINISH_LEVEL").empty());
    visit({1, 2});
    visit({2.5f, 2});
    const auto finished = Sent("FINISH_LEVEL");
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_TRUE(finished[0].values.is_null()) << "no entity: the first sparkle plays";
    // Four sounds against one finish message: the effect belongs to each wrinkle, the message to
    // the count reaching zero.
    EXPECT_EQ(Played("扫把"), 4);
    EXPECT_EQ(TimesLogged("抚平被子音效"), 4);
    tw.StepSeconds(0.5f);
    EXPECT_GT(shine->color.a, 0.3f);
    // BrushOver is still true about half a second after the finish, while the shine is coming in,
    // and false by about 1.1 seconds.
    EXPECT_TRUE(counter->BrushOver());
    tw.StepSeconds(0.6f);
    EXPECT_FALSE(counter->BrushOver());
}

// Nothing is created at 去除褶皱/橡皮擦, so the step that should bring out the tool finds none. It has to
// log this once and return without starting the finger.
TEST_F(Bedroom, AQuiltSceneWithoutItsSmoothingToolLogsAndPlaysOn) {
    MakeFinger();
    tw.Create("RoomManager").AddComponent<RoomManager>();
    tw.Step();
    MessageCenter::DispatchMessage(Msg::kNextStep, MessageEntity(std::string("去除褶皱")));
    tw.Step();
    EXPECT_EQ(TimesLogged("找不到去除褶皱/橡皮擦"), 1);
    EXPECT_FALSE(Finger_Tips::Instance()->IsRotating()) << "no hint for a tool that is not there";
}

// ---- the drawer ----

class Drawer : public Bedroom {
protected:
    void SetUp() override {
        Bedroom::SetUp();
        // English, so the captions can be compared with plain words; the base fixture's TearDown
        // resets it.
        LanguageLocalization::SetLanguage("English", false);
        MakeFinger();
        eng::Object& plate = tw.Create("Caption");
        auto* img = plate.AddComponent<eng::Image>();
        img->color.a = 0;
        auto* txt = tw.Create("Name", &plate).AddComponent<eng::Text>();
        txt->color.a = 0;
        state = tw.Create("SetItemState").AddComponent<SetItemState>();
        state->_img = img;
        for (int i = 0; i < 4; ++i) {
            eng::Object& batch = tw.Create("Batch" + std::to_string(i));
            batch.SetActive(false);
            state->Items.emplace_back(&batch);
        }
        tw.Step();
    }
    // Makes a new object each time, so putting away two of the same kind is two things and one
    // kind.
    eng::Object& Thing(ItemType kind) {
        eng::Object& o = tw.Create("Thing" + std::to_string(things++));
        o.AddComponent<Item>()->ItemType = kind;
        return o;
    }
    // The entity carries no key, only the object; SetItemState has to read the kind from the
    // object's Item.
    void PutAway(eng::Object& o) { MessageCenter::DispatchMessage(Msg::kFinishOneItem, MessageEntity(std::nullopt, &o)); }
    std::vector<bool> BatchesShown() const {
        std::vector<bool> out;
        for (const auto& b : state->Items) out.push_back(b->ActiveSelf());
        return out;
    }
    SetItemState* state = nullptr;
    int things = 0;
};

// Each threshold reached shows the next batch and moves _index on. After 12 things _index is 4 and
// the next threshold is 100, which 15 things do not reach, so no fifth batch is looked for among
// the four.
TEST_F(Drawer, BatchesAppearAfterThreeSixTenAndTwelveAndTheFourteenthEndsIt) {
    EXPECT_EQ(state->_countArr, (std::vector<int>{3, 6, 10, 12, 100}));
    EXPECT_NE(state->_txtName, nullptr) << "the text inside the caption is found before the first frame";
    // After each thing put away: which batches are out.
    const std::vector<std::pair<int, std::vector<bool>>> expected = {
        {2, {false, false, false, false}}, {3, {true, false, false, false}}, {5, {true, false, false, false}},
        {6, {true, true, false, false}},   {9, {true, true, false, false}},  {10, {true, true, true, false}},
        {11, {true, true, true, false}},   {12, {true, true, true, true}},   {13, {true, true, true, true}}};
    int done = 0;
    for (const auto& [count, shown] : expected) {
        // `done` runs on from row to row, so each row puts away only the difference: 2 things,
        // then 1 more for 3, then 2 more for 5.
        while (done < count) {
            PutAway(Thing(ItemType::硬币));
            ++done;
        }
        EXPECT_EQ(BatchesShown(), shown) << count;
        EXPECT_TRUE(Sent("FINISH_LEVEL").empty()) << count;
    }
    // The fourteenth thing ends the drawer, whatever its kind.
    PutAway(Thing(ItemType::尺子));
    const auto finished = Sent("FINISH_LEVEL");
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_TRUE(finished[0].values.is_null());
    PutAway(Thing(ItemType::尺子));
    EXPECT_EQ(Sent("FINISH_LEVEL").size(), 1u) << "the drawer finishes once";
    // The fifteenth is still counted although the drawer has already finished.
    EXPECT_EQ(state->_count, 15);
    EXPECT_EQ(state->_index, 4);
}

// A kind is named when it first enters _itemTypeList. Later things of that kind leave the caption
// as it is and the list without a duplicate.
TEST_F(Drawer, TheCaptionNamesOnlyTheFirstThingOfEachKindInTheRunsLanguage) {
    PutAway(Thing(ItemType::发夹));
    EXPECT_EQ(state->_txtName->text, "Hair clip");
    tw.StepSeconds(0.95f);
    EXPECT_GT(state->_img->color.a, 0.9f);
    EXPECT_GT(state->_txtName->color.a, 0.9f);
    // 0.95 + 0.65 makes 1.6 seconds since the clip was put away, enough for the caption to come
    // in, stay and go.
    tw.StepSeconds(0.65f);
    EXPECT_NEAR(state->_img->color.a, 0, 0.01f) << "faded out half a second after it was full";

    PutAway(Thing(ItemType::发夹));
    tw.StepSeconds(0.5f);
    EXPECT_NEAR(state->_img->color.a, 0, 0.01f) << "a second hair clip is not named";

    PutAway(Thing(ItemType::笔记本));
    EXPECT_EQ(state->_txtName->text, "Notebook");
    EXPECT_EQ(state->_itemTypeList, (std::vector<ItemType>{ItemType::发夹, ItemType::笔记本}));

    // A thing without its kind counts but is neither named nor heard.
    eng::Object& bare = tw.Create("Bare");
    PutAway(bare);
    // Two clips, a notebook and the bare object make four, while the list still has the two kinds.
    EXPECT_EQ(state->_count, 4);
    EXPECT_EQ(state->_itemTypeList.size(), 2u);
}

TEST_F(Drawer, ANewCaptionIsNotCutShortByTheFadeOfTheOneBefore) {
    PutAway(Thing(ItemType::硬币));
    tw.StepSeconds(0.6f);
    PutAway(Thing(ItemType::蜡笔));
    tw.StepSeconds(0.7f); // the coin's fade-out would start now
    // The coin is now 1.3 seconds old and the crayon 0.7. The caption can be full only if the
    // coin's pending fade was dropped when the crayon was named.
    EXPECT_GT(state->_img->color.a, 0.9f);
    EXPECT_EQ(state->_txtName->text, "Crayon");
}

TEST_F(Drawer, EachKindHasItsSound) {
    const std::pair<ItemType, const char*> cases[] = {{ItemType::硬币, "金币2"},
                                                      {ItemType::发夹, "其他物品1"},
                                                      {ItemType::蜡笔, "其他物品2"},
                                                      {ItemType::尺子, "其他物品3"},
                                                      {ItemType::笔记本, "其他物品2"}};
    for (const auto& [kind, effect] : cases) {
        // Crayon and notebook share 其他物品2, so the test compares with the count before: the
        // notebook takes it from 1 to 2.
        const int before = Played(effect);
        PutAway(Thing(kind));
        tw.Step();
        EXPECT_EQ(Played(effect), before + 1) << effect;
    }
    // The log lines differ even where the effect is shared, so they show that each kind was
    // handled as itself.
    for (const char* line : {"播放硬币音效", "播放发夹音效", "播放蜡笔音效", "播放尺子音效", "播放笔记本音效"})
        EXPECT_EQ(TimesLogged(line), 1) << line;
}

// ---- coins and crayons ----

class FreeSlots : public Bedroom {
protected:
    // A 2 x 2 coin with a kinematic body, so that it can be dragged and still report the slots it
    // overlaps.
    MoveItemCoinAndPen& Coin(const std::string& name, Vec2 pos) {
        eng::Object& o = Box(name, pos, {2, 2});
        o.AddComponent<eng::Rigidbody2D>()->bodyType = eng::BodyType::Kinematic;
        o.AddComponent<eng::SpriteRenderer>();
        return *o.AddComponent<MoveItemCoinAndPen>();
    }
    // The tag Point makes a box a slot. It is free while its collider is enabled and nothing hangs
    // under it.
    eng::Object& Slot(const std::string& name, Vec2 pos) {
        eng::Object& s = Box(name, pos, {0.4f, 0.4f});
        s.SetTag("Point");
        return s;
    }
    // Long enough for a dropped coin to finish its way into the slot or back home.
    void Settle() { tw.StepSeconds(0.6f); }
};

TEST_F(FreeSlots, ACoinTakesAFreeSlotAndClosesIt) {
    auto& coin = Coin("Coin_1", {-5, 0});
    eng::Object& slot = Slot("Slot_1", {3, 0});
    tw.Step();
    // Let go 0.2 to the right of and 0.1 above the slot's centre; the local position of zero below
    // shows that the coin was drawn onto it.
    Drag({-5, 0}, {{3.2f, 0.1f}});
    Settle();
    EXPECT_EQ(coin.GetObject().Parent(), &slot);
    EXPECT_EQ(coin.GetTransform().LocalPosition(), (eng::Vec3{0, 0, 0}));
    EXPECT_FALSE(slot.GetComponent<eng::Collider2D>()->Enabled());
    EXPECT_EQ(Sent("FINISH_ONE_ITEM").size(), 1u);
}

// A slot can be unavailable in two ways: something already hangs under it, or its collider is off.
// Either sends the coin home, logs 安装错误 and reports no finished item.
TEST_F(FreeSlots, ACoinCannotTakeAFilledOrAClosedSlot) {
    eng::Object& filled = Slot("Slot_F", {3, 2});
    tw.Create("Crayon", &filled);
    eng::Object& closed = Slot("Slot_C", {3, -2});
    closed.GetComponent<eng::Collider2D>()->SetEnabled(false);
    auto& a = Coin("Coin_A", {-5, 2});
    auto& b = Coin("Coin_B", {-5, -2});
    tw.Step();
    Drag({-5, 2}, {{3, 2}});
    Drag({-5, -2}, {{3, -2}});
    Settle();
    for (auto* coin : {&a, &b}) {
        EXPECT_EQ(coin->GetObject().Parent(), nullptr) << coin->GetObject().Name();
        // A refused coin stays movable, so the child can try another slot.
        EXPECT_TRUE(coin->CanMove());
    }
    EXPECT_NEAR(a.GetTransform().Position().x, -5, 1e-3f) << "back home";
    EXPECT_EQ(TimesLogged("安装错误"), 2);
    EXPECT_TRUE(Sent("FINISH_ONE_ITEM").empty());
    EXPECT_EQ(filled.Children().size(), 1u);
}

// The first coin closes the slot as it lands, so the second meets no free slot at the same point
// and goes back to where it started.
TEST_F(FreeSlots, ASlotTakenByOneCoinIsClosedToTheNext) {
    eng::Object& slot = Slot("Slot_1", {3, 0});
    auto& a = Coin("Coin_A", {-5, 2});
    auto& b = Coin("Coin_B", {-5, -2});
    tw.Step();
    Drag({-5, 2}, {{3, 0}});
    Settle();
    Drag({-5, -2}, {{3, 0}});
    Settle();
    EXPECT_EQ(a.GetObject().Parent(), &slot);
    EXPECT_EQ(b.GetObject().Parent(), nullptr);
    EXPECT_NEAR(b.GetTransform().Position().y, -2, 1e-3f);
    EXPECT_EQ(Sent("FINISH_ONE_ITEM").size(), 1u);
}

TEST_F(FreeSlots, ACoinDraggedAlongARowLandsInTheSlotItIsOver) {
    // Slots 1.5 apart: a 2 x 2 coin overlaps two at a time while it crosses them.
    eng::Object& s1 = Slot("Slot_1", {0, 0});
    eng::Object& s2 = Slot("Slot_2", {1.5f, 0});
    eng::Object& s3 = Slot("Slot_3", {3, 0});
    auto& coin = Coin("Coin_1", {-5, 0});
    tw.Step();
    // Halfway between two slots the coin touches both: at x = 0.75 it covers -0.25 to 1.75. At the
    // end it covers 2 to 4, which leaves Slot_3 alone.
    Drag({-5, 0}, {{0, 0}, {1.5f, 0}, {3.0f, 0}});
    Settle();
    EXPECT_EQ(coin.GetObject().Parent(), &s3);
    // Slots that were only crossed must stay open for later coins.
    EXPECT_TRUE(s1.GetComponent<eng::Collider2D>()->Enabled());
    EXPECT_TRUE(s2.GetComponent<eng::Collider2D>()->Enabled());

    auto& next = Coin("Coin_2", {-5, 3});
    tw.Step();
    // At (0.9, 0.1) the coin still overlaps both Slot_1 and Slot_2. The distances are about 0.91
    // and 0.61, so the second is chosen although the first was met earlier.
    Drag({-5, 3}, {{0, 0}, {0.9f, 0.1f}});
    Settle();
    EXPECT_EQ(next.GetObject().Parent(), &s2) << "between two free slots, the nearer one";
}

} // namespace
