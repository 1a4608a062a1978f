#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"

/// A number shown one label per decimal place (units first) that counts from one value to another in
/// about `_duration` seconds, the digits rolling like an odometer: upwards when counting up, downwards
/// when counting down, each place a little after the one below. Places beyond the labels are not shown.
class JumpingNumberTextComponent : public eng::Component {
    ENG_COMPONENT(JumpingNumberTextComponent)
    static JumpingNumberTextComponent* Instance() { return s_instance.Get(); }

    /// The digits in view, units first.
    std::vector<eng::Ref<eng::Text>> _numbers;
    /// A spare label per place, to roll the next digit in.
    std::vector<eng::Ref<eng::Text>> _unactiveNumbers;
    float _duration = 1.5f;
    /// Seconds per step and per digit roll.
    float _rollingDuration = 0.05f;
    std::int32_t _speed = 0;
    /// Extra delay per place for the digit rolls.
    float _delay = 0.008f;
    eng::Vec2 _numberSize{0, 0};
    std::int32_t _curNumber = 0;
    std::int32_t _fromNumber = 0;
    std::int32_t _toNumber = 0;
    bool _isJumping = false;
    float _different = 0;
    /// Called when a count reaches its target.
    std::function<void()> OnComplete;

    static void Reflect(eng::TypeBuilder<JumpingNumberTextComponent>& b);
    void Awake() override;

    float duration() const { return _duration; }
    void duration(float d) { _duration = d; }
    std::int32_t number() const { return _toNumber; }
    float different() const { return _different; }

    void Change(int from, int to);
    void SetNumber(int v, bool isTween);
    void RollLabel(eng::Text& text, float endValue, float delay);
    /// The digits in view, highest place first (what a reader sees).
    std::string Shown() const;

private:
    eng::Sequence Counting();
    inline static eng::Ref<JumpingNumberTextComponent> s_instance;
    std::vector<eng::Tween> _tweener;
    eng::SequenceHandle m_counting;
};
