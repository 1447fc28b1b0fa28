// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QWidget;

// How the controls present themselves to assistive technology (screen readers,
// through the desktop's accessibility bus): a label that takes clicks is a push
// button with a press action, other labels are static text, the memo is read-only
// text, and a control on a covered layer is invisible, as it is to the eye.

// Registers the descriptions with Qt; the application object calls it once.
void InstallAccessibility();

// Whether assistive technology (a screen reader) is listening. Tests on a platform
// with no accessibility bridge (offscreen) may declare it listening.
bool AssistiveTechnologyActive();
void AssumeAssistiveTechnology(bool listening);

// Tells assistive technology that front now covers previous (either may be null).
void AnnounceFrontControl(QWidget* previous, QWidget* front);

// The caption as read aloud: "&" markers dropped, "&&" read as one "&".
QString WithoutAccelerators(const QString& caption);
