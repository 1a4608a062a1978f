/*
 * Counts from one number to another in fixed time steps, rolling the digits that change. Change
 * works out the step size and starts Counting, which advances _curNumber and passes it to
 * SetNumber; that pairs each visible label with a spare, and RollLabel moves both. After a roll
 * the two labels swap roles, so _numbers holds the current digits even while they are still
 * moving.
 */
#include "game/games/pill/JumpingNumberTextComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"

ENG_REGISTER(JumpingNumberTextComponent);

namespace {
/// The decimal digit of v at place i (units = 0), or "0" beyond its length.
std::string DigitAt(int v, size_t i) {
    // Widened before negating, so the lowest int does not overflow; the sign itself is not shown.
    const std::string s = std::to_string(v < 0 ? -static_cast<long long>(v) : static_cast<long long>(v));
    return i < s.size() ? std::string(1, s[s.size() - 1 - i]) : std::string("0");
}
eng::RectTransform* RectOf(eng::Text& t) { return t.GetObject().GetComponent<eng::RectTransform>(); }
} // namespace

void JumpingNumberTextComponent::Reflect(eng::TypeBuilder<JumpingNumberTextComponent>& b) {
    b.Field("_numbers", &JumpingNumberTextComponent::_numbers)
        .Field("_unactiveNumbers", &JumpingNumberTextComponent::_unactiveNumbers)
        .Field("_duration", &JumpingNumberTextComponent::_duration)
        .Field("_rollingDuration", &JumpingNumberTextComponent::_rollingDuration)
        .Field("_speed", &JumpingNumberTextComponent::_speed)
        .Field("_delay", &JumpingNumberTextComponent::_delay)
        .Field("_numberSize", &JumpingNumberTextComponent::_numberSize)
        .Field("_curNumber", &JumpingNumberTextComponent::_curNumber)
        .Field("_fromNumber", &JumpingNumberTextComponent::_fromNumber)
        .Field("_toNumber", &JumpingNumberTextComponent::_toNumber)
        .Field("_isJumping", &JumpingNumberTextComponent::_isJumping)
        .Field("_different", &JumpingNumberTextComponent::_different);
}

void JumpingNumberTextComponent::Awake() {
    s_instance = this;
    if (!_numbers.empty() && !_unactiveNumbers.empty() && _numbers[0])
        if (auto* r = RectOf(*_numbers[0])) _numberSize = r->sizeDelta;
}

std::string JumpingNumberTextComponent::Shown() const {
    std::string s;
    for (const auto& t : _numbers) s.insert(0, t ? t->text : std::string("?"));
    return s;
}

void JumpingNumberTextComponent::SetNumber(int v, bool isTween) {
    if (!isTween) {
        for (size_t i = 0; i < _numbers.size(); ++i)
            if (_numbers[i]) _numbers[i]->SetText(DigitAt(v, i));
        return;
    }
    // Earlier rolls are ended first, because the same labels are about to be repositioned and two
    // tweens would pull at one label.
    for (auto& tw : _tweener) tw.Kill(true);
    _tweener.clear();
    const size_t places = std::min(_numbers.size(), _unactiveNumbers.size());
    const float up = _speed > 0 ? 1.0f : -1.0f;
    for (size_t i = 0; i < places; ++i) {
        eng::Text* spare = _unactiveNumbers[i].Get();
        eng::Text* shown = _numbers[i].Get();
        if (!spare || !shown) continue;
        eng::RectTransform* sr = RectOf(*spare);
        eng::RectTransform* nr = RectOf(*shown);
        spare->SetText(DigitAt(v, i));
        // The spare waits one label height below when counting up and above when counting down, so
        // both labels travel the same way.
        if (sr) sr->anchoredPosition = {sr->anchoredPosition.x, -up * _numberSize.y};
        if (nr && sr) nr->anchoredPosition = {sr->anchoredPosition.x, 0};
        // An unchanged digit stays still: going from 12 to 13 rolls only the units.
        if (spare->text == shown->text) continue;
        const float delay = _delay * static_cast<float>(i);
        RollLabel(*shown, up * _numberSize.y, delay);
        RollLabel(*spare, 0, delay);
        std::swap(_numbers[i], _unactiveNumbers[i]);
    }
}

void JumpingNumberTextComponent::RollLabel(eng::Text& text, float endValue, float delay) {
    eng::RectTransform* r = RectOf(text);
    if (!r) return;
    // With many places the roll time runs out (0.05 - 0.008 i <= 0): such a place jumps at once.
    const float seconds = _rollingDuration - delay;
    if (seconds <= 0) {
        r->anchoredPosition = {r->anchoredPosition.x, endValue};
        return;
    }
    _tweener.push_back(eng::UiTweens::DOAnchorPosY(*r, endValue, seconds).SetDelay(delay));
}

void JumpingNumberTextComponent::Change(int from, int to) {
    if (_isJumping && from == _fromNumber && to == _toNumber) return;
    const int diff = to - from;
    const bool sameWay = (diff > 0 && _different > 0) || (diff < 0 && _different < 0);
    // A new target that continues the old one in the same direction keeps the number in view: if 0
    // to 100 has reached 40, Change(100, 150) goes on from 40 instead of jumping to 100.
    if (!(from == _toNumber && sameWay)) _curNumber = _fromNumber = from;
    _toNumber = to;
    _different = static_cast<float>(to - _fromNumber);
    const float steps = _rollingDuration > 0 ? _duration / _rollingDuration : 1.0f;
    // By default 1.5 s holds 30 steps, so a difference of 100 gives ceil(3.33) = 4 per step.
    // Downwards ceil rounds towards zero, so -100 gives -3 and takes a little longer.
    _speed = steps > 0 ? static_cast<int>(std::ceil(_different / steps)) : static_cast<int>(_different);
    // A small downward difference such as -10 rounds to 0 and would never arrive, so it steps by
    // -1. Equal numbers also get -1, and the clamp in Counting finishes them on the first step.
    if (_speed == 0) _speed = _different > 0 ? 1 : -1;
    SetNumber(_curNumber, false);
    // Set before the sequence starts, since Counting clears it on arrival and could do so in its
    // very first step.
    _isJumping = true;
    if (m_counting.Running()) StopSequence(m_counting);
    m_counting = StartSequence(Counting());
}

eng::Sequence JumpingNumberTextComponent::Counting() {
    for (;;) {
        // The clamp makes the last step land exactly: from 10 to 75 in steps of 3, 73 is followed
        // by 75 and not 76.
        _curNumber = _speed > 0 ? std::min(_curNumber + _speed, _toNumber) : std::max(_curNumber + _speed, _toNumber);
        SetNumber(_curNumber, true);
        if (_curNumber == _toNumber) {
            // Cleared before the callback, which therefore sees the count as finished, although
            // the last digits have only just begun to roll.
            _isJumping = false;
            if (OnComplete) OnComplete();
            co_return;
        }
        co_await eng::Wait{_rollingDuration};
    }
}
