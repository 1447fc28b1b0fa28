// SPDX-License-Identifier: MIT
#include "platform/sysutils.h"

#include <QFileInfo>

// Relies on message_ being declared before utf8_: members are set in that order, and the UTF-8
// copy is made from message_. The copy is kept because what() returns a pointer into it.
Exception::Exception(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

namespace {

int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Length of the hexadecimal prefix at the start of text, 0 when there is none.
qsizetype HexPrefixLength(QStringView text) {
    if (text.startsWith(u'$') || text.startsWith(u'x') || text.startsWith(u'X'))
        return 1;
    if (text.startsWith(u"0x") || text.startsWith(u"0X"))
        return 2;
    return 0;
}

bool ParseHex(QStringView digits, int32_t& value) {
    // A prefix with nothing after it, such as "$", is not a number.
    if (digits.isEmpty())
        return false;
    uint32_t pattern = 0;
    int significant = 0;
    for (QChar c : digits) {
        const int digit = HexDigit(c);
        if (digit < 0)
            return false;
        // Leading zeros do not count towards the eight digits: "$000000001" has nine digits but
        // only one significant, and gives 1.
        if (significant > 0 || digit != 0)
            ++significant;
        if (significant > 8)
            return false;
        pattern = (pattern << 4) | uint32_t(digit);
    }
    // The top bit becomes the sign, so "$80000000" gives -2147483648.
    value = int32_t(pattern);
    return true;
}

bool ParseDecimal(QStringView text, int32_t& value) {
    bool negative = false;
    if (text.startsWith(u'+') || text.startsWith(u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty())
        return false;
    // The negative range reaches one further: "-2147483648" is accepted, "2147483648" is not.
    const int64_t limit = negative ? int64_t(INT32_MAX) + 1 : int64_t(INT32_MAX);
    int64_t magnitude = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < '0' || u > '9')
            return false;
        magnitude = magnitude * 10 + (u - '0');
        // Checked after each digit, so magnitude never grows far enough to overflow 64 bits,
        // however long the text.
        if (magnitude > limit)
            return false;
    }
    value = int32_t(negative ? -magnitude : magnitude);
    return true;
}

bool TryStrToInt(QStringView text, int32_t& value) {
    qsizetype start = 0;
    while (start < text.size() && text[start] == u' ')
        ++start;
    const QStringView number = text.mid(start);
    // The prefix is looked for before any sign, so "-$10" goes to ParseDecimal and fails there at
    // the "$".
    const qsizetype prefix = HexPrefixLength(number);
    if (prefix > 0)
        return ParseHex(number.mid(prefix), value);
    return ParseDecimal(number, value);
}

} // namespace

int32_t StrToInt(const QString& text) {
    int32_t value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

bool FileExists(const QString& path) {
    const QFileInfo info(path);
    // QFileInfo follows symbolic links, so a link to a folder or to nothing gives false.
    return info.exists() && !info.isDir();
}
