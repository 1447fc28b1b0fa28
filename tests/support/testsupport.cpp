// SPDX-License-Identifier: MIT
#include "support/testsupport.h"

#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

// Gives tests a private data folder and turns text into the bytes written there. DataFolder
// changes the process's current directory, so relative paths such as data/exin.tst resolve inside
// it. Lines pass through JoinLines and Cp1251 on their way to Write.
DataFolder::DataFolder() : previous_(QDir::currentPath()) {
    QDir(dir_.path()).mkdir(QStringLiteral("data"));
    QDir::setCurrent(dir_.path());
}

// Leaves the folder first, since dir_ is destroyed after this body and then removes it from the
// disk.
DataFolder::~DataFolder() {
    QDir::setCurrent(previous_);
}

void DataFolder::Write(const QString& name, const QByteArray& bytes) const {
    QFile file(dir_.path() + QStringLiteral("/data/") + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void DataFolder::WriteLines(const QString& name, const QStringList& lines) const {
    Write(name, JoinLines(lines));
}

// By the program's own table: Qt without ICU, as usually on Windows, has no
// windows-1251 codec. A character the code page lacks becomes "?".
QByteArray Cp1251(const QString& text) {
    // Inverts the byte-to-character table once, on the first call; later calls only look
    // characters up.
    static const QHash<char16_t, char> bytes = [] {
        QHash<char16_t, char> table;
        for (int byte = 0; byte < 256; ++byte)
            table.insert(Windows1251Char(uchar(byte)), char(byte));
        return table;
    }();
    QByteArray encoded;
    encoded.reserve(text.size());
    for (QChar c : text)
        encoded += bytes.value(c.unicode(), '?');
    return encoded;
}

QStringList LinesOf(const TStrings& list) {
    QStringList lines;
    for (int64_t i = 0; i < list.Count(); ++i)
        lines << list[i];
    return lines;
}

QByteArray JoinLines(const QStringList& lines, const QByteArray& lineBreak) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += Cp1251(line) + lineBreak;
    return bytes;
}

void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

void PrintTo(const QStringList& lines, std::ostream* os) {
    *os << '{';
    // The comma test compares addresses, so equal strings in the list do not end it early.
    for (const QString& line : lines) {
        PrintTo(line, os);
        *os << (&line == &lines.back() ? "" : ", ");
    }
    *os << '}';
}
