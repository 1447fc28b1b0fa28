// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <cstdint>
#include <exception>

// Base of every error the platform layer raises. Handlers let these escape; the
// application object shows them in its error box and the program goes on.
class Exception : public std::exception {
public:
    explicit Exception(QString message);
    const QString& Message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// A text that is not an integer in the number-line grammar.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// An existing file that cannot be opened or read.
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

// A text larger than a memo can hold.
class ECapacityError : public Exception {
public:
    using Exception::Exception;
};

// Reads a 32-bit integer: leading spaces only, then a decimal number with an
// optional sign, or an unsigned hexadecimal number after "$", "x", "X", "0x" or
// "0X" of at most 8 significant digits taken as a bit pattern ("$FFFFFFFF" is -1).
// Nothing may follow the digits. Throws EConvertError otherwise.
int32_t StrToInt(const QString& text);

// True when a file (not a folder) exists at the path.
bool FileExists(const QString& path);
