#pragma once
// The C++20 coroutine library under one set of names. The browser toolchain's standard library (libc++
// 13) still has it only as <experimental/coroutine>, which its compiler then expects; everywhere else it
// is <coroutine>. Engine code names eng::CoroutineHandle and friends, never std:: ones directly.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include <experimental/coroutine>
namespace eng {
template <class Promise = void>
using CoroutineHandle = std::experimental::coroutine_handle<Promise>;
using SuspendAlways = std::experimental::suspend_always;
using SuspendNever = std::experimental::suspend_never;
} // namespace eng
#else
#include <coroutine>
namespace eng {
template <class Promise = void>
using CoroutineHandle = std::coroutine_handle<Promise>;
using SuspendAlways = std::suspend_always;
using SuspendNever = std::suspend_never;
} // namespace eng
#endif
