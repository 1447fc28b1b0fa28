// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <vector>

// How the bytes of a file are turned into text.
enum class TEncoding { Windows1251, Utf8 };

// A file that starts with a UTF-8 byte-order mark, or that is valid UTF-8 and holds
// at least one multi-byte sequence, is UTF-8; every other file is Windows-1251.
// Russian Windows-1251 text is practically never valid UTF-8.
TEncoding DetectEncoding(QByteArrayView bytes);

// The character a Windows-1251 byte stands for; 0x98, which the code page leaves
// undefined, gives the invisible control character U+0098.
char16_t Windows1251Char(unsigned char byte);

// A list of text lines, zero-based, read from Windows-1251 or UTF-8 files. The raw
// bytes are kept in one piece and a line is decoded when it is asked for, so loading
// a large file costs a read, one pass to find its lines and four bytes per line, and
// deleting from the front costs nothing per remaining line.
class TStrings {
public:
    // Lines longer than this are read as their first MaxLineLength characters
    // (Unicode code points, whatever the encoding).
    static constexpr int64_t MaxLineLength = 4096;

    // Largest file LoadFromFile accepts, in bytes; a larger one raises
    // ECapacityError before anything is read. A load holds the file itself and
    // four bytes a line; the memo's view adds only what it shows. (What that comes
    // to is measured in the README, Large files.)
    static constexpr int64_t Capacity = int64_t(32) * 1024 * 1024;

    // Called after every change; the memo uses it to redraw.
    std::function<void()> OnChange;

    void Clear();
    // Replaces the list by the file's lines, as LoadFromBytes. Throws EFOpenError
    // when the file cannot be read and ECapacityError when it is larger than
    // Capacity; the list is then unchanged.
    void LoadFromFile(const QString& path);
    // Replaces the list by the lines of the text, in the encoding DetectEncoding
    // gives (a byte-order mark is not part of the first line): the text ends at its
    // first NUL; CR LF, lone CR and lone LF each end a line; a final line break
    // adds no empty line.
    void LoadFromBytes(QByteArray bytes);
    // The encoding of the text last loaded.
    TEncoding Encoding() const { return encoding_; }
    // The lines joined by line feeds, each line whole.
    QString Text() const;

    int64_t Count() const { return int64_t(starts_.size() - first_); }
    // The line's first MaxLineLength characters; empty for an index outside the list.
    QString operator[](int64_t index) const;
    // The line's first maxLength characters, the whole line when it is shorter;
    // empty for an index outside the list.
    QString Line(int64_t index, int64_t maxLength) const;
    // Removes one line; an index outside the list changes nothing.
    void Delete(int64_t index);
    // Removes the first count lines (all of them when count exceeds Count()).
    void DeleteFirst(int64_t count);
    // Removes the line at index and every line after it.
    void Truncate(int64_t index);
    // Index of the first line equal to text, letter case ignored; -1 when none.
    int64_t IndexOf(const QString& text) const;
    // The line's bytes as they stand in the file, whole; empty outside the list.
    QByteArrayView LineBytes(int64_t index) const;
    // The bytes that end the line in the file: "\r\n", "\r", "\n", or none for a
    // last line without a break; empty outside the list.
    QByteArrayView LineBreak(int64_t index) const;

private:
    // Replaces the list by the lines of the bytes' first length bytes, which hold
    // this many line breaks.
    void Load(QByteArray bytes, size_t length, size_t breaks);
    // Length in bytes of the line starting at start, stopping early at limit.
    int64_t LineLength(uint32_t start, int64_t limit) const;
    QString Decode(uint32_t start, int64_t length) const;
    void Changed();

    QByteArray bytes_;
    TEncoding encoding_ = TEncoding::Windows1251;
    std::vector<uint32_t> starts_; // offset of each line in bytes_
    size_t first_ = 0;             // lines before first_ have been deleted
};
