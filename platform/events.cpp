// SPDX-License-Identifier: MIT
#include "platform/events.h"

#include <utility>

namespace {

// Routes what event handlers throw to one replaceable handler, kept in a function-local static
// that is built on first use.
TExceptionEvent& ExceptionHandler() {
    static TExceptionEvent handler;
    return handler;
}

} // namespace

void DispatchEvent(const std::function<void()>& handler) {
    // Calling an empty std::function would itself throw std::bad_function_call.
    if (!handler)
        return;
    try {
        handler();
    } catch (...) {
        if (ExceptionHandler())
            ExceptionHandler()(std::current_exception());
    }
}

void SetExceptionHandler(TExceptionEvent handler) {
    ExceptionHandler() = std::move(handler);
}
