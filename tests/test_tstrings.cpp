// SPDX-License-Identifier: MIT
#include "platform/sysutils.h"
#include "platform/tstrings.h"
#include "support/testsupport.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

namespace {

// Builds a list straight from bytes, so most tests here need no file on disk.
TStrings Loaded(const QByteArray& bytes) {
    TStrings list;
    list.LoadFromBytes(bytes);
    return list;
}

// The bytes are a QByteArray and not a plain C string, because some cases hold a NUL in the
// middle.
struct SplitCase {
    const char* name;
    QByteArray bytes;
    QStringList lines;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

// Shared by the cases that differ only in their line breaks; the empty middle line shows whether
// two breaks in a row are kept apart.
const QStringList kThreeLines{"one", "", "three"};

class LineSplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(LineSplitTest, GivesTheExpectedLines) {
    EXPECT_EQ(LinesOf(Loaded(GetParam().bytes)), GetParam().lines);
}

// In "Mixed", CR LF ends "one", the lone CR ends the empty line and LF ends "three". LF CR is not
// a pair, so it counts as two breaks. The NUL cases give their length (16 and 6 bytes) because a
// QByteArray made from a bare literal would stop at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineSplitTest,
    testing::Values(SplitCase{"CrLf", "one\r\n\r\nthree\r\n", kThreeLines},
                    SplitCase{"LfOnly", "one\n\nthree\n", kThreeLines},
                    SplitCase{"CrOnly", "one\r\rthree\r", kThreeLines},
                    SplitCase{"Mixed", "one\r\n\rthree\n", kThreeLines},
                    SplitCase{"NoFinalBreak", "one\r\n\r\nthree", kThreeLines},
                    SplitCase{"LfCrIsTwoBreaks", "one\n\rthree", kThreeLines},
                    SplitCase{"FinalEmptyLineCounts", "one\r\n\r\n", {"one", ""}},
                    SplitCase{"EmptyFile", "", {}}, SplitCase{"OnlyABreak", "\r\n", {""}},
                    SplitCase{
                        "NulEndsText", QByteArray("one\r\ntwo\0three\r\n", 16), {"one", "two"}},
                    SplitCase{"NulAtStart", QByteArray("\0one\r\n", 6), {}},
                    SplitCase{"Windows1251Cyrillic", "\xcf\xf0\xe8\xe2\xe5\xf2\r\n", {"Привет"}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

// Byte by byte, the plain way: the text ends at its first NUL; CR LF, CR and LF
// each end a line.
QStringList PlainSplit(const QByteArray& bytes) {
    // Without a NUL, indexOf gives -1 and the whole input is kept.
    const QByteArray text =
        bytes.left(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0'));
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines << QString::fromLatin1(text.mid(start, i - start));
        // Steps over the LF of a CR LF pair; otherwise it would end a second, empty line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // Text after the last break is a line of its own, but a final break opens no new one: "a\n"
    // gives one line and "a\nb" gives two.
    if (start < text.size())
        lines << QString::fromLatin1(text.mid(start));
    return lines;
}

// Lines are found eight bytes at a time: every mix of breaks, NULs and letters up
// to six bytes long, at every offset in a word and across the edge of the next.
TEST(TStringsTest, SplitsAtEveryOffsetAsByteByByte) {
    // One of each kind of byte the splitter must tell apart; any other letter would act like 'a'.
    const char alphabet[] = {'a', '\r', '\n', '\0'};
    for (int length = 0; length <= 6; ++length) {
        // Becomes 4 to the power of length, the number of different tails: 1 for the empty tail,
        // 4096 for six bytes.
        int mixes = 1;
        for (int i = 0; i < length; ++i)
            mixes *= 4;
        for (int mix = 0; mix < mixes; ++mix) {
            QByteArray tail;
            // Reads mix as a base-4 number, lowest digit first, so each value gives a different
            // tail. With length 2, mix 6 gives 6 % 4 = 2, then 1, which is "\n\r".
            for (int i = 0, rest = mix; i < length; ++i, rest /= 4)
                tail += alphabet[rest % 4];
            // The leading 'x' bytes push the tail through all eight positions of a word and on
            // into the next one.
            for (int offset = 0; offset <= 9; ++offset) {
                const QByteArray bytes = QByteArray(offset, 'x') + tail + "yz";
                ASSERT_EQ(LinesOf(Loaded(bytes)), PlainSplit(bytes))
                    << bytes.toPercentEncoding().constData();
                // Without the closing "yz" the tail itself ends the input, so a CR can be the very
                // last byte, with nothing after it to look at.
                ASSERT_EQ(LinesOf(Loaded(bytes.chopped(2))), PlainSplit(bytes.chopped(2)))
                    << bytes.chopped(2).toPercentEncoding().constData();
            }
        }
    }
}

// The most lines a file can hold for its size: every one empty.
TEST(TStringsTest, ReadsAFileOfOnlyLineBreaks) {
    for (const QByteArray& lineBreak : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
        // One more than 100000, so the last line has index 100000 and can be checked together with
        // its break.
        const TStrings list = Loaded(lineBreak.repeated(100001));
        EXPECT_EQ(list.Count(), 100001) << lineBreak.toPercentEncoding().constData();
        EXPECT_EQ(list[0], QString());
        EXPECT_EQ(list[100000], QString());
        EXPECT_EQ(list.LineBreak(100000), lineBreak);
    }
}

TEST(TStringsTest, ReadsALongLineAsItsFirst4096Characters) {
    // The 904 characters past the limit are dropped, not carried over into a line of their own, so
    // the count stays at two.
    const TStrings list = Loaded(QByteArray(5000, 'a') + "\r\nnext\r\n");
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0], QString(4096, u'a'));
    EXPECT_EQ(list[1], QStringLiteral("next"));
}

struct EncodingCase {
    const char* name;
    QByteArray bytes;
    // Checked apart from the lines, because plain ASCII gives the same lines in either encoding.
    TEncoding encoding;
    QStringList lines;
};

void PrintTo(const EncodingCase& c, std::ostream* os) {
    *os << c.name;
}

class EncodingTest : public testing::TestWithParam<EncodingCase> {};

TEST_P(EncodingTest, DecidesByTheByteOrderMarkOrValidMultiByteUtf8) {
    const TStrings list = Loaded(GetParam().bytes);
    EXPECT_EQ(list.Encoding(), GetParam().encoding);
    EXPECT_EQ(LinesOf(list), GetParam().lines);
}

// "Ответ" in UTF-8 and in Windows-1251.
const QByteArray kUtf8Answer = "\xD0\x9E\xD1\x82\xD0\xB2\xD0\xB5\xD1\x82";
// Not valid UTF-8: 0xCE opens a two-byte sequence, but 0xF2 can't continue one.
const QByteArray kCp1251Answer = "\xCE\xF2\xE2\xE5\xF2";

// The mark and "12" are separate literals because a hex escape takes every hex digit that follows,
// and "\xBF12" would be a single escape. C0 AF is a two-byte form of "/", and ED A0 80 would be
// the surrogate U+D800; UTF-8 forbids both. Bytes after a NUL have no say in the encoding, so that
// file stays Windows-1251.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodingTest,
    testing::Values(
        EncodingCase{"Utf8", kUtf8Answer + "\r\n1\r\n", TEncoding::Utf8, {"Ответ", "1"}},
        EncodingCase{"Utf8WithByteOrderMark",
                     "\xEF\xBB\xBF" + kUtf8Answer + "\r\n",
                     TEncoding::Utf8,
                     {"Ответ"}},
        EncodingCase{"ByteOrderMarkOnly", "\xEF\xBB\xBF", TEncoding::Utf8, {}},
        EncodingCase{"ByteOrderMarkBeforeANumber",
                     "\xEF\xBB\xBF"
                     "12\n",
                     TEncoding::Utf8,
                     {"12"}},
        EncodingCase{"Windows1251", kCp1251Answer + "\r\n", TEncoding::Windows1251, {"Ответ"}},
        EncodingCase{"AsciiOnlyStaysWindows1251", "1\r\n2\r\n", TEncoding::Windows1251, {"1", "2"}},
        // A valid start is not enough: one bad sequence anywhere and the file is Windows-1251.
        EncodingCase{"InvalidUtf8FallsBack",
                     kUtf8Answer + "\r\n\xFF\r\n",
                     TEncoding::Windows1251,
                     {"РћС‚РІРµС‚", "я"}},
        EncodingCase{"OverlongFormIsNotUtf8", "\xC0\xAF\r\n", TEncoding::Windows1251, {"АЇ"}},
        EncodingCase{
            "SurrogateIsNotUtf8", "\xED\xA0\x80\r\n", TEncoding::Windows1251, {"н\u00A0Ђ"}},
        EncodingCase{"CutSequenceAtTheEndIsNotUtf8",
                     kUtf8Answer + "\xD0",
                     TEncoding::Windows1251,
                     {"РћС‚РІРµС‚Р"}},
        EncodingCase{"Utf8AfterTheNulIsNotRead",
                     QByteArray("1\r\n\0", 4) + kUtf8Answer,
                     TEncoding::Windows1251,
                     {"1"}},
        EncodingCase{"FourByteSequence", "\xF0\x9F\x98\x80\n", TEncoding::Utf8, {"\U0001F600"}}),
    [](const testing::TestParamInfo<EncodingCase>& info) { return std::string(info.param.name); });

TEST(TStringsTest, Windows1251TableAgreesWithQtsOwnDecoder) {
    QStringDecoder qt("windows-1251");
    // Without the codec there is nothing to compare with, so the test is skipped rather than
    // passed or failed.
    if (!qt.isValid())
        GTEST_SKIP() << "this Qt has no windows-1251 codec (built without ICU)";
    for (int byte = 0; byte < 256; ++byte) {
        const char c = char(byte);
        const QString expected = qt.decode(QByteArrayView(&c, 1));
        // Stops here if the decoder gave no character, since the next line reads the first one.
        ASSERT_EQ(expected.size(), 1) << byte;
        EXPECT_EQ(Windows1251Char(uchar(byte)), expected[0].unicode()) << "byte " << byte;
    }
}

TEST(TStringsTest, ReadsALongUtf8LineAsItsFirst4096Characters) {
    // Two bytes a letter: 4 097 letters are 8 194 bytes, and the cut is by letters.
    const QString letters(4097, u'ж');
    // A cut by bytes would leave only 2048 of these letters.
    const TStrings list = Loaded(letters.toUtf8() + "\r\nnext\r\n");
    ASSERT_EQ(list.Encoding(), TEncoding::Utf8);
    EXPECT_EQ(list[0], letters.left(4096));
    EXPECT_EQ(list[1], QStringLiteral("next"));
    // Four bytes and two UTF-16 units a character: no half of a pair is left.
    QString faces;
    // Each turn adds one character as a surrogate pair, 8194 UTF-16 units in the end.
    for (int i = 0; i < 4097; ++i)
        faces += QString::fromUcs4(U"\U0001F600", 1);
    const TStrings wide = Loaded(faces.toUtf8());
    // The limit counts characters, not UTF-16 units: 4096 characters are 8192 units here.
    EXPECT_EQ(wide[0], faces.left(2 * 4096));
}

TEST(TStringsTest, IndexOfFindsUtf8LinesIgnoringCase) {
    // The lines are "Ответ", "<", "ОТВЕТ", "< " and "<". Searching for the capitals gives 0, not
    // 2, as the first match wins even when a later line has the exact case. A trailing blank makes
    // a different line, and a mere beginning such as "Отв" matches nothing.
    const TStrings list =
        Loaded(kUtf8Answer + "\n<\n\xD0\x9E\xD0\xA2\xD0\x92\xD0\x95\xD0\xA2\n< \n<\n");
    EXPECT_EQ(list.IndexOf(QStringLiteral("ОТВЕТ")), 0);
    EXPECT_EQ(list.IndexOf(QStringLiteral("<")), 1);
    EXPECT_EQ(list.IndexOf(QStringLiteral("< ")), 3);
    EXPECT_EQ(list.IndexOf(QStringLiteral("Отв")), -1);
}

TEST(TStringsTest, IndexOutsideTheListReadsEmpty) {
    const TStrings list = Loaded("a\r\nb\r\n");
    // The two extremes catch an index narrowed to 32 bits: INT64_MIN would turn into 0 and read
    // "a".
    for (int64_t index : {int64_t(-1), int64_t(2), int64_t(INT64_MAX), int64_t(INT64_MIN)})
        EXPECT_EQ(list[index], QString()) << index;
}

struct DeleteCase {
    const char* name;
    int64_t index;
    // The lines that must remain; an index outside the list leaves all three.
    QStringList left;
};

void PrintTo(const DeleteCase& c, std::ostream* os) {
    *os << c.name;
}

class DeleteTest : public testing::TestWithParam<DeleteCase> {};

TEST_P(DeleteTest, RemovesOnlyALineInsideTheList) {
    TStrings list = Loaded("a\r\nb\r\nc\r\n");
    list.Delete(GetParam().index);
    EXPECT_EQ(LinesOf(list), GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteTest,
    testing::Values(DeleteCase{"First", 0, {"b", "c"}}, DeleteCase{"Middle", 1, {"a", "c"}},
                    DeleteCase{"Last", 2, {"a", "b"}}, DeleteCase{"PastTheEnd", 3, {"a", "b", "c"}},
                    DeleteCase{"Negative", -1, {"a", "b", "c"}}),
    [](const testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.name); });

TEST(TStringsTest, DeleteFirstAndTruncateClampToTheList) {
    TStrings list = Loaded("a\r\nb\r\nc\r\nd\r\n");
    // Leaves "b", "c", "d"; the Truncate that follows keeps the first two of these, so its count
    // applies to the shortened list.
    list.DeleteFirst(1);
    list.Truncate(2);
    EXPECT_EQ(LinesOf(list), (QStringList{"b", "c"}));
    list.DeleteFirst(INT64_MAX);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list[0], QString());
}

TEST(TStringsTest, IndexOfFindsWholeLinesIgnoringCase) {
    // "Ответ", "ОТВЕТ", "<", "< ", "<" in Windows-1251.
    const TStrings list =
        Loaded("\xce\xf2\xe2\xe5\xf2\r\n\xce\xd2\xc2\xc5\xd2\r\n<\r\n< \r\n<\r\n");
    EXPECT_EQ(list.IndexOf(QStringLiteral("ответ")), 0);
    EXPECT_EQ(list.IndexOf(QStringLiteral("<")), 2);
    EXPECT_EQ(list.IndexOf(QStringLiteral("< ")), 3);
    EXPECT_EQ(list.IndexOf(QStringLiteral("Отв")), -1);
    EXPECT_EQ(list.IndexOf(QStringLiteral("x")), -1);
    EXPECT_EQ(Loaded("").IndexOf(QStringLiteral("<")), -1);
}

TEST(TStringsTest, IndexOfSeesTheListAfterDeletions) {
    TStrings list = Loaded("<\r\na\r\n<\r\n");
    // The remaining lines move up, so the second "<" is now found at 1, not at its old index 2.
    list.Delete(0);
    EXPECT_EQ(list.IndexOf(QStringLiteral("<")), 1);
    list.Delete(1);
    EXPECT_EQ(list.IndexOf(QStringLiteral("<")), -1);
}

TEST(TStringsTest, LoadFromFileReadsTheFile) {
    DataFolder folder;
    // The bytes after the first line are "Да" in Windows-1251, and the two lines end in different
    // breaks.
    folder.Write("t.tst", "1\r\n\xc4\xe0\n");
    TStrings list;
    list.LoadFromFile("data/t.tst");
    EXPECT_EQ(LinesOf(list), (QStringList{"1", "Да"}));
}

TEST(TStringsTest, LoadFromFileRefusesWhatItCannotRead) {
    DataFolder folder;
    QDir(folder.Path()).mkpath("data/folder.tst");
    TStrings list;
    // Gives the list a line beforehand, so the last check can show that a failed load leaves the
    // old content in place.
    list.LoadFromBytes("kept\r\n");
    try {
        list.LoadFromFile("data/folder.tst");
        FAIL() << "a folder was read";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot open file data/folder.tst"));
    }
    EXPECT_EQ(LinesOf(list), QStringList{"kept"});
}

TEST(TStringsTest, LoadFromFileRefusesAFileLargerThanTheCapacity) {
    DataFolder folder;
    // Opened directly so that resize can set the length; writing it as bytes would need an array
    // larger than the capacity in memory.
    QFile file(folder.Path() + "/data/big.tst");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(TStrings::Capacity + 1)); // sparse: no real bytes written
    file.close();
    TStrings list;
    try {
        list.LoadFromFile("data/big.tst");
        FAIL() << "an oversized file was read";
    } catch (const ECapacityError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Text exceeds memo capacity"));
    }
    EXPECT_EQ(list.Count(), 0);
}

// A file is read and its line breaks counted a piece at a time: a CR LF split
// between two pieces is one break, and a NUL that starts a piece ends the text.
TEST(TStringsTest, LoadFromFileReadsAcrossPieces) {
    DataFolder folder;
    // The single "x" puts every CR at an odd offset and its LF at an even one, so a piece boundary
    // at any even offset falls inside a pair. The "x" shares its line with the first pair, which
    // leaves 400000 lines, all but the first empty.
    folder.Write("pairs.tst", "x" + QByteArray("\r\n").repeated(400000));
    // The NUL sits at offset 262144, right after 256 KiB of letters, and "b" behind it must not be
    // read.
    folder.Write("zero.tst", QByteArray(256 * 1024, 'a') + QByteArray("\0b\r\n", 4));
    TStrings list;
    list.LoadFromFile("data/pairs.tst");
    EXPECT_EQ(list.Count(), 400000);
    EXPECT_EQ(list[0], QStringLiteral("x"));
    EXPECT_EQ(list[399999], QString());
    EXPECT_EQ(list.LineBreak(399999), "\r\n");
    // Loads into the same list again: a count of 1 shows that the earlier 400000 lines were
    // replaced, not added to.
    list.LoadFromFile("data/zero.tst");
    EXPECT_EQ(list.Count(), 1);
    // LineBytes gives the stored bytes whole, without the cut at 4096 characters that reading a
    // line as text makes.
    EXPECT_EQ(list.LineBytes(0), QByteArray(256 * 1024, 'a'));
}

// Files that hold more than they report, or less, as under /proc and /sys: what
// is there is read, whatever the size said.
TEST(TStringsTest, LoadFromFileReadsWhatTheFileHoldsNotWhatItsSizeSays) {
    // Counts the files really compared, so that a system with no suitable file reports a skip
    // instead of a pass.
    int read = 0;
    for (const QString path : {QStringLiteral("/proc/version"),
                               QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled")}) {
        QFile file(path);
        // These paths exist only on Linux, and not on every system there, so one that can't be
        // opened is passed over.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray held = file.readAll();
        // An empty file, or one whose reported size is right, would prove nothing here.
        if (held.isEmpty() || held.size() == file.size())
            continue;
        TStrings list;
        list.LoadFromFile(path);
        // The bytes Qt read from the file, split in memory, serve as the expected result.
        EXPECT_EQ(LinesOf(list), LinesOf(Loaded(held))) << path.toStdString();
        ++read;
    }
    if (read == 0)
        GTEST_SKIP() << "no file here reports a size other than what it holds";
}

TEST(TStringsTest, FileExistsCountsAFolderAsMissing) {
    DataFolder folder;
    folder.Write("real.tst", "1\r\n");
    // The folder really exists under that name, so a check for mere existence would wrongly answer
    // true.
    QDir(folder.Path()).mkpath("data/folder.tst");
    EXPECT_TRUE(FileExists("data/real.tst"));
    EXPECT_FALSE(FileExists("data/folder.tst"));
    EXPECT_FALSE(FileExists("data/none.tst"));
}

} // namespace
