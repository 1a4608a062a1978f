/*
 * Sends the end-of-chore message and checks the celebration screen that GameEnd builds in reply as
 * its own child. The fixture creates the voices and the listener; a test then calls Finish with a
 * chore's key and reads the result through Screens() or the listener's _obj. Because the listener
 * persists and the screens pile up under it, a test that shows several in a row destroys the old
 * one and steps a frame before the next message. The cases cover the choice of screen, the spoken
 * lines, ignored messages, tints and the single listener.
 */
#include <gtest/gtest.h>

#include "LevelShellFixture.h"
#include "engine/ui/Image.h"
#include "game/core/MessageCenter.h"
#include "game/shell/GameEnd.h"
#include "game/shell/Game_Animations.h"

namespace {

using levelshell::LevelShell;

struct GameEndScreens : LevelShell {
    GameEnd* end = nullptr;
    // Sets up the voices before the listener that makes them speak. ASSERT macros cannot be used
    // in a constructor, so a missing template leaves end null for the test to notice.
    GameEndScreens() {
        Voices();
        eng::Object* o = tw->InstantiateTemplate("GameEnd");
        end = o ? o->GetComponent<GameEnd>() : nullptr;
    }
    static void Finish(const std::string& key) { MessageCenter::DispatchMessage("PLAY_GAMEEND_ANIM", MessageEntity(key)); }
    // Leaves out children already marked for destruction, which can still hang under the listener
    // until the frame is over.
    std::vector<eng::Object*> Screens() const {
        std::vector<eng::Object*> out;
        for (const auto& c : end->GetObject().Children())
            if (!c->IsDestroyPending()) out.push_back(c.get());
        return out;
    }
};

TEST_F(GameEndScreens, EachChoreShowsItsOwnScreenUnderTheListenerAndStartsItsLines) {
    ASSERT_TRUE(end);
    struct Case {
        const char* key;
        const char* screen;
        const char* rightFigure;
    };
    const Case cases[] = {{"整理房间", "TidyRoomCelebration(Clone)", "CelebrateTeddy"},
                          {"清洁客厅", "LivingRoomCelebration(Clone)", "CelebrateVacuum"},
                          {"晾洗衣服", "HangingCelebration(Clone)", "CelebrateShirt"},
                          {"烫叠衣服", "IroningCelebration(Clone)", "CelebrateIron"},
                          {"清洁厕所", "ToiletCelebration(Clone)", "CelebrateBubble"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Finish(c.key);
        auto screens = Screens();
        // Exactly one screen proves both that the key was recognised and that the previous case's
        // screen is gone.
        ASSERT_EQ(screens.size(), 1u);
        ASSERT_TRUE(end->_obj);
        EXPECT_EQ(end->_obj.Get(), screens[0]);
        EXPECT_EQ(screens[0]->Name(), c.screen);
        auto* anim = screens[0]->GetComponent<Game_Animations>();
        ASSERT_TRUE(anim && anim->animationRight);
        EXPECT_EQ(anim->TitleKey, c.key);
        EXPECT_EQ(anim->animationRight->GetObject().GetComponentInChildren<eng::Armature>(true)->armatureName, c.rightFigure);
        EXPECT_EQ(Played(std::string(c.key) + "1"), 1);
        // Ends the running sequence before the next key, so that this chore's remaining lines do
        // not run into the next case.
        VoiceManager::Instance()->StopDelayCallVoices();
        tw->Destroy(*screens[0]);
        tw.Step();
    }
}

TEST_F(GameEndScreens, SpeaksTheThreeLinesInTurn) {
    Finish("清洁厕所");
    VoiceManager* vm = VoiceManager::Instance();
    float total = 0;
    for (const char* l : {"清洁厕所1", "清洁厕所2", "清洁厕所3"})
        total += static_cast<float>(vm->_voiceDictionary.at(l)->Length());
    tw.StepSeconds(total + 0.2f);
    std::vector<std::string> lines;
    // Reads the order from the audio event log and keeps just the plays of the voice source, so
    // music and effects in between do not disturb the comparison.
    for (const auto& e : tw->Sys<eng::AudioSystem>().Events())
        if (e.action == "play" && e.source == "VoiceManager") lines.push_back(e.clip);
    EXPECT_EQ(lines, (std::vector<std::string>{"清洁厕所1", "清洁厕所2", "清洁厕所3"}));
    // Once the lines are over (and the figures long done) the screen has taken the player on.
    EXPECT_EQ(SceneMgr::Instance().SceneName, std::optional<std::string>("关卡选择"));
}

TEST_F(GameEndScreens, OtherKeysAndEmptyMessagesShowNothing) {
    // Three ways to match no screen: a key that belongs to none, a message without content, and a
    // null message.
    MessageCenter::DispatchMessage("PLAY_GAMEEND_ANIM", MessageEntity("洗衣服"));
    MessageCenter::DispatchMessage("PLAY_GAMEEND_ANIM", MessageEntity());
    MessageCenter::DispatchMessage("PLAY_GAMEEND_ANIM", nullptr);
    tw.Step();
    EXPECT_TRUE(Screens().empty());
    EXPECT_FALSE(end->_obj);
    EXPECT_EQ(tw->Sys<eng::AudioSystem>().Events().size(), 0u);
}

TEST_F(GameEndScreens, TintsTheScreensImagesAndItsSkipButtonFromItsLists) {
    const eng::Color sky = eng::Color::Hex(0x8ED6F5), sun = eng::Color::Hex(0xFFCB3D);
    // With one entry per list the pick can have just one result, whatever way it is made.
    end->colors = {sky};
    end->BtnColors = {sun};
    Finish("清洁客厅");
    auto* anim = Screens().at(0)->GetComponent<Game_Animations>();
    ASSERT_EQ(anim->imgs.size(), 2u);
    for (const auto& img : anim->imgs) EXPECT_EQ(img->color, sky);
    EXPECT_EQ(anim->_btnSkip->TargetGraphic()->color, sun);

    // With empty lists the template's own colours stay.
    tw->Destroy(*Screens().at(0));
    // Lets the destruction take effect, so that at(0) below is the screen built with the empty
    // lists.
    tw.Step();
    end->colors.clear();
    end->BtnColors.clear();
    Finish("清洁客厅");
    anim = Screens().at(0)->GetComponent<Game_Animations>();
    for (const auto& img : anim->imgs) EXPECT_EQ(img->color, eng::Color::White());
    EXPECT_EQ(anim->_btnSkip->TargetGraphic()->color, eng::Color::White());
}

TEST_F(GameEndScreens, OneListenerForTheWholeRunEvenWhenTheEntranceOpensAgain) {
    ASSERT_TRUE(tw->LoadSceneNow("ShellDemo"));
    // The demo scene carries its own GameEnd; the one made first stays and the scene's is gone.
    tw.Step();
    // Counts with inactive objects included, so a merely hidden duplicate would be caught too.
    EXPECT_EQ(tw->FindComponents<GameEnd>(true).size(), 1u);
    EXPECT_EQ(GameEnd::Instance(), end);
    EXPECT_TRUE(end->GetObject().IsPersistent());
    Finish("整理房间");
    // A second listener would answer the same message with a second screen and play the line
    // twice.
    EXPECT_EQ(Screens().size(), 1u);
    EXPECT_EQ(Played("整理房间1"), 1);
}

} // namespace
