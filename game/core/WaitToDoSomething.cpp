/*
 * Runs an action once after a delay, using a coroutine.
 */
#include "game/core/WaitToDoSomething.h"

#include "engine/core/FloatText.h"
#include "engine/core/Log.h"

ENG_REGISTER(WaitToDoSomething);

void WaitToDoSomething::WaitForTimeToDo(float time, std::function<void()> del) { StartSequence(Delay(time, std::move(del))); }

// del is taken by value because the coroutine still needs it after the caller has returned.
eng::Sequence WaitToDoSomething::Delay(float time, std::function<void()> del) {
    eng::Log::Info("等待" + eng::ShortestText(time) + "秒");
    co_await eng::Wait{time};
    if (del) del();
}
