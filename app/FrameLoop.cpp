/*
 * Runs frames until one says stop, pausing between, then finishes.
 */
#include "app/FrameLoop.h"

int RunFrameLoop(std::function<bool()> frame, std::function<void()> pace, std::function<int()> finish) {
    while (frame()) pace();
    return finish();
}
