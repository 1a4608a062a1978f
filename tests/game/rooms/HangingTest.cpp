// The hanging "晾衣服" on its real scene, driven by injected pointer input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "RoomScene.h"
#include "engine/core/Journal.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/chores/rooms/LiangYiFuMgr.h"
#include "game/chores/rooms/MoveItemClothes.h"
#include "game/core/MessageCenter.h"

namespace hanging_test {

using eng::Vec2;
using eng::Vec3;

// Searching backwards from position 0 can only match at index 0, so this is a plain prefix test.
// It counts over all the lines the log holds, which is why the tests compare running totals such
// as 5 and later 10.
int LoggedStartingWith(const std::string& prefix) {
    const auto& l = eng::Log::Lines();
    return static_cast<int>(std::count_if(l.begin(), l.end(), [&](const std::string& x) { return x.rfind(prefix, 0) == 0; }));
}

class Hanging : public eng::test::RoomScene {
protected:
    void Load() {
        LoadRoom("晾衣服");
        mgr = tw->FindComponent<LiangYiFuMgr>();
        ASSERT_NE(mgr, nullptr);
    }
    // Piece and place share a letter. Both positions are read before the press, and the half
    // second after the release is long enough for an accepted piece to settle and log its click.
    void Hang(char key) {
        Drag(At(std::string("Clothe") + key), At(std::string("Place") + key));
        tw.StepSeconds(0.5f);
    }
    // Compares x and y within a thousandth and ignores z.
    bool OnItsPlace(char key) {
        const Vec3 piece = At(std::string("Clothe") + key), place = At(std::string("Place") + key);
        return std::fabs(piece.x - place.x) < 1e-3f && std::fabs(piece.y - place.y) < 1e-3f;
    }

    LiangYiFuMgr* mgr = nullptr;
};

TEST_F(Hanging, TheColouredPiecesWaitForTheLineToComeAlong) {
    Load();
    Hang('F');
    EXPECT_FALSE(OnItsPlace('F')) << "not draggable before five are up";
    EXPECT_EQ(Sent("FINISH_ONE_ITEM"), 0);
    for (char k : {'A', 'B', 'C', 'D'}) Hang(k);
    Hang('E');
    EXPECT_TRUE(mgr->_isMove);
    Hang('F');
    EXPECT_FALSE(OnItsPlace('F')) << "the line is still on its way";
    // The fifth piece set the line moving. With the half second inside each of the last two Hang
    // calls, this wait brings the time since then past 3 seconds.
    tw.StepSeconds(2.2f);
    EXPECT_NEAR(At("ShengZi").x, -21.5f, 1e-3);
    Hang('F');
    EXPECT_TRUE(OnItsPlace('F'));
    // Five pieces plus this one: the two refused drags of F added nothing.
    EXPECT_EQ(mgr->_count, 6);
}

TEST_F(Hanging, EachHungPieceClicksAfterItsShrinkAndTheTenthEndsTheLevel) {
    Load();
    for (char k : {'A', 'B', 'C', 'D', 'E'}) Hang(k);
    EXPECT_EQ(LoggedStartingWith("点击音效"), 5);
    // F to J cannot be dragged until the line has arrived.
    tw.StepSeconds(2.2f);
    for (char k : {'F', 'G', 'H', 'I'}) Hang(k);
    EXPECT_EQ(Sent("FINISH_LEVEL"), 0);
    Hang('J');
    EXPECT_EQ(Sent("FINISH_LEVEL"), 1);
    EXPECT_EQ(Sent("PLAY_GAMEEND_ANIM"), 0);
    tw.StepSeconds(3.1f);
    const auto& m = eng::Journal::Messages();
    const auto end = std::find_if(m.begin(), m.end(), [](const auto& x) { return x.name == "PLAY_GAMEEND_ANIM"; });
    ASSERT_NE(end, m.end());
    // The key differs from the scene's name by one character, so neither can be derived from the
    // other.
    EXPECT_EQ(end->key, nlohmann::json("晾洗衣服"));
    EXPECT_EQ(LoggedStartingWith("点击音效"), 10);
    // A to E were hung before the line moved, so this also shows that they still match their
    // places afterwards.
    for (char k : std::string("ABCDEFGHIJ")) EXPECT_TRUE(OnItsPlace(k)) << k;
}

TEST_F(Hanging, APieceOnAnotherPlaceSlidesHome) {
    Load();
    const Vec3 home = At("ClotheA");
    const Vec3 wrong = At("PlaceB");
    tw.PointerDown(ScreenOf(home));
    tw.Step();
    tw.PointerMove(ScreenOf(wrong));
    tw.Step(3);
    tw.PointerUp(ScreenOf(wrong));
    tw.Step();
    tw.StepSeconds(0.7f);
    EXPECT_NEAR(At("ClotheA").x, home.x, 1e-3);
    EXPECT_EQ(Sent("FINISH_ONE_ITEM"), 0);
}

} // namespace hanging_test
