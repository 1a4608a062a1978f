/*
 * Counts tag-matched spots down to one delayed message, with hooks for the tools around each
 * count.
 */
#include "game/chores/rooms/DirtSpotCounter.h"

#include "engine/physics/Collider2D.h"
#include "game/core/MessageCenter.h"
#include "game/core/WaitToDoSomething.h"

ENG_REGISTER(DirtSpotCounter);

void DirtSpotCounter::Reflect(eng::TypeBuilder<DirtSpotCounter>& b) { b.Field("ColCount", &DirtSpotCounter::ColCount); }

bool DirtSpotCounter::IsSpot(const eng::Object& o) { return o.Tag().find(kSpotTag) != std::string::npos; }

void DirtSpotCounter::OnTriggerEnter2D(eng::Collider2D& other) {
    eng::Object& spot = other.GetObject();
    if (!IsSpot(spot) || !spot.ActiveSelf()) return;
    OnSpot();
    spot.SetActive(false);
    --ColCount;
    // The hook sees the lowered count, and still runs for spots beyond zero.
    AfterCount();
    if (ColCount > 0 || m_finished) return;
    m_finished = true;
    // The message is copied into the callback, so sending it does not need this counter to be
    // alive.
    WaitToDoSomething::Instance()->WaitForTimeToDo(
        m_doneDelay, [message = m_doneMessage] { MessageCenter::DispatchMessage(message, nullptr); });
}
