#pragma once
#include <functional>

/// Drives the runner's frames. `frame` runs one frame and says whether to go on; `pace` runs between
/// frames of a window (it keeps a loop without vsync from spinning a core); `finish` runs once after
/// the last frame and gives the exit code.
///
/// On the desktop this is a plain loop: RunFrameLoop returns finish's code. In the browser the page's
/// animation frames drive `frame` (one per display frame, no pacing needed): RunFrameLoop returns 0 at
/// once, whatever `frame` and `finish` hold must outlive main, and finish's code goes to the page
/// (Module.lhRunEnded) when the run ends.
int RunFrameLoop(std::function<bool()> frame, std::function<void()> pace, std::function<int()> finish);
