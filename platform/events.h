// SPDX-License-Identifier: MIT
#pragma once

#include <exception>
#include <functional>

// Runs an event handler. An exception escaping it ends the handler only: it
// goes to the exception handler below and never reaches Qt.
void DispatchEvent(const std::function<void()>& handler);

// Where DispatchEvent sends an exception; the application object sets it to its
// HandleException. With none set, the exception is dropped.
using TExceptionEvent = std::function<void(std::exception_ptr error)>;
void SetExceptionHandler(TExceptionEvent handler);
