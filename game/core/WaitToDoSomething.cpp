#include "game/core/WaitToDoSomething.h"

#include <charconv>

#include "engine/core/Log.h"

ENG_REGISTER(WaitToDoSomething);

namespace {
std::string Shortest(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}
} // namespace

void WaitToDoSomething::WaitForTimeToDo(float time, std::function<void()> del) { StartSequence(Delay(time, std::move(del))); }

eng::Sequence WaitToDoSomething::Delay(float time, std::function<void()> del) {
    eng::Log::Info("等待" + Shortest(time) + "秒");
    co_await eng::Wait{time};
    if (del) del();
}
