/*
 * Presses buttons and toggles whose bindings name a target object, a component type and an
 * operation, and checks what reached the target. A tap or press runs the control's bindings in
 * order, and the BindingTarget component records each operation as text in its calls list, which
 * the tests compare. Bindings that cannot be resolved are checked through the log. The second test
 * needs a log without the "wired in code and in the scene" line when it starts.
 */
#include <gtest/gtest.h>

#include "UiProbe.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Toggle.h"
#include "support/TestWorld.h"

namespace eng::test {
namespace {

using json = nlohmann::json;

// Without an argument the key is left out altogether instead of being written as null. The
// toggle's Flag binding relies on this to be given the new state.
json Call(const std::string& target, const std::string& type, const std::string& op, json argument = nullptr) {
    json j = {{"target", target}, {"type", type}, {"operation", op}};
    if (!argument.is_null()) j["argument"] = argument;
    return j;
}

json UiObject(const std::string& name, json position, json components) {
    // json::array makes this a list beyond doubt: bare braces around pairs that begin with a
    // string would turn into an object.
    json list = json::array({{{"type", "RectTransform"}, {"anchoredPosition", position}, {"sizeDelta", {220, 220}}},
                             {{"type", "Image"}, {"sprite", "Sprites/shared/button_round_green"}}});
    for (auto& c : components) list.push_back(c);
    return {{"name", name}, {"components", list}};
}

TEST(UiBinding, SceneDataCallsOperationsWithTheirArguments) {
    TestWorld tw;
    // Go has five bindings that resolve, one for each kind of argument and one with none, then
    // three that fail for different reasons: an unknown operation, an unknown type, and a known
    // type that the named object lacks. The two controls are 600 units apart and 220 wide, so a
    // tap on one cannot hit the other.
    const json scene = {
        {"objects",
         json::array(
             {{{"name", "Target"}, {"components", json::array({{{"type", "BindingTarget"}}})}},
              {{"name", "Canvas"},
               {"components", json::array({{{"type", "RectTransform"}}, {{"type", "Canvas"}}})},
               {"children",
                json::array(
                    {UiObject("Go", {300, -200},
                              json::array({{{"type", "Button"},
                                            {"onClickBindings", json::array({Call("Target", "BindingTarget", "Say", "你好"),
                                                                             Call("Target", "BindingTarget", "Count", 3),
                                                                             Call("Target", "BindingTarget", "Scale", 0.5),
                                                                             Call("Target", "BindingTarget", "Flag", true),
                                                                             Call("Target", "BindingTarget", "Ping"),
                                                                             Call("Target", "BindingTarget", "NoSuchOperation"),
                                                                             Call("Target", "NoSuchType", "Ping"),
                                                                             Call("Canvas", "BindingTarget", "Ping")})}}})),
                     UiObject("Sound", {-300, -200},
                              json::array({{{"type", "Toggle"},
                                            {"onValueChangedBindings",
                                             json::array({Call("Target", "BindingTarget", "Flag"),
                                                          Call("Target", "BindingTarget", "Say", "toggled")})}}}))})}}})}};
    ASSERT_TRUE(tw.Load(scene));
    auto* target = tw->Find("Target")->GetComponent<BindingTarget>();
    EventSystem& events = EventSystem::Of(tw.world());

    const auto go = events.ScreenPointOf(tw.world(), *tw->Find("Go"));
    ASSERT_TRUE(go.has_value());
    tw.Tap(*go);
    // The whole list is compared, so this checks the order and also that none of the three failing
    // bindings reached the target.
    EXPECT_EQ(target->calls, (std::vector<std::string>{"Say(你好)", "Count(3)", "Scale(0.50)", "Flag(true)", "Ping()"}));
    // Bindings that do not resolve say so and do nothing; the ones after them still run.
    EXPECT_TRUE(Log::Contains("BindingTarget.NoSuchOperation does nothing"));
    EXPECT_TRUE(Log::Contains("NoSuchType.Ping does nothing"));
    EXPECT_TRUE(Log::Contains("no BindingTarget on Canvas"));

    // A toggle's binding without an argument gets the new state.
    target->calls.clear();
    const auto sound = events.ScreenPointOf(tw.world(), *tw->Find("Sound"));
    tw.Tap(*sound);
    tw.Tap(*sound);
    // The first tap turns the toggle on and the second turns it off, so Flag gets true and then
    // false. Say has an argument of its own, which wins over the state both times.
    EXPECT_EQ(target->calls, (std::vector<std::string>{"Flag(true)", "Say(toggled)", "Flag(false)", "Say(toggled)"}));
}

// The first press has only the scene's binding and must not warn. With a listener added, two more
// presses run both ways, giving 1 + 2 = 3 recorded calls and a code count of 2, but a single
// warning.
TEST(UiBinding, AButtonWiredInCodeAndInTheSceneSaysSoOnce) {
    TestWorld tw;
    Object& target = tw.Create("Target");
    auto* calls = target.AddComponent<BindingTarget>();
    Object& go = tw.Create("Go");
    auto* button = go.AddComponent<Button>();
    UiBinding binding;
    binding.target = Ref<Object>(&target);
    binding.type = "BindingTarget";
    binding.operation = "Ping";
    button->onClickBindings.push_back(binding);
    button->Press();
    EXPECT_FALSE(Log::Contains("is wired in code and in the scene")) << "the scene alone is fine";
    int code = 0;
    button->onClick.AddListener(*calls, [&] { ++code; });
    button->Press();
    button->Press();
    EXPECT_EQ(code, 2);
    EXPECT_EQ(calls->calls.size(), 3u) << "both still run: the warning changes nothing";
    // Lines are counted because Log::Contains cannot tell one warning from two.
    int warnings = 0;
    for (const auto& line : Log::Lines())
        warnings += line.find("button Go is wired in code and in the scene") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

} // namespace
} // namespace eng::test
