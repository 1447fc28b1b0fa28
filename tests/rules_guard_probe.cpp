// SPDX-License-Identifier: MIT
// Built only by the test RulesGuard: a rule file that reaches for a widget.
#include "engine/resultwalk.h"

#include <QtWidgets/QWidget>
