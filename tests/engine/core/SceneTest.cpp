/*
 * Checks how scenes and templates in JSON become objects, and when a scene switch takes effect.
 * Tests that need files use a fixture that writes them to a temporary assets folder and points a
 * world's config at it; others load JSON straight from memory or copy live objects. Bad input is
 * expected to leave defaults in place and a line in the log, which several tests search.
 * LoadSceneNow switches at once, while LoadScene, LoadSceneAsync and ReloadScene need a Step to
 * finish.
 */
#include <gtest/gtest.h>

#include <limits>

#include <filesystem>
#include <fstream>

#include "Probe.h"
#include "engine/core/Log.h"
#include "engine/core/SceneIO.h"
#include "support/TestWorld.h"

namespace eng::test {
namespace {

using json = nlohmann::json;

// An assets folder of its own, with scenes and templates written by the test.
class SceneFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name keeps tests apart. The seed is 0 unless the run is shuffled, so the same
        // path can come back in a later run; whatever an aborted run left there is removed before
        // the folders are made.
        m_dir = std::filesystem::temp_directory_path() /
                ("lh-scenes-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir / "scenes");
        std::filesystem::create_directories(m_dir / "templates" / "UI");
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be loaded right after. The folder in rel must exist already, because opening a stream does
    // not create it.
    void Write(const std::string& rel, const json& j) { std::ofstream(m_dir / rel) << j.dump(2); }
    WorldConfig Config() {
        WorldConfig c;
        c.assetsDir = m_dir;
        return c;
    }
    std::filesystem::path m_dir;
};

// Builds a scene of one root object with a Probe. The root's name is what tests search for to tell
// which file was loaded.
json SceneWith(const std::string& rootName, bool persistentProbe = false) {
    (void)persistentProbe;
    return json{{"objects", json::array({json{{"name", rootName},
                                              {"components", json::array({json{{"type", "Probe"}, {"label", rootName}}})}}})}};
}

TEST_F(SceneFiles, TheGamesScenesComeFirstThenTheExtraFolder) {
    std::filesystem::create_directories(m_dir / "extra");
    // Two files share the scene name but hold differently named objects, so the object found shows
    // which folder was searched first.
    Write("scenes/Both.json", SceneWith("FromScenes"));
    Write("extra/Both.json", SceneWith("FromExtra"));
    Write("extra/OnlyExtra.json", SceneWith("Extra"));
    WorldConfig c = Config();
    c.extraScenesDir = m_dir / "extra";
    TestWorld tw(c);
    ASSERT_TRUE(tw->LoadSceneNow("Both"));
    EXPECT_NE(tw->Find("FromScenes"), nullptr);
    ASSERT_TRUE(tw->LoadSceneNow("OnlyExtra"));
    EXPECT_NE(tw->Find("Extra"), nullptr);

    // The extra files are still on disk here; just the config differs, so a hit for OnlyExtra
    // would mean the folder is searched without being set.
    WorldConfig none = Config();
    none.extraScenesDir.clear();
    TestWorld shipped(none);
    EXPECT_FALSE(shipped->SceneExists("OnlyExtra")) << "a world without the extra folder does not see it";
    EXPECT_TRUE(shipped->SceneExists("Both"));
}

TEST(SceneData, FieldsOfTheWrongTypeAreLoggedAndKeepTheirDefaults) {
    TestWorld tw;
    // In nlohmann::json a braced list becomes an object when each element is a pair starting with
    // a string, and an array otherwise. So {"left", 2} is an array of two values, while {{"x", 1}}
    // is an object, the wrong kind for a scale.
    const json scene = {
        {"objects",
         json::array({
             {{"name", 42}, {"position", {"left", 2}}, {"components", json::array({"Probe", {{"type", 7}}})}},
             {{"name", "Holder"},
              {"scale", {{"x", 1}}},
              {"components", json::array({{{"type", "Probe"},
                                           {"label", {{"a", 1}}},
                                           {"number", 1e30},
                                           {"speed", {1, 2}},
                                           {"targets", {{{"ref", {1, 2}}}, "Holder"}}},
                                          {{"type", "Probe"}, {"number", -9223372036854775807LL}, {"speed", 1e300}}})}},
         })}};
    ASSERT_TRUE(tw.Load(scene, "Broken")) << "the scene loads";
    Object* unnamed = tw->Find("Object");
    ASSERT_TRUE(unnamed) << "a name that is not a string gives the default name";
    // Elements of a position are read one by one: the bad first one keeps its default and the good
    // second one is still used.
    EXPECT_FLOAT_EQ(unnamed->GetTransform().LocalPosition().x, 0.0f) << "a position element that is a string keeps 0";
    EXPECT_FLOAT_EQ(unnamed->GetTransform().LocalPosition().y, 2.0f);
    EXPECT_TRUE(unnamed->Components().empty()) << "components that are not objects with a type name are skipped";
    Object* holder = tw->Find("Holder");
    ASSERT_TRUE(holder);
    // An object is not accepted as a scale, so the default of 1 stays.
    EXPECT_FLOAT_EQ(holder->GetTransform().LocalScale().x, 1.0f);
    auto probes = holder->GetComponents<Probe>();
    ASSERT_EQ(probes.size(), 2u);
    // 1e30 does not fit an int, and converting such a value directly is undefined behavior in C++;
    // the loader has to limit it to the range first. The large negative number below ends at the
    // int minimum in the same way.
    EXPECT_EQ(probes[0]->number, std::numeric_limits<int>::max()) << "a huge number is clamped, not undefined";
    EXPECT_EQ(probes[1]->number, std::numeric_limits<int>::min());
    EXPECT_FLOAT_EQ(probes[0]->speed, 1.5f) << "an array where a number belongs keeps the default";
    // 1e300 is a valid double but far above the float range, so it stops at the largest float
    // instead of becoming infinity.
    EXPECT_FLOAT_EQ(probes[1]->speed, std::numeric_limits<float>::max());
    bool named = false;
    // Looks for the whole prefix in a single line; separate hits for scene, object and field would
    // not prove that they were logged together.
    for (const auto& line : Log::Lines()) named = named || line.find("scene Broken: Holder Probe.number") != std::string::npos;
    EXPECT_TRUE(named) << "the log names the scene, the object and the field";
}

TEST_F(SceneFiles, FieldsReferencesEnumsAndRecordsLoadFromJson) {
    TestWorld tw(Config());
    // References come in several forms here: a path (Bin/Pos), an id (bin), an object name
    // (Controller), and an object with ref and index that picks a component. Positions may leave
    // out z, and rotation and scale may be single numbers.
    json scene = {
        {"objects",
         json::array(
             {{{"name", "Bin"},
               {"id", "bin"},
               {"tag", "LaJiTong"},
               {"position", {1, 2, 0}},
               {"rotation", 30},
               {"scale", 2},
               {"children", json::array({{{"name", "Pos"}, {"position", {0, 1}}}})}},
              {{"name", "Controller"},
               {"components",
                json::array({{{"type", "Probe"},
                              {"label", "ctl"},
                              {"number", 7},
                              {"target", "Bin/Pos"},
                              {"targets", {"bin", "Controller"}}},
                             {{"type", "Holder"},
                              {"mode", "swipe"},
                              {"probe", {{"ref", "Controller"}, {"index", 0}}},
                              {"phases", json::array({{{"name", "a"}, {"length", 1.5}, {"marker", "bin"}}, {{"name", "b"}}})}},
                             {{"type", "Probe"}, {"enabled", false}, {"label", "off"}}})}}})}};
    ASSERT_TRUE(tw.Load(scene, "Room"));
    EXPECT_EQ(tw->ActiveSceneName(), "Room");
    Object* bin = tw->Find("Bin");
    ASSERT_NE(bin, nullptr);
    EXPECT_EQ(bin->Tag(), "LaJiTong");
    // A single rotation number turns about the z axis.
    EXPECT_NEAR(bin->GetTransform().LocalEuler().z, 30, 1e-5);
    EXPECT_NEAR(bin->GetTransform().LocalScale().y, 2, 1e-5);
    Object* ctl = tw->Find("Controller");
    // The disabled probe is included, so the count is 2 and probes[1] is the one labelled "off".
    auto probes = ctl->GetComponents<Probe>();
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[0]->number, 7);
    EXPECT_EQ(probes[0]->target.Get(), tw->Find("Bin/Pos"));
    ASSERT_EQ(probes[0]->targets.size(), 2u);
    EXPECT_EQ(probes[0]->targets[0].Get(), bin);
    EXPECT_EQ(probes[0]->targets[1].Get(), ctl);
    EXPECT_FALSE(probes[1]->Enabled());
    Holder* h = ctl->GetComponent<Holder>();
    EXPECT_EQ(h->mode, Mode::Swipe);
    // Index 0 selects the first Probe on Controller, not its first component of whatever type.
    EXPECT_EQ(h->probe.Get(), probes[0]);
    ASSERT_EQ(h->phases.size(), 2u);
    EXPECT_EQ(h->phases[0].name, "a");
    EXPECT_FLOAT_EQ(h->phases[0].length, 1.5f);
    EXPECT_EQ(h->phases[0].marker.Get(), bin);
    // The second record gives just a name, so its marker stays an empty reference.
    EXPECT_EQ(h->phases[1].marker.Get(), nullptr);
}

TEST_F(SceneFiles, DerivedTypeInheritsFieldsAndOperations) {
    TestWorld tw(Config());
    json scene = {
        {"objects", json::array({{{"name", "S"},
                                  {"components",
                                   json::array({{{"type", "SubProbe"}, {"label", "sub"}, {"extra", true}, {"number", 3}}})}}})}};
    ASSERT_TRUE(tw.Load(scene));
    auto* s = tw->Find("S")->GetComponent<SubProbe>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->extra);
    EXPECT_EQ(s->number, 3);
    // SetNumber is registered for Probe alone; true shows that the derived type finds the
    // operation through its base.
    EXPECT_TRUE(s->CallOperation("SetNumber", 9));
    EXPECT_EQ(s->number, 9);
}

TEST_F(SceneFiles, UnknownTypesAndFieldsAreLoggedAndSkipped) {
    TestWorld tw(Config());
    json scene = {
        {"objects", json::array({{{"name", "S"},
                                  {"components", json::array({{{"type", "NoSuchType"}}, {{"type", "Probe"}, {"nope", 1}}})}}})}};
    ASSERT_TRUE(tw.Load(scene));
    // The unknown component is left out, but an unknown field does not cost the Probe that carries
    // it its place.
    EXPECT_EQ(tw->Find("S")->Components().size(), 1u);
    EXPECT_TRUE(Log::Contains("NoSuchType"));
    EXPECT_TRUE(Log::Contains("Probe.nope"));
}

TEST_F(SceneFiles, SceneSwitchHappensAtTheEndOfTheFrameAndKeepsPersistentObjects) {
    Write("scenes/A.json", SceneWith("InA"));
    Write("scenes/B.json", SceneWith("InB"));
    TestWorld tw(Config());
    ASSERT_TRUE(tw->LoadSceneNow("A"));
    Object& keeper = tw.Create("Keeper");
    tw->MarkPersistent(keeper);
    // A Ref rather than a pointer, since the object is destroyed in the switch and the test still
    // asks about it afterwards.
    Ref<Object> inA(tw->Find("InA"));
    ASSERT_TRUE(tw->LoadScene("B"));
    // The request has been accepted but nothing is replaced yet, so code still running in this
    // frame keeps its objects.
    EXPECT_EQ(tw->ActiveSceneName(), "A");
    EXPECT_TRUE(inA);
    tw.Step();
    EXPECT_EQ(tw->ActiveSceneName(), "B");
    EXPECT_FALSE(inA);
    EXPECT_NE(tw->Find("InB"), nullptr);
    // The same address shows that the persistent object was carried over, not rebuilt.
    EXPECT_EQ(tw->Find("Keeper"), &keeper);
    EXPECT_FALSE(tw->LoadScene("Missing"));
    EXPECT_TRUE(Log::Contains("scene not found: Missing"));
}

// Counts draws, and the probes drawn before they had a frame of their own (Start and Update).
class DrawProbe : public System {
public:
    int draws = 0;
    int drawnBeforeTheirFirstFrame = 0;
    void OnRender(World& world) override {
        ++draws;
        // The comparison adds 1 for each probe whose Update has not run yet, so the total stays 0
        // as long as no scene is drawn too early.
        for (Probe* p : world.FindComponents<Probe>()) drawnBeforeTheirFirstFrame += p->updates == 0;
    }
};

TEST_F(SceneFiles, AFrameThatSwitchesScenesDrawsNothingAndTheNewSceneIsDrawnAfterItsFirstFrame) {
    Write("scenes/A.json", SceneWith("InA"));
    Write("scenes/B.json", SceneWith("InB"));
    TestWorld tw(Config());
    ASSERT_TRUE(tw->LoadSceneNow("A"));
    // Ownership moves into the world; the test reads the counters through the returned reference.
    DrawProbe& probe = tw->InstallSys(std::make_unique<DrawProbe>());
    tw.Step();
    EXPECT_EQ(probe.draws, 1);
    // The first round goes to B with LoadScene, the second back to A with LoadSceneAsync. The draw
    // count goes 1, 1, 2 in the first round and 2, 2, 3 in the second.
    for (const bool async : {false, true}) {
        const std::string next = async ? "A" : "B";
        // The handle of the async load is dropped right after the null check, and the load still
        // has to complete in the next step.
        ASSERT_TRUE(async ? tw->LoadSceneAsync(next) != nullptr : tw->LoadScene(next));
        const int before = probe.draws;
        tw.Step();
        ASSERT_EQ(tw->ActiveSceneName(), next);
        EXPECT_EQ(probe.draws, before) << "the frame of the switch to " << next << " draws nothing";
        tw.Step();
        EXPECT_EQ(probe.draws, before + 1) << "the next frame draws " << next;
    }
    EXPECT_EQ(probe.drawnBeforeTheirFirstFrame, 0);
}

TEST_F(SceneFiles, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    Write("scenes/A.json", SceneWith("InA"));
    Write("scenes/B.json", SceneWith("InB"));
    TestWorld tw(Config());
    ASSERT_TRUE(tw->LoadSceneNow("A"));
    auto op = tw->LoadSceneAsync("B");
    ASSERT_TRUE(op);
    // Must be set before the next step: with activation allowed, a single step is enough to
    // switch, as the test above shows.
    op->allowSceneActivation = false;
    // Many more frames than a load needs, so the stop at 0.9 comes from the flag and not from slow
    // loading.
    tw.Step(30);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(tw->ActiveSceneName(), "A");
    op->allowSceneActivation = true;
    tw.Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(tw->ActiveSceneName(), "B");
}

TEST_F(SceneFiles, ReloadMakesFreshObjects) {
    Write("scenes/A.json", SceneWith("InA"));
    TestWorld tw(Config());
    ASSERT_TRUE(tw->LoadSceneNow("A"));
    Ref<Object> first(tw->Find("InA"));
    tw->ReloadScene();
    tw.Step();
    // The old object is gone even though the new one has the same name, so a reload builds objects
    // anew instead of resetting them.
    EXPECT_FALSE(first);
    EXPECT_NE(tw->Find("InA"), nullptr);
}

TEST_F(SceneFiles, TemplateInstancesGetTheCloneSuffixAndTheirOwnIds) {
    // The target starts from the template's own id and goes on as a path to its child. Each
    // instance repeats the id "self", so it has to be resolved within the instance.
    Write("templates/UI/Button.json",
          json{{"objects",
                json::array({{{"name", "Button"},
                              {"id", "self"},
                              {"components", json::array({{{"type", "Probe"}, {"label", "btn"}, {"target", "self/Icon"}}})},
                              {"children", json::array({{{"name", "Icon"}}})}}})}});
    TestWorld tw(Config());
    Object* a = tw->InstantiateTemplate("UI/Button");
    Object* b = tw->InstantiateTemplate("UI/Button");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->Name(), "Button(Clone)");
    EXPECT_EQ(a->GetComponent<Probe>()->target.Get(), a->Child("Icon"));
    // With one id table for the whole world, both instances could end up pointing at the same
    // Icon.
    EXPECT_EQ(b->GetComponent<Probe>()->target.Get(), b->Child("Icon"));
    EXPECT_EQ(tw->InstantiateTemplate("UI/Missing"), nullptr);
    EXPECT_TRUE(Log::Contains("template not found: UI/Missing"));

    // A template placed in a scene takes the name given there, without the clone suffix. An
    // override names a component type and changes just the fields it lists, so the target set in
    // the template survives.
    json scene = {{"objects", json::array({{{"template", "UI/Button"},
                                            {"name", "Pause"},
                                            {"position", {3, 0}},
                                            {"overrides", json::array({{{"type", "Probe"}, {"fields", {{"number", 5}}}}})}}})}};
    ASSERT_TRUE(tw.Load(scene));
    Object* pause = tw->Find("Pause");
    ASSERT_NE(pause, nullptr);
    EXPECT_NEAR(pause->GetTransform().Position().x, 3, 1e-5);
    EXPECT_EQ(pause->GetComponent<Probe>()->number, 5);
    EXPECT_EQ(pause->GetComponent<Probe>()->target.Get(), pause->Child("Icon"));
}

TEST(Instantiate, CopyReferencesItsOwnChildAndKeepsOutsideReferences) {
    TestWorld tw;
    Object& outside = tw.Create("Outside");
    Object& orig = tw.Create("Item");
    Object& marker = tw.Create("Marker", &orig);
    Probe* p = orig.AddComponent<Probe>();
    p->target = &marker;
    // One reference leaves the copied tree and one stays inside it. The copy must keep the first
    // as it is and turn the second to its own Marker.
    p->targets = {Ref<Object>(&outside), Ref<Object>(&marker)};
    p->number = 4;
    orig.GetTransform().SetLocalPosition({1, 2, 3});
    Object* copy = tw->Instantiate(orig);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), "Item(Clone)");
    Probe* cp = copy->GetComponent<Probe>();
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(cp->number, 4);
    // Children keep their plain names; the suffix goes on the root of the copy.
    EXPECT_EQ(cp->target.Get(), copy->Child("Marker"));
    EXPECT_NE(cp->target.Get(), &marker);
    EXPECT_EQ(cp->targets[0].Get(), &outside);
    EXPECT_EQ(cp->targets[1].Get(), copy->Child("Marker"));
    EXPECT_EQ(copy->GetTransform().LocalPosition(), (Vec3{1, 2, 3}));
    Object* under = tw->Instantiate(orig, &outside);
    EXPECT_EQ(under->Parent(), &outside);
}

} // namespace
} // namespace eng::test
