// SPDX-License-Identifier: MIT
#include "platform/graphics.h"

#include <QApplication>
#include <QMenu>
#include <QPalette>
#include <QWidget>

// Reads colours from the application palette on each call, so a palette change shows at the next
// one, and translates between a TFontStyles bit mask and QFont's separate flags. A widget's font
// or palette is changed by editing a copy and setting it back.
QColor clBtnFace() {
    return QApplication::palette().color(QPalette::Button);
}
QColor clMenu() {
    // Falls back to the application's general palette when none is set for QMenu.
    return QApplication::palette("QMenu").color(QPalette::Window);
}
QColor clWindowText() {
    return QApplication::palette().color(QPalette::WindowText);
}

QStringList SansSerifFamilies() {
    // Arial, which Windows has, is Liberation Sans's metric twin.
    return {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Arial"),
            QStringLiteral("DejaVu Sans"), QStringLiteral("sans-serif")};
}

QFont SansSerifFont(int pixelHeight, TFontStyles styles) {
    QFont font;
    font.setFamilies(SansSerifFamilies());
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    // With styles 5 (fsBold | fsUnderline), 5 & 4 gives 4, which converts to true, while 5 & 2
    // gives 0 and turns italic off.
    font.setBold(styles & fsBold);
    font.setItalic(styles & fsItalic);
    font.setUnderline(styles & fsUnderline);
    font.setStrikeOut(styles & fsStrikeOut);
    return font;
}

void SetFontStyle(QWidget& widget, TFontStyles styles) {
    // Starting from the widget's own font keeps its family and size.
    QFont font = widget.font();
    font.setBold(styles & fsBold);
    font.setItalic(styles & fsItalic);
    font.setUnderline(styles & fsUnderline);
    font.setStrikeOut(styles & fsStrikeOut);
    widget.setFont(font);
}

TFontStyles FontStyle(const QWidget& widget) {
    const QFont& font = widget.font();
    return (font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0) |
           (font.underline() ? fsUnderline : 0) | (font.strikeOut() ? fsStrikeOut : 0);
}

// Gives both text roles the same colour, so FontColor needs to read only WindowText.
void SetFontColor(QWidget& widget, const QColor& color) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget.setPalette(palette);
}

QColor FontColor(const QWidget& widget) {
    return widget.palette().color(QPalette::WindowText);
}
