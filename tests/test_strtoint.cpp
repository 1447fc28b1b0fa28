// SPDX-License-Identifier: MIT
#include "platform/sysutils.h"

#include <gtest/gtest.h>

namespace {

// One row of the grammar table: a text and whether StrToInt must accept it. The test body branches
// on the flag, so accepted and refused texts share one table.
struct NumberCase {
    const char* name;
    const char* text;
    bool valid;
    // Compared only when valid is true; the refused rows carry 0 as a filler.
    int32_t value;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.name;
}

// Decimal text must fit a signed 32-bit value, while hex text gives the 32 bits themselves, so
// $FFFFFFFF is -1 though 4294967295 would not fit. Leading hex zeros don't count towards the eight
// digits: $000000001F is 31, but $1FFFFFFFF needs 33 bits and is refused. Only leading spaces are
// skipped, not tabs or trailing blanks.
const NumberCase kNumberCases[] = {
    {"plain decimal", "12", true, 12},
    {"leading spaces", "   12", true, 12},
    {"negative", "-7", true, -7},
    {"explicit plus", "+5", true, 5},
    {"leading zeros", "007", true, 7},
    {"minus zero", "-0", true, 0},
    {"dollar hex", "$1F", true, 31},
    {"lower 0x hex", "0x1f", true, 31},
    {"upper 0X hex", "0X1F", true, 31},
    {"bare x hex", "x1f", true, 31},
    {"bare X hex", "X1F", true, 31},
    {"hex all ones is minus one", "$FFFFFFFF", true, -1},
    {"hex high bit", "$80000000", true, INT32_MIN},
    {"hex with leading zeros beyond eight digits", "$000000001F", true, 31},
    {"spaces before hex", "  $10", true, 16},
    {"lowest value", "-2147483648", true, INT32_MIN},
    {"highest value", "2147483647", true, INT32_MAX},
    {"one below lowest", "-2147483649", false, 0},
    {"one above highest", "2147483648", false, 0},
    {"far out of range", "99999999999999999999", false, 0},
    {"nine significant hex digits", "$1FFFFFFFF", false, 0},
    {"dollar without digits", "$", false, 0},
    {"0x without digits", "0x", false, 0},
    {"signed hex", "-$1F", false, 0},
    {"plus-signed hex", "+$1F", false, 0},
    {"hex with bad digit", "$1G", false, 0},
    {"tab before digits", "\t12", false, 0},
    {"trailing blank", "12 ", false, 0},
    {"trailing letter", "12a", false, 0},
    {"empty line", "", false, 0},
    {"blank line", "   ", false, 0},
    {"sign alone", "-", false, 0},
    {"double sign", "--1", false, 0},
    {"space after sign", "- 1", false, 0},
    {"decimal point", "1.5", false, 0},
    {"Cyrillic text", "\xd0\xb4\xd0\xb0", false, 0},
    {"full-width digit", "\xef\xbc\x91", false, 0},
};

class StrToIntTest : public testing::TestWithParam<NumberCase> {};

TEST_P(StrToIntTest, FollowsTheNumberLineGrammar) {
    const NumberCase& c = GetParam();
    // Decoded as UTF-8 so that the Cyrillic and full-width rows arrive as real characters, and the
    // error message can be compared with the same text.
    const QString text = QString::fromUtf8(c.text);
    if (c.valid) {
        EXPECT_EQ(StrToInt(text), c.value);
        return;
    }
    try {
        StrToInt(text);
        FAIL() << "accepted " << c.text;
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StrToIntTest, testing::ValuesIn(kNumberCases),
                         [](const testing::TestParamInfo<NumberCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so a copy of the row's name is rewritten: "plus-signed hex"
                             // becomes "plus_signed_hex". Rows must still differ after that, since
                             // duplicate test names are refused.
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
