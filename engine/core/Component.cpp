/*
 * Implements the component base mostly by forwarding to the world, which holds the sequences and
 * the scheduled calls by name. Nearly everything here reaches the world through m_object, so a
 * component must be attached to an object before these methods are used.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace eng {

Component::~Component() { Invalidate(); }

Transform& Component::GetTransform() const { return m_object->GetTransform(); }
World& Component::GetWorld() const { return m_object->GetWorld(); }

void Component::SetEnabled(bool enabled) {
    // Setting the same value again stops here; m_enabled is not written in this method, the world
    // is handed the change.
    if (m_enabled == enabled) return;
    GetWorld().SetComponentEnabled(WorldAccess{}, *this, enabled);
}

bool Component::IsActiveAndEnabled() const { return m_enabled && m_object && m_object->ActiveInHierarchy(); }

SequenceHandle Component::StartSequence(Sequence sequence) {
    if (!m_object->ActiveInHierarchy()) {
        Log::Warning("sequence not started: " + m_object->Name() + " is inactive");
        // The empty handle tells the caller that nothing was started.
        return {};
    }
    return GetWorld().Sequences().Start(this, std::move(sequence));
}

void Component::StopSequence(const SequenceHandle& handle) { GetWorld().Sequences().Stop(handle); }
void Component::StopAllSequences() { GetWorld().Sequences().StopAll(this); }

void Component::Invoke(std::string operation, float delaySeconds) {
    GetWorld().ScheduleInvoke(WorldAccess{}, *this, std::move(operation), delaySeconds, 0);
}
void Component::InvokeRepeating(std::string operation, float delaySeconds, float rateSeconds) {
    // Invoke passes a rate of 0 for a single call, so a zero or negative rate is raised to 0.0001
    // seconds to stay a repeat.
    GetWorld().ScheduleInvoke(WorldAccess{}, *this, std::move(operation), delaySeconds, rateSeconds > 0 ? rateSeconds : 1e-4f);
}
void Component::CancelInvoke() { GetWorld().CancelInvokes(WorldAccess{}, *this, {}, true); }
void Component::CancelInvoke(std::string_view operation) { GetWorld().CancelInvokes(WorldAccess{}, *this, operation, false); }
bool Component::IsInvoking(std::string_view operation) const { return GetWorld().IsInvoking(WorldAccess{}, *this, operation); }

bool Component::CallOperation(std::string_view operation, const Value& argument) {
    const OperationEntry* op = Type().FindOperation(operation);
    if (!op) {
        Log::Warning(std::string(Type().name) + " has no operation " + std::string(operation));
        return false;
    }
    op->call(*this, argument);
    return true;
}

} // namespace eng
