// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

// Controls stacked over one another in one area, such as a form's client area:
// of those shown, the one created or raised last is the one the user sees.

// The shown child of area that lies above every other shown one; null when none is.
QWidget* FrontLayer(const QWidget* area);

// Whether control lies on a child of area that another one covers.
bool IsCoveredIn(const QWidget* area, const QWidget* control);
