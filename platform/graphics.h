// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>

class QWidget;

// Fixed colours by their usual names.
inline const QColor clBlack{0, 0, 0};
inline const QColor clBlue{0, 0, 255};
inline const QColor clGray{128, 128, 128};
inline const QColor clGreen{0, 128, 0};
inline const QColor clLime{0, 255, 0};
inline const QColor clSilver{192, 192, 192};
inline const QColor clYellow{255, 255, 0};

// The system's current colours, from the application palette.
QColor clBtnFace();
QColor clMenu();
QColor clWindowText();

enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = int;

// Installed sans-serif faces with Cyrillic, the closest in metrics first.
QStringList SansSerifFamilies();

// The window's classic sans-serif face at a character height in pixels. The
// classic bitmap face does not exist here, so metric-compatible sans-serif faces
// with Cyrillic stand in for it.
QFont SansSerifFont(int pixelHeight, TFontStyles styles = 0);

// Sets exactly these styles on the widget's font, clearing the others.
void SetFontStyle(QWidget& widget, TFontStyles styles);
TFontStyles FontStyle(const QWidget& widget);

// Sets the colour the widget draws its text with.
void SetFontColor(QWidget& widget, const QColor& color);
QColor FontColor(const QWidget& widget);
