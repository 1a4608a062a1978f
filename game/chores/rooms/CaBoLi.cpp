/*
 * Subscribes to the spray-done message in Awake and switches the referenced object on when it
 * arrives; an unset reference is skipped.
 */
#include "game/chores/rooms/CaBoLi.h"

#include "game/core/MessageCenter.h"

ENG_REGISTER(CaBoLi);

void CaBoLi::Reflect(eng::TypeBuilder<CaBoLi>& b) { b.Field("_xiangPiCa", &CaBoLi::_xiangPiCa); }

void CaBoLi::Awake() { m_onSprayDone = MessageCenter::AddMsgListener(Msg::kSprayDone, {this, &CaBoLi::OnSprayDone}); }

void CaBoLi::OnSprayDone(const MessageEntity*) {
    if (_xiangPiCa) _xiangPiCa->SetActive(true);
}
