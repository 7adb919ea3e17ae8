// Numbers in a dialog's controls: GetDlgItemInt's reading rules, signed and unsigned, and
// SetDlgItemInt's decimal text.
#include "platform/windows.h"

#include "resources/resource.h"
#include "tests/platform/window_fixtures.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Checks how dialog controls turn text into numbers and numbers into text. The table feeds one
// edit control a text per row and states the number and the success flag expected back, in signed
// or unsigned reading. Reading skips leading blanks, stops at the first character that is not a
// digit, and clamps a number that is too large to the nearest limit. The last test goes the other
// way, writing a number, comparing the text and reading the same number again.
struct ReadRow {
  const char* name;
  const char* text;
  // Decides whether a minus sign is accepted and which limits apply: "-5" is a number when signed
  // and a failure when unsigned.
  BOOL isSigned;
  // Unsigned because GetDlgItemInt returns UINT in both modes; a negative result is held as its
  // bit pattern.
  UINT value;
  // Tells a real zero from a failed reading, since "0" and "abc" both give the value 0.
  BOOL translated;
};

// Conversion to unsigned is modulo 2^32, so Bits(-5) is 4294967291, the same bits as the int -5.
constexpr UINT Bits(int value) { return static_cast<UINT>(value); }

// name                             text                     signed value              translated
constexpr ReadRow ReadRows[] = {
    // clang-format off
    {"empty",                       "",                      FALSE, 0,                 FALSE},
    {"empty signed",                "",                      TRUE,  0,                 FALSE},
    {"letters",                     "abc",                   FALSE, 0,                 FALSE},
    {"leading blanks",              "  42",                  FALSE, 42,                TRUE},
    {"leading tab",                 "\t42",                  TRUE,  42,                TRUE},
    {"digits then letters",         "42abc",                 FALSE, 42,                TRUE},
    {"digits then blank",           "42 7",                  FALSE, 42,                TRUE},
    {"leading zeros",               "007",                   FALSE, 7,                 TRUE},
    {"zero",                        "0",                     FALSE, 0,                 TRUE},
    {"minus signed",                "-5",                    TRUE,  Bits(-5),          TRUE},
    {"minus unsigned",              "-5",                    FALSE, 0,                 FALSE},
    {"blanks then minus",           "  -128",                TRUE,  Bits(-128),        TRUE},
    {"minus zero",                  "-0",                    TRUE,  0,                 TRUE},
    {"minus alone",                 "-",                     TRUE,  0,                 FALSE},
    {"plus sign",                   "+5",                    FALSE, 0,                 FALSE},
    {"plus sign signed",            "+5",                    TRUE,  0,                 FALSE},
    {"blank between minus and 5",   " - 5",                  TRUE,  0,                 FALSE},
    {"largest unsigned",            "4294967295",            FALSE, 0xFFFFFFFF,        TRUE},
    {"one past unsigned",           "4294967296",            FALSE, 0xFFFFFFFF,        TRUE},
    {"twenty digits unsigned",      "99999999999999999999",  FALSE, 0xFFFFFFFF,        TRUE},
    {"largest signed",              "2147483647",            TRUE,  Bits(INT_MAX),     TRUE},
    {"one past signed",             "2147483648",            TRUE,  Bits(INT_MAX),     TRUE},
    {"unsigned maximum signed",     "4294967295",            TRUE,  Bits(INT_MAX),     TRUE},
    {"twenty digits signed",        "99999999999999999999",  TRUE,  Bits(INT_MAX),     TRUE},
    {"smallest signed",             "-2147483648",           TRUE,  Bits(INT_MIN),     TRUE},
    {"one below signed",            "-2147483649",           TRUE,  Bits(INT_MIN),     TRUE},
    {"twenty digits negative",      "-99999999999999999999", TRUE,  Bits(INT_MIN),     TRUE},
    {"positive signed",             "200",                   TRUE,  200,               TRUE},
    // clang-format on
};

// A clamped number still counts as translated: 2147483648 read as signed gives INT_MAX with the
// flag TRUE. The flag is FALSE just for rows where no digit follows the blanks and an allowed
// minus.
TEST(GetDlgItemInt, ReadsTheLeadingNumber) {
  WindowGuard page(RecordingDialog(IDD_ADVANCED));
  for (const ReadRow& row : ReadRows) {
    SCOPED_TRACE(row.name);
    // An assertion, because after a failed write the control would still hold the previous row's
    // text and the checks below would mean nothing.
    ASSERT_EQ(SetWindowTextA(GetDlgItem(page.window, IDC_ADVANCED_THAC0), row.text), TRUE);
    // 7 is neither TRUE nor FALSE, so the comparison fails unless the call writes the flag, for
    // failures as well as successes.
    BOOL translated = 7;
    EXPECT_EQ(GetDlgItemInt(page.window, IDC_ADVANCED_THAC0, &translated, row.isSigned), row.value);
    EXPECT_EQ(translated, row.translated);
    EXPECT_EQ(GetDlgItemInt(page.window, IDC_ADVANCED_THAC0, nullptr, row.isSigned),
              row.value);  // the flag is optional
  }
}

TEST(GetDlgItemInt, MissingControlReadsZeroUntranslated) {
  WindowGuard page(RecordingDialog(IDD_ADVANCED));
  // Set to TRUE beforehand, so the FALSE checked below has to come from the call; the same is done
  // again for the null dialog.
  BOOL translated = TRUE;
  EXPECT_EQ(GetDlgItemInt(page.window, IDC_STANDARD_STRENGTH, &translated, FALSE), 0u);
  EXPECT_EQ(translated, FALSE);
  translated = TRUE;
  EXPECT_EQ(GetDlgItemInt(nullptr, IDC_ADVANCED_THAC0, &translated, TRUE), 0u);
  EXPECT_EQ(translated, FALSE);
}

TEST(SetDlgItemInt, WritesTheDecimalAndReadsBackTheSameNumber) {
  struct Row {
    UINT value;
    BOOL isSigned;
    const char* text;
  };
  // The sign comes from the full 32 bits, not from a low byte: 251 is the byte pattern of -5 and
  // yet is written as 251, while Bits(-5) gives "-5".
  const Row rows[] = {
      {0, FALSE, "0"},
      {25, FALSE, "25"},
      {4294967295u, FALSE, "4294967295"},
      {Bits(-5), TRUE, "-5"},
      {251, TRUE, "251"},
      {Bits(-56), TRUE, "-56"},
      {Bits(INT_MIN), TRUE, "-2147483648"},
      {Bits(INT_MAX), TRUE, "2147483647"},
  };
  WindowGuard page(RecordingDialog(IDD_ADVANCED));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(SetDlgItemInt(page.window, IDC_ADVANCED_THAC0, row.value, row.isSigned), TRUE);
    // This GetWindowTextA takes the window alone and hands back its text, with no buffer or length
    // to pass.
    EXPECT_EQ(GetWindowTextA(GetDlgItem(page.window, IDC_ADVANCED_THAC0)), row.text);
    // Must read with the same signedness as the write: "-5" read as unsigned would give 0.
    EXPECT_EQ(GetDlgItemInt(page.window, IDC_ADVANCED_THAC0, nullptr, row.isSigned), row.value);
  }
  // The id is not on this page, so nothing can be written and the call says so.
  EXPECT_EQ(SetDlgItemInt(page.window, IDC_STANDARD_STRENGTH, 1, FALSE), FALSE);
  EXPECT_TRUE(Inbox().empty());
}

}  // namespace
