#pragma once
#include <functional>

#include "engine/core/TypeRegistry.h"
#include "game/core/Singleton.h"

/// Runs actions after a delay of scaled game time. It belongs to the scene it was made in, so pending
/// calls are dropped at a scene change; stopping all its sequences cancels every pending call.
class WaitToDoSomething : public Singleton<WaitToDoSomething> {
    ENG_COMPONENT(WaitToDoSomething)
    /// Runs del once after time seconds of scaled game time (never inside this call; 0 means a later
    /// frame). An empty action is skipped.
    void WaitForTimeToDo(float time, std::function<void()> del);

private:
    eng::Sequence Delay(float time, std::function<void()> del);
};
