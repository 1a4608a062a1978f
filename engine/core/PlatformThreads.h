#pragma once

namespace eng {

/// Whether the platform can start background threads. The browser build has none (threads there need
/// shared memory, which a page only gets with cross-origin isolation): work meant for a helper thread
/// is done on the calling thread instead.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kPlatformThreads = false;
#else
inline constexpr bool kPlatformThreads = true;
#endif

} // namespace eng
