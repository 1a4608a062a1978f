/*
 * Deals out a level's shapes and turns pointer input into moves and drops. CreateShape
 * instantiates the next listed kind and tweens it into place; when it arrives, _isOnClick opens
 * Update to the guide lines and to Computer or Phone. Whereabouts releases the current shape,
 * clears the per-shape state and calls CreateShape again, until the list runs out and the sun is
 * scheduled. _shape is the one shape under control, and _isShape, set from that shape's trigger
 * contacts, blocks dropping while it overlaps something.
 */
#include "game/games/penguin/PFOnClickCtrl.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Tweens.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "game/audio/AudioManager.h"
#include "game/core/CheckClickUIObj.h"
#include "game/core/MessageCenter.h"
#include "game/core/Messages.h"
#include "game/core/WaitToDoSomething.h"
#include "game/games/penguin/PFMgr.h"
#include "game/games/penguin/PFPlayAudio.h"
#include "game/games/penguin/PFShapeCtrl.h"
#include "game/games/penguin/PFUI.h"

ENG_REGISTER(PFOnClickCtrl);

namespace {
// A name's position here is also its index into _shapePres, so both must keep the same order.
// KindIndex loops over exactly five entries and must change along with this table.
constexpr const char* kKinds[] = {"三角形", "圆形", "木桶", "装鱼桶", "长方形"};
constexpr float kArriveSeconds = 1;
constexpr float kDragSeconds = 0.1f;
constexpr float kSlideSeconds = 0.3f;
constexpr float kLineWidth = 0.06f;
} // namespace

void PFOnClickCtrl::Reflect(eng::TypeBuilder<PFOnClickCtrl>& b) {
    b.Field("IsComputer", &PFOnClickCtrl::IsComputer)
        .Field("_shapePres", &PFOnClickCtrl::_shapePres)
        .Field("_shape", &PFOnClickCtrl::_shape)
        .Field("_index", &PFOnClickCtrl::_index)
        .Field("_isOnClick", &PFOnClickCtrl::_isOnClick)
        .Field("_isShape", &PFOnClickCtrl::_isShape)
        .Field("_dottedLines", &PFOnClickCtrl::_dottedLines)
        .Field("_points", &PFOnClickCtrl::_points)
        .Field("_types", &PFOnClickCtrl::_types)
        .Field("_acidRainTime", &PFOnClickCtrl::_acidRainTime)
        .Field("_offset", &PFOnClickCtrl::_offset);
}

int PFOnClickCtrl::KindIndex(const std::string& kind) {
    for (int i = 0; i < 5; ++i)
        if (kind == kKinds[i]) return i;
    return -1;
}

eng::Vec2 PFOnClickCtrl::Clamp(eng::Vec2 p) { return {std::clamp(p.x, kMinX, kMaxX), std::clamp(p.y, kMinY, kMaxY)}; }

// The Back ease pulls away a little first and overshoots before it settles on x.
void PFOnClickCtrl::SlideButton(float x) { eng::Tweens::DOMoveX(GetTransform(), x, kSlideSeconds).SetEase(eng::Ease::InOutBack); }

// The first line that has a parent is enough, since the lines share one. With no such line the
// result is null and callers skip the show or hide.
static eng::Object* GuideParent(const std::vector<eng::Ref<eng::SpriteRenderer>>& lines) {
    for (const auto& l : lines)
        if (l && l->GetObject().Parent()) return l->GetObject().Parent();
    return nullptr;
}

void PFOnClickCtrl::CreateShape() {
    // Entries that name no kind are skipped (and logged): the level goes on with the next one, so a
    // mistyped list still ends in the sun rather than a level that never finishes.
    while (_index < static_cast<int>(_types.size()) && KindIndex(_types[static_cast<size_t>(_index)]) < 0) {
        eng::Log::Info("未知的形状: " + _types[static_cast<size_t>(_index)]);
        ++_index;
    }
    if (_index >= static_cast<int>(_types.size())) {
        eng::Log::Info("准备下雨");
        // The clock stops before the wait for the sun, so that delay does not cost the player
        // stars.
        MessageCenter::DispatchMessage(Msg::kPFOnStopTime, nullptr);
        WaitToDoSomething::Instance()->WaitForTimeToDo(_acidRainTime,
                                                       [] { MessageCenter::DispatchMessage(Msg::kOnCreateAcidRain, nullptr); });
        SlideButton(kHiddenX);
        return;
    }
    const int kind = KindIndex(_types[static_cast<size_t>(_index)]);
    const eng::Object* tpl =
        static_cast<size_t>(kind) < _shapePres.size() ? _shapePres[static_cast<size_t>(kind)].Get() : nullptr;
    if (!tpl) {
        eng::Log::Info("没有形状模板: " + _types[static_cast<size_t>(_index)]);
        // _index must grow before the call below: the recursion then looks at the next entry and
        // ends at the end of the list at the latest.
        ++_index;
        CreateShape();
        return;
    }
    eng::Object* shape = GetWorld().Instantiate(*tpl);
    shape->SetActive(true);
    _shape = eng::Ref<eng::Object>(shape);
    _points.clear();
    if (auto* ctrl = shape->GetComponent<PFShapeCtrl>()) {
        // The new shape's Start has not run yet, so its points are gathered here; otherwise GetPos
        // would return the unfilled references.
        ctrl->CollectPoints();
        _points = ctrl->GetPos();
    }
    eng::Ref<PFOnClickCtrl> self(this);
    eng::Ref<eng::Object> arriving(shape);
    eng::Tweens::DOMove(shape->GetTransform(), {kArriveX, kArriveY, 0}, kArriveSeconds).OnComplete([self, arriving] {
        // OnMouseDown does not wait for the arrival, so the shape can be dropped, or the button
        // destroyed, before this runs. Without the check, input would open for a shape that is no
        // longer current.
        if (!self || !arriving || self->_shape.Get() != arriving.Get()) return;
        if (auto* audio = arriving->GetComponent<PFPlayAudio>()) audio->SetNewTips();
        self->_isOnClick = true;
        if (eng::Object* guides = GuideParent(self->_dottedLines)) guides->SetActive(true);
        MessageCenter::DispatchMessage(Msg::kPFOnStartTime, nullptr);
    });
    ++_index;
}

void PFOnClickCtrl::OnSetType(const std::vector<std::string>& type, float time) {
    _types = type;
    _acidRainTime = time;
    CreateShape();
}

void PFOnClickCtrl::SetIsShape(bool isShape) {
    _isShape = isShape;
    // Only true moves the button. Clearing the flag leaves it where it is, and Computer brings it
    // back on the next mouse release.
    if (isShape) SlideButton(kHiddenX);
}

void PFOnClickCtrl::Update() {
    if (!_isOnClick) return;
    // The lines are refreshed before the UI check, so they keep following the shape while the
    // pointer is over a UI element.
    TipsDottedLines();
    if (CheckClickUIObj::CheckIsClickUIObj()) return;
    if (IsComputer) Computer();
    else Phone();
}

void PFOnClickCtrl::TipsDottedLines() {
    for (size_t i = 0; i < _dottedLines.size() && i < _points.size(); ++i) {
        if (!_dottedLines[i] || !_points[i]) continue;
        eng::Transform& point = _points[i]->GetTransform();
        const eng::Vec3 p = point.Position();
        const float a = point.RotationZ() * eng::kDeg2Rad;
        // This is the point's own downward direction in world space: at 0 degrees it is (0, -1),
        // at 90 degrees (1, 0).
        const eng::Vec2 down{std::sin(a), -std::cos(a)};
        _dottedLines[i]->GetTransform().SetPosition({p.x, p.y, _dottedLines[i]->GetTransform().Position().z});
        // The shape itself is a trigger and the points sit on its edge: its own hit is passed over.
        for (const auto& hit : eng::Physics2D::RaycastAll({p.x, p.y}, down)) {
            if (!hit.collider) continue;
            eng::Object& o = hit.collider->GetObject();
            if (_shape && (&o == _shape.Get() || o.Parent() == _shape.Get())) continue;
            if (o.Name() == "PFOnClickCtrl") break;
            if (hit.collider->isTrigger) continue;
            _dottedLines[i]->size = {kLineWidth, hit.distance};
            break;
        }
    }
}

eng::Vec2 PFOnClickCtrl::PointerWorld(eng::Vec2 screen) const {
    eng::Camera* cam = eng::Camera::Main();
    // Without a main camera the screen position is returned unconverted.
    if (!cam) return screen;
    const eng::Vec3 w = cam->ScreenToWorldPoint(screen);
    return {w.x, w.y};
}

void PFOnClickCtrl::Computer() {
    if (!_shape) return;
    auto& input = GetWorld().Sys<eng::InputSystem>();
    const eng::Vec2 pointer = PointerWorld(input.MousePosition());
    const eng::Vec3 pos = _shape->GetTransform().Position();
    if (input.GetMouseButtonDown(0)) {
        SlideButton(kHiddenX);
        // The offset keeps the shape from jumping to the pointer. With the shape at (0, 2) and a
        // press at (1, 3) it is (1, 1); moving the pointer to (12, 4) then asks for (11, 3), which
        // Clamp holds at (9, 3). The press need not hit the shape itself.
        _offset = pointer - eng::Vec2{pos.x, pos.y};
        m_grabbed = true;
    }
    // A hold that began over the UI or before the shape was ready has no grab, so it moves nothing
    // until the button is pressed again.
    if (!input.GetMouseButton(0)) m_grabbed = false;
    if (input.GetMouseButton(0) && m_grabbed) {
        const eng::Vec2 target = Clamp(pointer - _offset);
        eng::Tweens::DOMove(_shape->GetTransform(), {target.x, target.y, 0}, kDragSeconds);
    }
    // While the shape overlaps something, the button stays out of sight even after the release.
    if (input.GetMouseButtonUp(0) && !_isShape) SlideButton(kShownX);
    // A double tap drops on the desktop too (a touch screen on a desktop reports its fingers as touches).
    if (input.TouchCount() > 0 && input.GetTouch(0).phase == eng::TouchPhase::Began && input.GetTouch(0).tapCount == 2 &&
        !_isShape)
        Whereabouts();
}

void PFOnClickCtrl::Phone() {
    if (!_shape) return;
    auto& input = GetWorld().Sys<eng::InputSystem>();
    if (input.TouchCount() < 1) return;
    const eng::Touch& touch = input.GetTouch(0);
    const eng::Vec2 pointer = PointerWorld(touch.position);
    const eng::Vec3 pos = _shape->GetTransform().Position();
    if (touch.phase == eng::TouchPhase::Began) {
        _offset = pointer - eng::Vec2{pos.x, pos.y};
        m_grabbed = true;
    }
    if (touch.phase == eng::TouchPhase::Moved && m_grabbed) {
        const eng::Vec2 target = Clamp(pointer - _offset);
        // The finger moves the shape directly, where the mouse path uses a short tween.
        _shape->GetTransform().SetPosition({target.x, target.y, 0});
    }
    // The second tap drops the shape as soon as it touches down; a single tap just records the
    // grip.
    if (touch.phase == eng::TouchPhase::Began && touch.tapCount == 2 && !_isShape) Whereabouts();
}

void PFOnClickCtrl::OnMouseDown() {
    // An overlapping shape is not dropped by the button either (it is slid away then, but a press can
    // land during its slide).
    if (_shape && !_isShape) Whereabouts();
}

void PFOnClickCtrl::Whereabouts() {
    if (!_shape) return;
    AudioManager::Instance()->PlayEffect("点击", false);
    if (PFMgr::Instance && PFMgr::Instance->_ui) PFMgr::Instance->_ui->NextTips();
    // An arrival or drag tween still running would go on setting the position and work against the
    // fall, so it is ended before the body is released.
    eng::Tweens::KillAll(*_shape);
    if (auto* ctrl = _shape->GetComponent<PFShapeCtrl>()) {
        ctrl->Whereabouts();
        ctrl->SetEnabled(false);
    }
    // The dropped shape is no longer the current one: a second press before the next arrives (or after
    // the last) must not drop it again and count the bar down twice.
    _shape.Reset();
    m_grabbed = false;
    _isOnClick = false;
    _isShape = false;
    if (eng::Object* guides = GuideParent(_dottedLines)) guides->SetActive(false);
    // This must come last: CreateShape stores the new shape in _shape, and the resets above would
    // wipe it out.
    CreateShape();
}
