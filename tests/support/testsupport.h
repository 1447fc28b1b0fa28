// SPDX-License-Identifier: MIT
#pragma once

// Test helpers that need QtCore alone, for the rules' tests and the window's.

#include "platform/tstrings.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <ostream>
#include <vector>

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
