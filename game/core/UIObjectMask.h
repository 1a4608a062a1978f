#pragma once
#include "engine/core/TypeRegistry.h"
#include "engine/ui/EventSystem.h"

/// Gives game code the UI hit tester of its canvas (the world's event system).
class UIObjectMask : public eng::Component {
    ENG_COMPONENT(UIObjectMask)
    /// The last one created, or null.
    static UIObjectMask* Instance() { return s_instance.Get(); }
    void Awake() override { s_instance = eng::Ref<UIObjectMask>(this); }
    /// The hit tester, looked up on first use.
    eng::EventSystem& GraphicRaycaster();

private:
    eng::EventSystem* _graphicRaycaster = nullptr;
    inline static eng::Ref<UIObjectMask> s_instance;
};
