#include "platform/tstrings.h"

#include "platform/sysutils.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <array>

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

// Windows-1251 maps every byte to exactly one UTF-16 code unit.
const std::array<char16_t, 256>& Windows1251Table() {
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> result{};
        QStringDecoder decoder("windows-1251");
        for (int byte = 0; byte < 256; ++byte) {
            const char c = char(byte);
            const QString decoded = decoder.decode(QByteArrayView(&c, 1));
            result[size_t(byte)] = decoded.size() == 1 ? decoded[0].unicode() : u'\uFFFD';
        }
        return result;
    }();
    return table;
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

QByteArray ReadWhole(const QString& path) {
    const QString cannotOpen = QStringLiteral("Cannot open file %1").arg(path);
    QFile file;
    // Unbuffered: the whole file goes straight into one array, with no second copy.
    if (!OpenRegularFile(file, path))
        throw EFOpenError(cannotOpen);
    const QString tooLarge = QStringLiteral("Text exceeds memo capacity");
    if (file.size() > TStrings::Capacity)
        throw ECapacityError(tooLarge);
    // Read in a buffer sized to the file: one of the full capacity would cost a
    // large allocation on every load. A file that grows meanwhile (or reports no
    // size, as under /proc) is read on, to one byte past the capacity at most.
    QByteArray bytes;
    qint64 chunk = file.size() + 1;
    for (;;) {
        const QByteArray more = file.read(std::min(chunk, TStrings::Capacity + 1 - bytes.size()));
        if (file.error() != QFileDevice::NoError)
            throw EFOpenError(cannotOpen);
        if (more.isEmpty())
            return bytes;
        bytes += more;
        if (bytes.size() > TStrings::Capacity)
            throw ECapacityError(tooLarge);
        chunk = 64 * 1024;
    }
}

bool IsBreak(char c) {
    return c == '\r' || c == '\n';
}

} // namespace

void TStrings::Clear() {
    // Give the memory back, not just the lines: the list may have held a huge file.
    bytes_ = QByteArray();
    starts_ = std::vector<uint32_t>();
    first_ = 0;
    Changed();
}

void TStrings::LoadFromFile(const QString& path) {
    LoadFromBytes(ReadWhole(path));
}

void TStrings::LoadFromBytes(QByteArray bytes) {
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    if (bytes.size() > Capacity)
        throw ECapacityError(QStringLiteral("Text exceeds memo capacity"));
    bytes_ = std::move(bytes);
    starts_.clear();
    first_ = 0;
    const char* data = bytes_.constData();
    const uint32_t size = uint32_t(bytes_.size());
    uint32_t start = 0;
    for (uint32_t i = 0; i < size; ++i) {
        if (!IsBreak(data[i]))
            continue;
        starts_.push_back(start);
        if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        starts_.push_back(start);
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
    return Decode(start, LineLength(start, maxLength));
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
    for (int64_t i = 0; i < Count(); ++i) {
        const uint32_t start = starts_[first_ + size_t(i)];
        // A line longer than the text cannot equal it; no need to measure further.
        const int64_t length = LineLength(start, std::min<int64_t>(text.size() + 1, MaxLineLength));
        if (length == text.size() && Decode(start, length).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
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
    const auto& table = Windows1251Table();
    QString text(qsizetype(length), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const auto* in = reinterpret_cast<const unsigned char*>(bytes_.constData() + start);
    for (int64_t i = 0; i < length; ++i)
        out[i] = table[in[i]];
    return text;
}

void TStrings::Changed() {
    if (OnChange)
        OnChange();
}
