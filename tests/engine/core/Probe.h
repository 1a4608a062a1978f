#pragma once
// Small components that record what the engine calls on them.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace eng::test {

/// Appends "<name>.<Callback>" to a shared list for each lifecycle callback.
class Probe : public Component {
    ENG_COMPONENT(Probe)
    std::string label = "p";
    int number = 0;
    float speed = 1.5f;
    Ref<Object> target;
    std::vector<Ref<Object>> targets;
    int updates = 0;
    int fixedUpdates = 0;
    std::string lastArg;

    static std::vector<std::string>& Calls();
    static void Reflect(TypeBuilder<Probe>& b);

    void Awake() override { Calls().push_back(label + ".Awake"); }
    void OnEnable() override { Calls().push_back(label + ".OnEnable"); }
    void OnDisable() override { Calls().push_back(label + ".OnDisable"); }
    void Start() override { Calls().push_back(label + ".Start"); }
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixedUpdates; }
    void OnDestroy() override { Calls().push_back(label + ".OnDestroy"); }

    void Ping() { Calls().push_back(label + ".Ping"); }
    void Say(std::string s) {
        lastArg = s;
        Calls().push_back(label + ".Say(" + s + ")");
    }
    void SetNumber(int n) { number = n; }
};

/// A plain record with a nested list, to exercise reflected structs in fields.
struct Phase {
    std::string name;
    float length = 0;
    Ref<Object> marker;
    static void Reflect(FieldList<Phase>& l) {
        l.Field("name", &Phase::name).Field("length", &Phase::length).Field("marker", &Phase::marker);
    }
};

enum class Mode { Idle, Swipe, Hold };

} // namespace eng::test

ENG_ENUM_NAMES(eng::test::Mode, "idle", "swipe", "hold")

namespace eng::test {
class Holder : public Component {
    ENG_COMPONENT(Holder)
    std::vector<Phase> phases;
    Mode mode = Mode::Idle;
    Ref<Probe> probe;
    static void Reflect(TypeBuilder<Holder>& b) {
        b.Field("phases", &Holder::phases).Field("mode", &Holder::mode).Field("probe", &Holder::probe);
    }
};

/// Derived from Probe: inherits its fields and operations.
class SubProbe : public Probe {
    ENG_COMPONENT(SubProbe)
    bool extra = false;
    static void Reflect(TypeBuilder<SubProbe>& b) { b.Field("extra", &SubProbe::extra); }
};
} // namespace eng::test
