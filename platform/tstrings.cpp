// SPDX-License-Identifier: MIT
#include "platform/tstrings.h"

#include "platform/sysutils.h"

#include <QFile>
#include <QFileInfo>
#include <QtAlgorithms>
#include <QtEndian>

#include <array>
#include <cstring>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <io.h>
#include <windows.h>
#endif

namespace {

static_assert(TStrings::Capacity < INT32_MAX, "line offsets are 32-bit");

// The upper half of Windows-1251; the lower half is ASCII. 0x98 is undefined and
// passes through as the control character U+0098, as other decoders have it.
constexpr char16_t kUpperHalf[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // 0xB8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, // 0xC0: А to Я
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, //
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, //
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, //
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, // 0xE0: а to я
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, //
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, //
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, //
};

constexpr std::array<char16_t, 256> kWindows1251 = [] {
    std::array<char16_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
        table[size_t(byte)] = byte < 0x80 ? char16_t(byte) : kUpperHalf[byte - 0x80];
    return table;
}();

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence at in[0] (not ASCII), 0 when it is not
// one: no overlong forms, no surrogates, nothing above U+10FFFF.
int SequenceLength(const unsigned char* in, const unsigned char* end) {
    const unsigned char lead = in[0];
    int length = 0;
    unsigned char low = 0x80, high = 0xBF; // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (end - in < length || in[1] < low || in[1] > high)
        return 0;
    for (int i = 2; i < length; ++i)
        if (!IsContinuation(in[i]))
            return 0;
    return length;
}

// Valid UTF-8 with at least one multi-byte sequence. Windows-1251 text fails at
// its first pair of Russian letters, so the usual file costs a few bytes' look.
bool IsMultiByteUtf8(QByteArrayView bytes) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = in + bytes.size();
    bool multiByte = false;
    while (in < end) {
        // A run of ASCII, eight bytes at a time.
        uint64_t word;
        while (end - in >= 8 && (std::memcpy(&word, in, 8), (word & 0x8080808080808080u) == 0))
            in += 8;
        while (in < end && *in < 0x80)
            ++in;
        // A run of two-byte sequences, as Russian letters take.
        while (end - in >= 2 && in[0] >= 0xC2 && in[0] <= 0xDF && IsContinuation(in[1])) {
            in += 2;
            multiByte = true;
        }
        if (in == end || *in < 0x80)
            continue;
        const int length = SequenceLength(in, end);
        if (length == 0)
            return false;
        multiByte = true;
        in += length;
    }
    return multiByte;
}

// The first maxLength code points of text.
QString CutToCodePoints(QString text, int64_t maxLength) {
    if (text.size() <= maxLength)
        return text;
    qsizetype at = 0;
    for (int64_t taken = 0; taken < maxLength && at < text.size(); ++taken)
        at += text[at].isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
    text.truncate(at);
    return text;
}

// Opens the path for reading only if it is a regular file: a FIFO or device of
// that name would block or never end. The check is made on what was opened, so a
// file swapped for a FIFO after any earlier look cannot block the window.
bool OpenRegularFile(QFile& file, const QString& path) {
#if defined(Q_OS_UNIX)
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
#elif defined(Q_OS_WIN)
    // Opening a pipe or device here does not block; its type is checked once open.
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        file.close();
        return false;
    }
    return true;
#else
    file.setFileName(path);
    return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) &&
           QFileInfo(path).isFile();
#endif
}

bool IsBreak(char c) {
    return c == '\r' || c == '\n';
}

// Counts the line breaks of a text given piece by piece, up to its first NUL, each
// piece while it is fresh in the cache.
class BreakCounter {
public:
    void Add(QByteArrayView piece) {
        if (ended_ || piece.isEmpty())
            return;
        const auto* in = reinterpret_cast<const unsigned char*>(piece.data());
        const void* nul = std::memchr(in, 0, size_t(piece.size()));
        const size_t size =
            nul ? size_t(static_cast<const unsigned char*>(nul) - in) : size_t(piece.size());
        ended_ = nul != nullptr;
        length_ += size;
        if (size == 0)
            return;
        // A CR LF split between two pieces is one break, counted at its CR.
        breaks_ += size_t(in[0] == '\r' || (in[0] == '\n' && !afterReturn_));
        // In runs of 255 bytes, each counted in one byte: a loop the compiler turns
        // into vector instructions.
        for (size_t i = 1; i < size;) {
            const size_t end = std::min(size, i + 255);
            uint8_t run = 0;
            for (; i < end; ++i)
                run += uint8_t((in[i] == '\r') | ((in[i] == '\n') & (in[i - 1] != '\r')));
            breaks_ += run;
        }
        afterReturn_ = in[size - 1] == '\r';
    }

    size_t Breaks() const { return breaks_; }
    // The bytes before the first NUL.
    size_t Length() const { return length_; }

private:
    size_t breaks_ = 0;
    size_t length_ = 0;
    bool ended_ = false;       // a NUL has ended the text
    bool afterReturn_ = false; // the text so far ends in a carriage return
};

// The file's bytes, in one array of its size read in place, a piece at a time so
// that counter sees each piece while it is still in the cache.
QByteArray ReadWhole(const QString& path, BreakCounter& counter) {
    const QString cannotOpen = QStringLiteral("Cannot open file %1").arg(path);
    QFile file;
    // Unbuffered: the file goes straight into the array, with no second copy.
    if (!OpenRegularFile(file, path))
        throw EFOpenError(cannotOpen);
    const QString tooLarge = QStringLiteral("Text exceeds memo capacity");
    const qint64 size = file.size();
    if (size > TStrings::Capacity)
        throw ECapacityError(tooLarge);
    constexpr qint64 piece = 256 * 1024;
    const auto readInto = [&](char* to, qint64 room) {
        const qint64 got = file.read(to, std::min(room, piece));
        if (got < 0 || file.error() != QFileDevice::NoError)
            throw EFOpenError(cannotOpen);
        counter.Add(QByteArrayView(to, got));
        return got;
    };
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    qsizetype filled = 0;
    for (qint64 got = 1; filled < bytes.size() && got > 0; filled += qsizetype(got))
        got = readInto(bytes.data() + filled, bytes.size() - filled);
    bytes.truncate(filled); // the file shrank meanwhile: what it still holds
    if (filled < size)
        return bytes;
    // A file that grows meanwhile (or reports no size, as under /proc) is read on,
    // to one byte past the capacity at most.
    char more[4096];
    for (;;) {
        const qint64 got =
            readInto(more, std::min<qint64>(sizeof more, TStrings::Capacity + 1 - bytes.size()));
        if (got == 0)
            return bytes;
        bytes.append(more, qsizetype(got));
        if (bytes.size() > TStrings::Capacity)
            throw ECapacityError(tooLarge);
    }
}

constexpr uint64_t kLowSeven = 0x7F7F7F7F7F7F7F7Fu;
constexpr uint64_t kEach = 0x0101010101010101u;

// 0x80 in each byte of word that is zero, 0 in every other.
uint64_t ZeroBytes(uint64_t word) {
    return ~(((word & kLowSeven) + kLowSeven) | word | kLowSeven);
}

// Asks for the bytes at p ahead of their use, so that a pass over memory long out of
// the cache does not stall at every page it comes to.
inline void PrefetchAhead(const unsigned char* p) {
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// Calls found(start) with the offset of the line after each line break of text,
// in order, looking at eight bytes at a time. A break starts at a carriage return,
// or at a line feed that no carriage return comes before.
template <typename Found> void ForEachBreak(QByteArrayView text, Found found) {
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = size_t(text.size());
    uint64_t returns = 0;
    for (size_t at = 0; at < size; at += 8) {
        if (at % 64 == 0 && size - at > 4096)
            PrefetchAhead(data + at + 4096);
        uint64_t word;
        if (size - at >= 8) {
            word = qFromLittleEndian<quint64>(data + at);
        } else {
            unsigned char tail[8] = {};
            std::memcpy(tail, data + at, size - at);
            word = qFromLittleEndian<quint64>(tail);
        }
        const uint64_t before = returns >> 56; // a return in the byte before this word
        returns = ZeroBytes(word ^ (kEach * '\r'));
        const uint64_t feeds = ZeroBytes(word ^ (kEach * '\n'));
        for (uint64_t breaks = returns | (feeds & ~(returns << 8 | before)); breaks != 0;
             breaks &= breaks - 1) {
            const size_t first = at + size_t(qCountTrailingZeroBits(breaks)) / 8;
            const bool pair = data[first] == '\r' && first + 1 < size && data[first + 1] == '\n';
            found(first + 1 + size_t(pair));
        }
    }
}

} // namespace

TEncoding DetectEncoding(QByteArrayView bytes) {
    if (bytes.startsWith(kByteOrderMark) || IsMultiByteUtf8(bytes))
        return TEncoding::Utf8;
    return TEncoding::Windows1251;
}

char16_t Windows1251Char(unsigned char byte) {
    return kWindows1251[byte];
}

void TStrings::Clear() {
    // Give the memory back, not just the lines: the list may have held a huge file.
    bytes_ = QByteArray();
    starts_ = std::vector<uint32_t>();
    first_ = 0;
    Changed();
}

void TStrings::LoadFromFile(const QString& path) {
    BreakCounter counter;
    QByteArray bytes = ReadWhole(path, counter);
    Load(std::move(bytes), counter.Length(), counter.Breaks());
}

void TStrings::LoadFromBytes(QByteArray bytes) {
    BreakCounter counter;
    counter.Add(bytes);
    Load(std::move(bytes), counter.Length(), counter.Breaks());
}

void TStrings::Load(QByteArray bytes, size_t length, size_t breaks) {
    if (length > size_t(Capacity))
        throw ECapacityError(QStringLiteral("Text exceeds memo capacity"));
    const QByteArrayView text(bytes.constData(), qsizetype(length));
    // The line table allocated once at its size and filled in one pass: growing it
    // would copy it and fault in twice the memory.
    std::vector<uint32_t> starts;
    starts.reserve(breaks + 1);
    uint32_t start = text.startsWith(kByteOrderMark) ? 3 : 0;
    ForEachBreak(text, [&](size_t next) {
        starts.push_back(start);
        start = uint32_t(next);
    });
    Q_ASSERT(starts.size() == breaks); // the count and the split read breaks alike
    if (start < length)
        starts.push_back(start);
    encoding_ = DetectEncoding(text);
    bytes.truncate(qsizetype(length));
    bytes_ = std::move(bytes);
    starts_ = std::move(starts);
    first_ = 0;
    Changed();
}

QString TStrings::Text() const {
    QString joined;
    for (int64_t i = 0; i < Count(); ++i) {
        if (i > 0)
            joined += u'\n';
        joined += Line(i, INT64_MAX);
    }
    return joined;
}

QString TStrings::operator[](int64_t index) const {
    return Line(index, MaxLineLength);
}

QString TStrings::Line(int64_t index, int64_t maxLength) const {
    if (index < 0 || index >= Count())
        return {};
    const uint32_t start = starts_[first_ + size_t(index)];
    if (encoding_ == TEncoding::Windows1251)
        return Decode(start, LineLength(start, maxLength));
    // At most four bytes a code point: the bytes up to there hold the whole cut.
    const int64_t bytes = maxLength > INT64_MAX / 4 ? INT64_MAX : 4 * maxLength;
    return CutToCodePoints(Decode(start, LineLength(start, bytes)), maxLength);
}

void TStrings::Delete(int64_t index) {
    if (index < 0 || index >= Count())
        return;
    if (index == 0)
        ++first_;
    else
        starts_.erase(starts_.begin() + std::ptrdiff_t(first_ + size_t(index)));
    Changed();
}

void TStrings::DeleteFirst(int64_t count) {
    if (count <= 0 || Count() == 0)
        return;
    first_ += size_t(std::min(count, Count()));
    Changed();
}

void TStrings::Truncate(int64_t index) {
    if (index < 0 || index >= Count())
        return;
    starts_.resize(first_ + size_t(index));
    Changed();
}

int64_t TStrings::IndexOf(const QString& text) const {
    // A line longer than the text cannot equal it; no need to measure further. In
    // UTF-8 one UTF-16 unit of the text takes one to three bytes.
    const bool utf8 = encoding_ == TEncoding::Utf8;
    const int64_t shortest = text.size();
    const int64_t longest = utf8 ? 3 * shortest : shortest;
    for (int64_t i = 0; i < Count(); ++i) {
        const uint32_t start = starts_[first_ + size_t(i)];
        const int64_t length = LineLength(start, std::min<int64_t>(longest + 1, MaxLineLength));
        if (length < shortest || length > longest)
            continue;
        if ((*this)[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QByteArrayView TStrings::LineBytes(int64_t index) const {
    if (index < 0 || index >= Count())
        return {};
    const uint32_t start = starts_[first_ + size_t(index)];
    return QByteArrayView(bytes_.constData() + start, LineLength(start, bytes_.size()));
}

QByteArrayView TStrings::LineBreak(int64_t index) const {
    const QByteArrayView line = LineBytes(index);
    if (index < 0 || index >= Count())
        return {};
    const char* end = line.data() + line.size();
    const qsizetype left = bytes_.constData() + bytes_.size() - end;
    const qsizetype length =
        left >= 2 && end[0] == '\r' && end[1] == '\n' ? 2 : std::min<qsizetype>(left, 1);
    return QByteArrayView(end, length);
}

int64_t TStrings::LineLength(uint32_t start, int64_t limit) const {
    const char* data = bytes_.constData() + start;
    const int64_t available = std::min<int64_t>(bytes_.size() - start, limit);
    int64_t length = 0;
    while (length < available && !IsBreak(data[length]))
        ++length;
    return length;
}

QString TStrings::Decode(uint32_t start, int64_t length) const {
    if (encoding_ == TEncoding::Utf8)
        return QString::fromUtf8(bytes_.constData() + start, qsizetype(length));
    QString text(qsizetype(length), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const auto* in = reinterpret_cast<const unsigned char*>(bytes_.constData() + start);
    for (int64_t i = 0; i < length; ++i)
        out[i] = kWindows1251[in[i]];
    return text;
}

void TStrings::Changed() {
    if (OnChange)
        OnChange();
}
