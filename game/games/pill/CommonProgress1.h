#pragma once
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "game/core/MessageCenter.h"

/// A bar cropped from its picture as it fills. In UI mode (the progress map's bar towards the chest)
/// it fills from the metres run before this run to the metres run now, out of 500, and then asks the
/// screen to open the chest; in sprite mode it grows upwards to its target and then removes its
/// grandparent.
class CommonProgress1 : public eng::Component {
    ENG_COMPONENT(CommonProgress1)
    static CommonProgress1* Instance() { return s_instance.Get(); }

    bool IsUI = true;
    /// Progress units per second.
    float Speed = 5;
    /// The progress of a full bar.
    float MaxProgress = 1;
    eng::Ref<eng::Image> _img;
    eng::Ref<eng::SpriteRenderer> _sr;
    float _targetProgress = 0;
    float _curProgress = 0;
    /// Moved up with the bar in sprite mode.
    eng::Ref<eng::Object> _pos;

    static void Reflect(eng::TypeBuilder<CommonProgress1>& b);
    void Awake() override;
    void Start() override;
    void Update() override;

    void SetProgress(float p) { _targetProgress = p; }
    void ResetProgress();
    /// Crops the picture to the progress shown.
    void Draw();

private:
    void OnTrajectory(const MessageEntity* msg);
    inline static eng::Ref<CommonProgress1> s_instance;
    std::shared_ptr<const eng::Sprite> m_full;
    MessageCenter::Subscription m_onTrajectory;
};
