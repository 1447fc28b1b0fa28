// SPDX-License-Identifier: MIT
#pragma once

#include "platform/dialogs.h"
#include "platform/tstrings.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <ostream>
#include <vector>

// Records every message and error box instead of showing it, for as long as it lives.
class BoxRecorder {
public:
    BoxRecorder();
    ~BoxRecorder();
    const std::vector<BoxRequest>& Boxes() const { return boxes_; }
    // Text of the only box shown; fails the test when there was not exactly one.
    QString OnlyText() const;

private:
    std::vector<BoxRequest> boxes_;
    BoxPresenter previous_;
};

// A fresh temporary folder with an empty data/ inside, made the current
// directory for as long as it lives.
class DataFolder {
public:
    DataFolder();
    ~DataFolder();
    QString Path() const { return dir_.path(); }
    // Writes data/<name> with exactly these bytes.
    void Write(const QString& name, const QByteArray& bytes) const;
    // Writes data/<name>: the lines in Windows-1251, each ended by CR LF.
    void WriteLines(const QString& name, const QStringList& lines) const;

private:
    QTemporaryDir dir_;
    QString previous_;
};

// Readable failure messages for Qt strings.
void PrintTo(const QString& text, std::ostream* os);
void PrintTo(const QStringList& lines, std::ostream* os);

QByteArray Cp1251(const QString& text);
// The list's lines as the engine reads them.
QStringList LinesOf(const TStrings& list);

// Lines joined by the given break, with a break after the last one.
QByteArray JoinLines(const QStringList& lines, const QByteArray& lineBreak = "\r\n");
