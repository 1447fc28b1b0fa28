#include "platform/sysutils.h"
#include "platform/tstrings.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace {

TStrings Loaded(const QByteArray& bytes) {
    TStrings list;
    list.LoadFromBytes(bytes);
    return list;
}

struct SplitCase {
    const char* name;
    QByteArray bytes;
    QStringList lines;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

const QStringList kThreeLines{"one", "", "three"};

class LineSplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(LineSplitTest, GivesTheExpectedLines) {
    EXPECT_EQ(LinesOf(Loaded(GetParam().bytes)), GetParam().lines);
}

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

TEST(TStringsTest, ReadsALongLineAsItsFirst4096Characters) {
    const TStrings list = Loaded(QByteArray(5000, 'a') + "\r\nnext\r\n");
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0], QString(4096, u'a'));
    EXPECT_EQ(list[1], QStringLiteral("next"));
}

TEST(TStringsTest, IndexOutsideTheListReadsEmpty) {
    const TStrings list = Loaded("a\r\nb\r\n");
    for (int64_t index : {int64_t(-1), int64_t(2), int64_t(INT64_MAX), int64_t(INT64_MIN)})
        EXPECT_EQ(list[index], QString()) << index;
}

struct DeleteCase {
    const char* name;
    int64_t index;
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
    list.Delete(0);
    EXPECT_EQ(list.IndexOf(QStringLiteral("<")), 1);
    list.Delete(1);
    EXPECT_EQ(list.IndexOf(QStringLiteral("<")), -1);
}

TEST(TStringsTest, LoadFromFileReadsTheFile) {
    DataFolder folder;
    folder.Write("t.tst", "1\r\n\xc4\xe0\n");
    TStrings list;
    list.LoadFromFile("data/t.tst");
    EXPECT_EQ(LinesOf(list), (QStringList{"1", "Да"}));
}

TEST(TStringsTest, LoadFromFileRefusesWhatItCannotRead) {
    DataFolder folder;
    QDir(folder.Path()).mkpath("data/folder.tst");
    TStrings list;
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

TEST(TStringsTest, FileExistsCountsAFolderAsMissing) {
    DataFolder folder;
    folder.Write("real.tst", "1\r\n");
    QDir(folder.Path()).mkpath("data/folder.tst");
    EXPECT_TRUE(FileExists("data/real.tst"));
    EXPECT_FALSE(FileExists("data/folder.tst"));
    EXPECT_FALSE(FileExists("data/none.tst"));
}

} // namespace
