/*
 * Holds the expected screens as text, in two parallel forms: one character for each cell, and one
 * colour letter for each cell. The menu pictures are complete, 25 rows of 80 cells between bars,
 * as SplitPicture demands. The notice pictures hold only the rows that change, each led by its
 * screen row number, and WithRows lays them over a complete picture. A text picture and its colour
 * picture must be changed together, since a cell that moves in one moves in the other.
 */
#pragma once
// The main menu as the screen tests and the end-to-end tests expect it: the
// menu itself, and the rows that the saving notice and the reset notice put
// over it (as WithRows takes them).

#include <string_view>

namespace km::testing {

// The raw string opens with a line break and each row is its own source line; SplitPicture drops
// the blank first and last lines, and the bars at the ends are not part of the screen. Blanks
// inside the bars count, because a picture is compared cell by cell. A box character takes three
// bytes in UTF-8 but is one cell, so widths are counted in characters.
inline constexpr std::string_view kMenuText = R"(
  |                                                                                |
  |  ╔═════════════════════════════════════════════════════════════════════════╗   |
  |  ║             ╔═════════════════════════════════════════════╗             ║   |
  |  ║             ║    C O N F I G U R E   K O V A   M A X I    ║             ║   |
  |  ║             ╚═════════════════════════════════════════════╝             ║   |
  |  ║                                                                         ║   |
  |  ║     (All Settings Are SAVED To "KM.CNF" During Exit With F-10 Key)      ║   |
  |  ║                                                                         ║   |
  |  ║   LIST OF SETTINGS - Print A List Of All Current KOVA-MAXI Settings     ║   |
  |  ║   RESET DEFAULTS --- Reset Everything To It's Original Default Status   ║   |
  |  ║   ERASE DATA FILES - Delete Either/Both Customer & Invoice DATA Files   ║   |
  |  ║   DATE & TIME ------ Reset Your Computer System's Time & Date           ║   |
  |  ║   CATEGORIES - SALES Rename Sales Categories On Screens & Forms         ║   |
  |  ║   NUMBERS ---------- Invoice#, Customer#, Num Printed Invoices, etc.    ║   |
  |  ║   PRINTED OUTPUT---- Select Methods Of Printing Invoices & Statements   ║   |
  |  ║   SALES TAX -------- Sales Tax Charges - Percentage Rate & Categories   ║   |
  |  ║   TERMS & COND ----- Enter Your Own Terms For Payment Of Invoices       ║   |
  |  ║                                                                         ║   |
  |  ║             ╔══════════════════════════════════════════════╗            ║   |
  |  ║             ║     Enter '1st LETTER' Of Your Selection:    ║            ║   |
  |  ║             ╚══════════════════════════════════════════════╝            ║   |
  |  ║                                                                         ║   |
  |  ╚═════════════════════════════════════════════════════════════════════════╝   |
  |________________________________________________________________________________|
  | F1 = Previous Menu                                        F10 = Exit Configure |
)";
// Each letter stands for one attribute in the table behind ColourLetter: W is 1Fh, w is 0Fh, y is
// 0Eh, g is 07h. In rows 9 to 17 the y cells, columns 7 to 24, lie under the name of a choice and
// the g cells under its description, with one w cell between them. The g run ends with the
// description, so a longer description needs a longer run.
inline constexpr std::string_view kMenuColours = R"(
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWW|
  |WWwwwwwwwwwwwwwwRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRwwwwwwwwwwwwwwWWW|
  |WWwwwwwwwwwwwwwwRRLLwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwLLRRwwwwwwwwwwwwwwWWW|
  |WWwwwwwwwwwwwwwwRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRwwwwwwwwwwwwwwWWW|
  |WWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWW|
  |WWwwwwwwbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbwwwwwwwWWW|
  |WWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWW|
  |WWwwwwyyyyyyyyyyyyyyyyyywggggggggggggggggggggggggggggggggggggggggggggggwwwwwwWWW|
  |WWwwwwyyyyyyyyyyyyyyyyyywggggggggggggggggggggggggggggggggggggggggggggggggwwwwWWW|
  |WWwwwwyyyyyyyyyyyyyyyyyywggggggggggggggggggggggggggggggggggggggggggggggggwwwwWWW|
  |WWwwwwyyyyyyyyyyyyyyyyyywggggggggggggggggggggggggggggggggggggggggwwwwwwwwwwwwWWW|
  |WWwwwwyyyyyyyyyyyyyyyyyywggggggggggggggggggggggggggggggggggggggggggwwwwwwwwwwWWW|
  |WWwwwwyyyyyyyyyyyyyyyyyywgggggggggggggggggggggggggggggggggggggggggggggggwwwwwWWW|
  |WWwwwwyyyyyyyyyyyyyyyyyywggggggggggggggggggggggggggggggggggggggggggggggggwwwwWWW|
  |WWwwwwyyyyyyyyyyyyyyyyyywggggggggggggggggggggggggggggggggggggggggggggggggwwwwWWW|
  |WWwwwwyyyyyyyyyyyyyyyyyywggggggggggggggggggggggggggggggggggggggggggggwwwwwwwwWWW|
  |WWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWW|
  |WWwwwwwwwwwwwwwwRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRwwwwwwwwwwwwwWWW|
  |WWwwwwwwwwwwwwwwRRGGGwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwGGRRwwwwwwwwwwwwwWWW|
  |WWwwwwwwwwwwwwwwRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRwwwwwwwwwwwwwWWW|
  |WWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWW|
  |WWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWW|
  |bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
)";

// The saving notice of F10, blinking, over the menu.
inline constexpr std::string_view kSavingNoticeTextRows = R"(
     7|  ║     (All Set╔═════════════════════════════════════════════╗10 Key)      ║   |
     8|  ║             ║                                             ║             ║   |
     9|  ║   LIST OF SE║    SAVING ALL SETTINGS - STANDBY PLEASE     ║Settings     ║   |
    10|  ║   RESET DEFA║                                             ║ult Status   ║   |
    11|  ║   ERASE DATA╚═════════════════════════════════════════════╝DATA Files   ║   |
  )";
// The box covers columns 17 to 63. Its left and right edges are two R cells wide, the frame and
// the blank beside it, and row 9 is F, 8Fh, over its whole inside: the same as w, 0Fh, with the
// blink bit 80h set. Cells outside the box repeat the menu's letters for those rows, so they must
// follow a change to kMenuColours.
inline constexpr std::string_view kSavingNoticeColourRows = R"(
     7|WWwwwwwwbbbbbbbbRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRbbbbbbbwwwwwwwWWW|
     8|WWwwwwwwwwwwwwwwRRwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwRRwwwwwwwwwwwwwwWWW|
     9|WWwwwwyyyyyyyyyyRRFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFRRggggggggwwwwwwWWW|
    10|WWwwwwyyyyyyyyyyRRwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwRRggggggggggwwwwWWW|
    11|WWwwwwyyyyyyyyyyRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRggggggggggwwwwWWW|
  )";

// The reset notice of R over the menu, whose prompt shows the letter.
inline constexpr std::string_view kResetNoticeTextRows = R"(
     6|  ║    ╔════════════════════════════════════════════════════════════════╗   ║   |
     7|  ║    ║  ALL SETTINGS HAVE BEEN RESET TO THE ORIGINAL DEFAULT SETTING  ║   ║   |
     8|  ║    ╚════════════════════════════════════════════════════════════════╝   ║   |
    20|  ║             ║     Enter '1st LETTER' Of Your Selection: R  ║            ║   |
  )";
// The box covers columns 8 to 73 of rows 6 to 8. Row 20 is the menu's prompt row with one cell
// changed: column 61, where the R is shown, goes from G (7Fh) to w (0Fh), which leaves one G
// before the frame instead of two.
inline constexpr std::string_view kResetNoticeColourRows = R"(
     6|WWwwwwwRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRwwwwWWW|
     7|WWwwwwwRRwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwRRwwwwWWW|
     8|WWwwwwwRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRwwwwWWW|
    20|WWwwwwwwwwwwwwwwRRGGGwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwGRRwwwwwwwwwwwwwWWW|
  )";

}  // namespace km::testing
