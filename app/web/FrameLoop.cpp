#include "app/FrameLoop.h"

#include <memory>

#include <emscripten.h>

namespace {

struct Loop {
    std::function<bool()> frame;
    std::function<int()> finish;
};

void Tick(void* arg) {
    auto* loop = static_cast<Loop*>(arg);
    const bool more = loop->frame();
    // When the first frames were done, for the page's start-up figures.
    EM_ASM({
        if (Module.lhFrameTimes && Module.lhFrameTimes.length < 4) Module.lhFrameTimes.push(performance.now());
    });
    if (more) return;
    emscripten_cancel_main_loop();
    const int code = loop->finish();
    EM_ASM(
        {
            if (Module.lhRunEnded) Module.lhRunEnded($0);
        },
        code);
}

} // namespace

int RunFrameLoop(std::function<bool()> frame, std::function<void()>, std::function<int()> finish) {
    // Kept for the page's lifetime: the loop outlives main.
    static std::unique_ptr<Loop> loop;
    loop = std::make_unique<Loop>(Loop{std::move(frame), std::move(finish)});
    // 0 frames per second: the browser's animation frames. Not an endless loop: main returns now.
    emscripten_set_main_loop_arg(Tick, loop.get(), 0, 0);
    return 0;
}
