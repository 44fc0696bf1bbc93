// Cell layers, display texts, selection tests and inline font codes of the report document.
#include <gtest/gtest.h>

#include "report_fixture.h"
#include "reports/kwbb_doc.h"

using test::SizedSheet;

namespace {

const std::string G = "\x1BG";
const std::string H = "\x1BH";
const std::string I = "\x1BI";

// The other members keep their defaults, so a font from here differs from CBbFont() in weight
// alone and BuildFontCodes has just that to express.
CBbFont Bold() {
    CBbFont font;
    font.weight = 700;
    return font;
}

}  // namespace

// A cell is one string whose layers are separated by 0x01, with the text as layer 0. Missing
// separators are added on the way: layer 3 of ",," becomes ",,", three separators and "9".
TEST(CellLayers, SetCellLayer) {
    const struct {
        std::string cell;
        std::string text;
        int layer;
        // Writing layer 0 over an existing text drops the fourth layer, so "s" goes from t/f/a/s,
        // but "s" stays when layer 0 was empty before. A font code in front of a text written to
        // layer 1 is not stored: G + "new" ends up as "new".
        std::string expected;
    } cases[] = {
        {"12,345", "9", 3, "12,345\x01\x01\x01"},  // never a sub-table text under a mother text
        {",,", "9", 3,
         ",,\x01\x01\x01"
         "9"},  // codes and commas only count as blank
        {G + ",", "9", 3,
         G + ",\x01\x01\x01"
             "9"},
        {" ", "9", 3, " \x01\x01\x01"},
        {"abc", "chk", 2,
         "abc\x01\x01"
         "chk"},
        {"t\x01"
         "f\x01"
         "a\x01"
         "s",
         "u", 0,
         "u\x01"
         "f\x01"
         "a"},
        {"\x01"
         "f\x01"
         "a\x01"
         "s",
         "u", 0,
         "u\x01"
         "f\x01"
         "a\x01"
         "s"},
        {"a\x01"
         "old\x01"
         "x",
         G + "new", 1,
         "a\x01"
         "new\x01"
         "x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CKwbbDoc::SetCellLayer(c.cell, c.text, c.layer), c.expected) << c.cell;
}

TEST(CellLayers, LayerAndDisplayTexts) {
    CKwbbDoc doc;
    // SizedSheet takes rows first, whereas the cell calls take the column first, so
    // GetDisplayText(2, 0, ...) reads aCells[2] of this one-row sheet.
    doc.m_dataMain = SizedSheet(1, 5);
    doc.m_dataMain.aCells = {"3.14159", "3.14159",
                             G + "5\x01"
                                 "zw()",
                             "a" + G + "5", ""};
    // The second number of a format is the count of decimals: {2, 4} rounds 3.14159 to 3.1416 and
    // {2, 2} turns 5 into 5.00. {-1, -1} leaves the text as typed.
    doc.m_dataMain.aNumFormat = {{2, 4}, {-1, -1}, {2, 2}, {2, 2}, {2, 2}};
    EXPECT_EQ(doc.GetDisplayText(0, 0, true, true), "3.1416");
    EXPECT_EQ(doc.GetDisplayText(1, 0, true, true), "3.14159");
    EXPECT_EQ(doc.GetDisplayText(2, 0, true, true), G + "5.00");
    // With the third argument false the leading font code is left out of the result; the number is
    // formatted the same way in both cases.
    EXPECT_EQ(doc.GetDisplayText(2, 0, false, true), "5.00");
    EXPECT_EQ(doc.GetDisplayText(3, 0, true, true), "a" + G + "5");  // codes inside: no number
    // The layer is stored as plain "zw()". GetLayerText puts the cell's leading code in front, so
    // the formula is shown in the font of the text.
    EXPECT_EQ(doc.GetLayerText(2, 0, 1), G + "zw()");
    // In edit mode 1, with the last argument false, the display takes layer 1 instead of the text,
    // and no number format is applied to it.
    doc.m_nEditMode = 1;
    EXPECT_EQ(doc.GetDisplayText(2, 0, true, false), G + "zw()");
    EXPECT_EQ(doc.GetDisplayText(0, 0, true, false), "3.14159");  // an empty layer shows the text

    // GetCellTexts hands out one entry per cell without the leading font code, which lets a caller
    // change "5" to "7" without handling codes.
    std::vector<std::string> texts;
    doc.GetCellTexts(texts, 0);
    EXPECT_EQ(texts[2], "5");
    texts[2] = "7";
    doc.SetLayerTexts(texts, 0);
    EXPECT_EQ(doc.m_dataMain.aCells[2], G + "7\x01"
                                            "zw()");  // the result keeps the cell's font
    // The list must have one entry per cell. Two entries for five cells are refused as a whole, so
    // even the first cell keeps its text.
    doc.SetLayerTexts({"too", "few"}, 0);
    EXPECT_EQ(doc.m_dataMain.aCells[0], "3.14159");
}

TEST(Selection, AreasHeadingsAndSums) {
    CKwbbDoc doc;
    doc.m_dataMain = SizedSheet(3, 4);
    // Cells are stored row by row, four to a row here, so row 0 holds "5", "abc", "" and " 2.5 ".
    doc.m_dataMain.aCells = {"5", "abc", "", " 2.5 ", "x", "1", "", "", "", "", "", ""};
    CKwbbData& sheet = doc.m_dataMain;
    EXPECT_FALSE(doc.IsInSelection(0, 0));
    // Mode 1 selects characters inside the current cell. No cell counts as selected then, yet the
    // sum expression still offers the number of cell 0,0.
    sheet.nSelMode = 1;
    EXPECT_FALSE(doc.IsInSelection(0, 0));
    EXPECT_EQ(doc.GetSelSumExpression(), "5");
    sheet.nSelMode = 2;
    // The corners are given right to left on purpose: a selection may be dragged either way. The
    // sum skips "abc" and the empty cell and trims " 2.5 ", giving 5+2.5.
    sheet.ptSelFrom = {3, 0};
    sheet.ptSelTo = {0, 0};
    EXPECT_TRUE(doc.IsInSelection(2, 0));
    EXPECT_EQ(doc.GetSelSumExpression(), "5+2.5");

    // Column -1 means a row heading, row -1 a column heading, and both together the corner. A
    // heading is inside only if the area spans its full row or column: {0, 1, 3, 1} covers row 1
    // of this 3 by 4 sheet, while {1, 1, 3, 1} misses column 0.
    const struct {
        CBbRect area;
        int column, row;
        bool inside;
    } cases[] = {
        {{0, 0, 3, 2}, -1, -1, true}, {{0, 0, 3, 1}, -1, -1, false}, {{0, 1, 3, 1}, -1, 1, true},
        {{1, 1, 3, 1}, -1, 1, false}, {{2, 0, 2, 2}, 2, -1, true},   {{2, 0, 2, 1}, 2, -1, false},
        {{1, 1, 2, 2}, 2, 2, true},   {{1, 1, 2, 2}, 3, 2, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(doc.IsInArea(c.area, c.column, c.row), c.inside) << c.column << "," << c.row;

    // Ctrl adds the current area and starts a new one; a plain click clears the added areas.
    EXPECT_FALSE(doc.OnAreaClick(1, 2, false, true));
    EXPECT_EQ(sheet.aAreas.size(), 1u);
    // Cell 3,0 now lies in the added area and 1,2 in the newly started one, so IsInSelection has
    // to look at both places.
    EXPECT_TRUE(doc.IsInSelection(3, 0));
    EXPECT_TRUE(doc.IsInSelection(1, 2));
    EXPECT_FALSE(doc.OnAreaClick(1, 2, true, true));
    EXPECT_TRUE(doc.OnAreaClick(1, 2, false, false));
    EXPECT_TRUE(sheet.aAreas.empty());

    // Each coordinate is limited by itself to columns 0 to 3 and rows 0 to 2. The two ends are not
    // sorted, so the selection still runs from bottom left to top right.
    sheet.ptSelFrom = {-3, 5};
    sheet.ptSelTo = {4, -1};
    doc.ClampSelection();
    EXPECT_EQ(sheet.ptSelFrom, (CBbPair{0, 2}));
    EXPECT_EQ(sheet.ptSelTo, (CBbPair{3, 0}));
}

TEST(Selection, NumberFormatChangeAndRestore) {
    CKwbbDoc doc;
    doc.m_dataMain = SizedSheet(2, 2);
    CKwbbData& sheet = doc.m_dataMain;
    // Index 3 is column 1, row 1. The selected row then mixes {2, 2} and {0, 0}, which is why same
    // comes back false.
    sheet.aNumFormat[3] = {0, 0};
    sheet.nSelMode = 2;
    sheet.ptSelFrom = {0, 1};
    sheet.ptSelTo = {1, 1};
    sheet.ptCur = {0, 1};
    CBbPair format;
    bool same = true;
    doc.GetSelNumFormat(format, same);
    EXPECT_FALSE(same);
    // With false the call leaves the formats alone: the undo text of the next call still lists the
    // old values.
    EXPECT_EQ(doc.SetSelNumFormat(1, 3, false), "");
    const std::string undo = doc.SetSelNumFormat(1, 3, true);
    // One line per cell: column, row, then the two numbers of the format it had before the change.
    EXPECT_EQ(undo, "0 1 2 2\n1 1 0 0\n");
    doc.GetSelNumFormat(format, same);
    EXPECT_TRUE(same);
    // Restoring writes the listed formats and returns the ones it replaced in the same form, so
    // its result can be fed back in as the redo text.
    const std::string redo = doc.RestoreNumFormat(undo);
    EXPECT_EQ(sheet.aNumFormat[3], (CBbPair{0, 0}));
    EXPECT_EQ(redo, "0 1 1 3\n1 1 1 3\n");
    EXPECT_EQ(doc.RestoreNumFormat(""), "");
}

TEST(FontCodes, RangesInsertsDeletesAndMarks) {
    const std::string Q = "\x1BQ255\x1C";
    // Range ends count characters without the codes and may come in either order, as 6, 0 does. A
    // range that reaches the end of the text needs no closing code, and bolding a bold range adds
    // no second pair.
    const struct {
        const char* what;
        std::string result;
        std::string expected;
    } cases[] = {
        {"bold range", CKwbbDoc::ApplyFontToRange("abcdef", 2, 4, Bold(), G), "ab" + G + "cd" + H + "ef"},
        {"bold whole", CKwbbDoc::ApplyFontToRange("abcdef", 6, 0, Bold(), G), G + "abcdef"},
        {"re-bold", CKwbbDoc::ApplyFontToRange("ab" + G + "cd" + H + "ef", 2, 4, Bold(), G),
         "ab" + G + "cd" + H + "ef"},
        {"unbold middle", CKwbbDoc::ApplyFontToRange(G + "abcdef", 2, 4, CBbFont(), H),
         G + "ab" + H + "cd" + G + "ef"},
        {"normalise",
         CKwbbDoc::NormalizeFontCodes("\x1B"
                                      "A\x1B"
                                      "Babc" +
                                      G),
         "abc"},
        {"fill values",
         CKwbbDoc::FillCodeValues("\x1BP" + G,
                                  [] {
                                      CBbFont f;
                                      // The bare P code takes its number from this height and
                                      // gains the closing 0x1C. G carries no value and stays as it
                                      // is.
                                      f.height = 20;
                                      return f;
                                  }()),
         "\x1BP20\x1C" + G},
        {"build",
         CKwbbDoc::BuildFontCodes(Bold(),
                                  [] {
                                      CBbFont f;
                                      f.italic = true;
                                      // Going from bold to this font yields just the differences:
                                      // Q with 255 for the colour, A for italic, and H because the
                                      // weight falls back to normal.
                                      f.color = 255;
                                      return f;
                                  }()),
         Q +
             "\x1B"
             "A" +
             H},
        {"remove overridden",
         CKwbbDoc::RemoveConflictingCodes(G + "a" + H +
                                              "\x1B"
                                              "Ab",
                                          G),
         "a\x1B"
         "Ab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;

    // A position takes the font of the character before it: 1 follows the plain "a", 2 follows the
    // bold "b". Position 0 has no such character and takes the codes at the start of the text.
    EXPECT_EQ(CKwbbDoc::ParseFontCodes("a" + G + "b", 1).weight, 400);
    EXPECT_EQ(CKwbbDoc::ParseFontCodes("a" + G + "b", 2).weight, 700);
    EXPECT_EQ(CKwbbDoc::ParseFontCodes(G + "a", 0).weight, 700);
    // 16 Chinese characters are 32 GBK bytes: the face keeps 15 of them.
    std::string face;
    for (int i = 0; i < 16; ++i)
        face += "宋";
    // The limit is counted in GBK bytes but the result is UTF-8, where each of these characters
    // takes three bytes, hence 15 * 3.
    EXPECT_EQ(CKwbbDoc::ParseFontCodes("\x1BO" + face + "\x1C" + "a", 0).face, face.substr(0, 15 * 3));
    // A code is overridden by one that sets the same property. H and G both set the weight,
    // whereas A sets italic and survives.
    EXPECT_TRUE(CKwbbDoc::IsCodeOverridden(H, G));
    EXPECT_FALSE(
        CKwbbDoc::IsCodeOverridden("\x1B"
                                   "A",
                                   G));
}

TEST(FontCodes, EditingCodedTexts) {
    const struct {
        const char* what;
        std::string text;
        // Positions leave out the codes and count GBK bytes, so the place behind 中 in "a中b" is 3,
        // and deleting that character moves it back to 1.
        int position;
        int count;  // 0: insert "x"
        std::string expected;
        int newPosition;
    } cases[] = {
        {"insert after leading code", G + "ab", 0, 0, G + "xab", 1},
        {"insert after bold range", G + "ab" + H + "cd", 2, 0, G + "abx" + H + "cd", 3},
        {"backspace over a Chinese character", "a中b", 3, -1, "ab", 1},
        // 丂 is 0x81 0x40 in GBK: its trail byte is below 0x80, yet it is one character.
        {"backspace over a low trail byte", "a丂b", 3, -1, "ab", 1},
        {"delete forward", "a中b", 1, 1, "ab", 1},
        {"delete the last character drops its codes", "a" + G + "b", 2, -1, "a", 1},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        // Both calls move the position along with the text. Inserted text joins the font of the
        // character before it: "x" at 2 goes in front of H and becomes bold.
        int position = c.position;
        if (c.count == 0)
            CKwbbDoc::InsertCodedText(text, "x", position);
        else
            CKwbbDoc::DeleteCodedChars(text, position, c.count);
        EXPECT_EQ(text, c.expected) << c.what;
        EXPECT_EQ(position, c.newPosition) << c.what;
    }

    std::string coloured =
        "\x1BQ255\x1C"
        "abcdef";
    // The range may be given backwards. The cut piece comes back without codes, and the colour
    // code stays for the remaining text.
    EXPECT_EQ(CKwbbDoc::CutCodedRange(coloured, 4, 2), "cd");
    EXPECT_EQ(coloured,
              "\x1BQ255\x1C"
              "abef");
    std::string bold = "ab" + G + "cd" + H + "ef";
    // This cut crosses the end of the bold range. H has to survive between "c" and "f", or "f"
    // would turn bold.
    EXPECT_EQ(CKwbbDoc::CutCodedRange(bold, 3, 5), "de");
    EXPECT_EQ(bold, "ab" + G + "c" + H + "f");

    // Each Chinese character and each run of Latin letters is one part. Spaces are removed, marks
    // go between parts but not at the ends, and the return value is the number of marks.
    const struct {
        std::string text;
        std::string expected;
        int marks;
    } marks[] = {{"中文", "中" + I + "文", 1},
                 {"ab cd", "ab" + I + "cd", 1},
                 {"中  ab ", "中" + I + "ab", 1},
                 {" ab中c", "ab" + I + "中" + I + "c", 2}};
    for (const auto& m : marks) {
        std::string text = m.text;
        EXPECT_EQ(CKwbbDoc::InsertDistributeMarks(text), m.marks) << m.text;
        EXPECT_EQ(text, m.expected) << m.text;
    }
}

TEST(FontCodes, SelectionFontAndDifferingCodes) {
    CKwbbDoc doc;
    doc.m_dataMain = SizedSheet(1, 2);
    doc.m_dataMain.aCells = {"ab" + G + "cd", G + "x"};
    CKwbbData& sheet = doc.m_dataMain;
    CBbFont font;
    std::string letters;
    // The font comes from the start of the selection, and the letters hold the codes by which the
    // rest differs from it.
    sheet.nSelMode = 1;  // "abc": plain, then bold
    sheet.nTextSelFrom = 0;
    sheet.nTextSelTo = 3;
    doc.GetSelectionFont(font, letters);
    EXPECT_EQ(font.weight, 400);
    EXPECT_EQ(letters, G);
    // letters still holds G from the call before, so this also shows that the result is emptied
    // when the selection is uniform.
    sheet.nTextSelTo = 2;
    doc.GetSelectionFont(font, letters);
    EXPECT_EQ(letters, "");
    sheet.nSelMode = 2;  // both cells, from the bold one
    // The starting cell decides the font even though it lies to the right: bold from "x", with H
    // for the plain "ab" of the other cell.
    sheet.ptSelFrom = {1, 0};
    sheet.ptSelTo = {0, 0};
    doc.GetSelectionFont(font, letters);
    EXPECT_EQ(font.weight, 700);
    EXPECT_EQ(letters, H);
    EXPECT_TRUE(doc.ApplyFontToSelection(Bold(), G));
    // The code in the middle merges into one at the front. Undo therefore has to restore the old
    // string, since the new one no longer tells where bold began.
    EXPECT_EQ(sheet.aCells[0], G + "abcd");
    EXPECT_EQ(doc.m_arrUndo.back().m_nKind, 2);
    ASSERT_TRUE(doc.ReplayUndo(true));
    EXPECT_EQ(sheet.aCells[0], "ab" + G + "cd");
}
