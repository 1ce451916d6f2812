#pragma once
// The coroutine library under one name. Standard libraries that predate C++20's <coroutine> (the web
// build's) carry it as <experimental/coroutine>; the engine names its types as engine::coroutine_handle
// and so on, whichever header provides them.
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine
#else
#include <experimental/coroutine>
namespace engine {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine
#endif
