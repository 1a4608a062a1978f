/*
 * Counts kFinishOneItem messages and acts at two thresholds. The fifth slides the line and, when
 * the slide completes, enables the coloured pieces that Awake disabled; the tenth reports the
 * finish and, 3 s later, asks for the end animation.
 */
#include "game/chores/rooms/LiangYiFuMgr.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/audio/AudioManager.h"
#include "game/chores/framework/Finger_Tips.h"
#include "game/core/WaitToDoSomething.h"

ENG_REGISTER(LiangYiFuMgr);

namespace {
constexpr eng::Vec2 kFirstHintEnd{-6, 1.2f};
} // namespace

void LiangYiFuMgr::Reflect(eng::TypeBuilder<LiangYiFuMgr>& b) {
    b.Field("_colorfulClothe", &LiangYiFuMgr::_colorfulClothe)
        .Field("_moveObj", &LiangYiFuMgr::_moveObj)
        .Field("_colorfulMove", &LiangYiFuMgr::_colorfulMove)
        .Field("_count", &LiangYiFuMgr::_count)
        .Field("_isMove", &LiangYiFuMgr::_isMove);
}

void LiangYiFuMgr::Awake() {
    // The count and the piece list are reflected fields, so values set on them before Awake are
    // dropped here.
    _count = 0;
    m_onHung = MessageCenter::AddMsgListener(Msg::kFinishOneItem, {this, &LiangYiFuMgr::OnHung});
    _colorfulMove.clear();
    if (eng::Object* parent = _colorfulClothe.Get())
        for (MoveItemClothes* c : parent->GetComponentsInChildren<MoveItemClothes>(true)) {
            _colorfulMove.emplace_back(c);
            c->SetEnabled(false); // not to be dragged before the line has come along
        }
}

void LiangYiFuMgr::Start() { Finger_Tips::Instance()->ShowFinger(kFirstHintEnd, 1.5f, true); }

void LiangYiFuMgr::OnDestroy() { m_slide = {}; }

void LiangYiFuMgr::OnHung(const MessageEntity*) {
    ++_count;
    // `_isMove` lets the slide start once, though the count stays at or above 5 for pieces six to
    // ten.
    if (_count >= kSlideAt && !_isMove) {
        _isMove = true;
        eng::Log::Info("绳子移动音效");
        AudioManager::Instance()->PlayEffect("移动", false);
        if (eng::Object* line = _moveObj.Get()) {
            eng::Ref<LiangYiFuMgr> self(this);
            m_slide = eng::Tweens::DOMove(line->GetTransform(), kLineSlidTo, kSlideSeconds).OnComplete([self] {
                if (!self) return;
                // The unlocking hangs on the slide's completion, so it needs `_moveObj` to be set.
                for (auto& c : self->_colorfulMove)
                    if (c) c->SetEnabled(true);
            });
        }
    }
    if (_count >= kEndAt) {
        MessageCenter::DispatchMessage(Msg::kFinishLevel, nullptr);
        // The callback captures nothing, so it does not depend on this manager still existing.
        WaitToDoSomething::Instance()->WaitForTimeToDo(
            kEndDelay, [] { MessageCenter::DispatchMessage(Msg::kPlayGameEndAnim, MessageEntity(std::string(kLevelKey))); });
    }
}
