/*
 * Runs three sub-chores from one room view, with the camera easing between the whole room and a
 * close-up. Click handlers set a camera target and swap objects; Update eases towards that target.
 * The seventh kPickedRubbish or a kBackToLivingRoom message leads to BackToRoom, which counts a
 * finish and, after a delay, restores the view and the remaining buttons. `_btnList` holds the
 * rubbish and window buttons whose chores have not been opened yet, while `_isXiChen` governs the
 * vacuum button.
 */
#include "game/chores/rooms/KeTingEnter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/io/KeyValueStore.h"
#include "game/audio/AudioManager.h"
#include "game/chores/framework/TipsManager.h"
#include "game/core/MessageCenter.h"
#include "game/core/WaitToDoSomething.h"

ENG_REGISTER(KeTingEnter);

namespace {
// This pair frames both the rubbish and the vacuuming.
constexpr float kZoomRubbishSize = 4.5f, kZoomRubbishY = -0.6f;
constexpr float kZoomWindowSize = 2.8f, kZoomWindowY = 1.5f;
constexpr float kCameraZ = -10;
constexpr float kArrowHeight = 1;
// Shorter than kReturnDelay, so the rubbish goes 3 s before the camera starts back.
constexpr float kDestroyRubbishDelay = 1;
} // namespace

void KeTingEnter::Reflect(eng::TypeBuilder<KeTingEnter>& b) {
    b.Field("_btnLaJi", &KeTingEnter::_btnLaJi)
        .Field("_btnXiChen", &KeTingEnter::_btnXiChen)
        .Field("_btnChuangHu", &KeTingEnter::_btnChuangHu)
        .Field("_camera", &KeTingEnter::_camera)
        .Field("_imgChange", &KeTingEnter::_imgChange)
        .Field("_spriteCH", &KeTingEnter::_spriteCH)
        .Field("_ChuangHuObj", &KeTingEnter::_ChuangHuObj)
        .Field("_spriteChenAi", &KeTingEnter::_spriteChenAi)
        .Field("_ChenAiObj", &KeTingEnter::_ChenAiObj)
        .Field("_LaJiObj", &KeTingEnter::_LaJiObj)
        .Field("_speed", &KeTingEnter::_speed);
}

void KeTingEnter::Awake() {
    m_onBack = MessageCenter::AddMsgListener(Msg::kBackToLivingRoom, {this, &KeTingEnter::OnBackKeTing});
    m_onPick = MessageCenter::AddMsgListener(Msg::kPickedRubbish, {this, &KeTingEnter::OnPickLaJi});
    if (eng::Object* parent = GetWorld().Find(kRubbishParent)) {
        for (MoveItemLaJi* item : parent->GetComponentsInChildren<MoveItemLaJi>()) {
            // The pieces stay disabled until OnClickLaJi enables them.
            item->SetEnabled(false);
            _laJiArr.emplace_back(item);
        }
    } else {
        eng::Log::Info(std::string("找不到") + kRubbishParent);
    }
}

void KeTingEnter::Start() {
    // The vacuum button is left out because BackToRoom shows it under a condition of its own.
    _btnList.clear();
    if (_btnLaJi) _btnList.emplace_back(&_btnLaJi->GetObject());
    if (_btnChuangHu) _btnList.emplace_back(&_btnChuangHu->GetObject());
    if (_btnLaJi) _btnLaJi->onClick.AddListener(*this, [this] { OnClickLaJi(); });
    if (_btnXiChen) _btnXiChen->onClick.AddListener(*this, [this] { OnClickXiChen(); });
    if (_btnChuangHu) _btnChuangHu->onClick.AddListener(*this, [this] { OnClickChuangHu(); });
    if (_camera) {
        // The scene's own framing is kept as the view BackToRoom returns to.
        _cameraSize = _camera->orthographicSize;
        _cameraY = _originY = _camera->GetTransform().Position().y;
    }
    _targetSize = _cameraSize;
    _targetY = _originY;

    // Only the pictures change: `_score` starts at 0 again and the buttons still open their
    // chores.
    if (eng::KeyValueStore::Main().GetInt(kFinishKey, 0) == 1 && _imgChange) {
        const auto done = _imgChange->GetSprite();
        for (const auto& btn : {_btnLaJi, _btnXiChen, _btnChuangHu}) {
            if (!btn) continue;
            if (auto* img = btn->GetObject().GetComponent<eng::Image>()) {
                img->SetSprite(done);
                img->SetNativeSize();
            }
        }
        eng::Log::Info("客厅已完成过: 按钮换成 " + _imgChange->sprite);
    }
}

void KeTingEnter::Update() {
    if (!_isMove || !_camera) return;
    const float size = _camera->orthographicSize;
    // `_isMove` is never cleared, so this test is what ends the movement, once both gaps are
    // within 0.01.
    if (std::fabs(_targetSize - size) > 0.01f || std::fabs(_targetY - _cameraY) > 0.01f) {
        // Clamped as an easing factor: a long frame lands on the target instead of overshooting it.
        const float t = std::min(GetWorld().DeltaTime() * _speed, 1.0f);
        // At speed 3 and a 0.02 s frame t is 0.06, so a zoom from 5.4 to 4.5 first moves to 5.346.
        _camera->orthographicSize = eng::Lerp(size, _targetSize, t);
        _cameraY = eng::Lerp(_cameraY, _targetY, t);
        _camera->GetTransform().SetPosition({0, _cameraY, kCameraZ});
    }
}

void KeTingEnter::MoveCamera(float size, float y) {
    _targetSize = size;
    _targetY = y;
    _isMove = true;
}

void KeTingEnter::SetButtonShown(const eng::Ref<eng::Button>& btn, bool shown) {
    if (btn) btn->GetObject().SetActive(shown);
}

void KeTingEnter::RemoveFromList(const eng::Ref<eng::Button>& btn) {
    if (!btn) return;
    eng::Object* o = &btn->GetObject();
    std::erase_if(_btnList, [o](const eng::Ref<eng::Object>& r) { return r.Get() == o; });
}

void KeTingEnter::OnClickLaJi() {
    eng::Log::Info("点击感叹号声音");
    AudioManager::Instance()->PlayEffect("按钮3", false);
    MoveCamera(kZoomRubbishSize, kZoomRubbishY);
    for (const auto& item : _laJiArr)
        if (item) item->SetEnabled(true);
    // Hiding comes before RemoveFromList: removed first, the rubbish button would be skipped here
    // and stay on screen.
    for (const auto& o : _btnList)
        if (o) o->SetActive(false);
    RemoveFromList(_btnLaJi);
    for (const auto& item : _laJiArr)
        if (item) TipsManager::Instance()->Show(item->GetTransform(), kArrowHeight);
}

void KeTingEnter::OnClickXiChen() {
    eng::Log::Info("点击感叹号声音");
    AudioManager::Instance()->PlayEffect("按钮3", false);
    MoveCamera(kZoomRubbishSize, kZoomRubbishY);
    if (_spriteChenAi) _spriteChenAi->SetActive(false);
    if (_ChenAiObj) _ChenAiObj->SetActive(true);
    // Keeps BackToRoom from showing the vacuum button again.
    _isXiChen = true;
    // The window button is only hidden, not taken off the list, so BackToRoom shows it again if
    // its chore is still to be opened.
    SetButtonShown(_btnChuangHu, false);
    SetButtonShown(_btnXiChen, false);
}

void KeTingEnter::OnClickChuangHu() {
    eng::Log::Info("点击感叹号声音");
    AudioManager::Instance()->PlayEffect("按钮3", false);
    MoveCamera(kZoomWindowSize, kZoomWindowY);
    if (_spriteCH) _spriteCH->SetActive(false);
    if (_ChuangHuObj) _ChuangHuObj->SetActive(true);
    for (const auto& o : _btnList)
        if (o) o->SetActive(false);
    RemoveFromList(_btnChuangHu);
    SetButtonShown(_btnXiChen, false);
}

void KeTingEnter::OnPickLaJi(const MessageEntity*) {
    ++_count;
    // An exact match, so a count past 7 does not finish the chore again.
    if (_count != kRubbishCount) return;
    MessageCenter::DispatchMessage(Msg::kFinishLevel, MessageEntity(std::nullopt, 1));
    if (_LaJiObj) GetWorld().Destroy(*_LaJiObj, kDestroyRubbishDelay);
    BackToRoom();
}

void KeTingEnter::OnBackKeTing(const MessageEntity*) { BackToRoom(); }

void KeTingEnter::BackToRoom() {
    ++_score;
    eng::Ref<KeTingEnter> self(this);
    WaitToDoSomething::Instance()->WaitForTimeToDo(kReturnDelay, [self] {
        // The component may be gone by the time the delay ends.
        if (!self) return;
        self->MoveCamera(self->_cameraSize, self->_originY);
        // Must run before the vacuum test below, which reads whether the rubbish button is active
        // again. With the window done first, the rubbish button returns and the vacuum button
        // stays hidden; with the rubbish done, its button stays off and the vacuum button appears.
        for (const auto& o : self->_btnList)
            if (o) o->SetActive(true);
        // The vacuum button waits for the rubbish: it shows once the rubbish button has gone for good.
        if (!self->_isXiChen && self->_btnLaJi && self->_btnXiChen)
            self->_btnXiChen->GetObject().SetActive(!self->_btnLaJi->GetObject().ActiveSelf());
        if (self->_score >= 3) {
            MessageCenter::DispatchMessage(Msg::kPlayGameEndAnim, MessageEntity(std::string("清洁客厅")));
            eng::KeyValueStore::Main().SetInt(kFinishKey, 1);
        }
    });
}
