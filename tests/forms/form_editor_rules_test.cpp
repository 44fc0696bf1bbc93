/*
 * Checks the rules for a form's heading blocks and head notes without opening a window: the first
 * free heading cell, overlap between blocks, copying to clipboard text and pasting it back, and
 * whether a note's place or prompt is already taken. The cases build a CFormDef in memory and hand
 * it to free functions. The clipboard tests pass the text from the copy function straight to the
 * paste function, so both are held to one format.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "forms/head_note_rules.h"
#include "forms/top_word_rules.h"

namespace {

struct Block {
    int col1, row1, col2, row2;
};

// Three displayed columns (one hidden among them) under `rows` heading rows.
CFormDef Heading(int rows, const std::vector<Block>& blocks) {
    CFormDef def;
    def.nTopNum = rows;
    // Four columns are made, yet block coordinates run from 1 to 3 because the hidden one takes no
    // number.
    for (int type : {100, 3, 101, 100})
        def.columns.emplace_back().Set(type, 1010, 0, 0, "栏/NUMBER/RIGHT");
    for (const Block& b : blocks)
        def.topWords.emplace_back().Set(b.col1, b.row1, b.col2, b.row2, "块");
    return def;
}

TEST(TopWordRules, FirstFreeCellGoesRowByRow) {
    using Cell = std::optional<std::pair<int, int>>;
    // The expected pair is (column, row). In the first case column 1 is taken in both rows and
    // columns 2 to 3 in row 1, so the search runs through row 1, skips column 1 of row 2 and stops
    // at (2, 2).
    const struct {
        int rows;
        std::vector<Block> blocks;
        Cell free;
    } cases[] = {
        {2, {{1, 1, 1, 2}, {2, 1, 3, 1}}, std::pair{2, 2}},
        {2, {}, std::pair{1, 1}},
        {2, {{1, 1, 1, 1}, {1, 2, 3, 2}}, std::pair{2, 1}},
        {2, {{1, 1, 1, 2}, {2, 1, 3, 1}, {2, 2, 3, 2}}, std::nullopt},
        {1, {{1, 1, 3, 1}}, std::nullopt},  // the hidden column has no cell
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirstFreeTopCell(Heading(c.rows, c.blocks)), c.free) << c.blocks.size();
}

TEST(TopWordRules, OverlapIgnoresTheBlockBeingEdited) {
    const CFormDef def = Heading(2, {{1, 1, 1, 2}, {2, 1, 3, 1}});
    const struct {
        Block block;
        // Index in topWords of the block being edited; -1 tests against every block.
        int skip;
        bool overlaps;
    } cases[] = {
        {{2, 1, 2, 2}, 1, false},  // only block 1 is under it, and that is the one edited
        {{2, 1, 2, 2}, -1, true}, {{1, 1, 2, 1}, 1, true},   {{1, 1, 1, 2}, 0, false},
        {{1, 2, 1, 2}, -1, true}, {{2, 2, 3, 2}, -1, false},
    };
    for (const auto& c : cases) {
        CFormTopWord block;
        block.Set(c.block.col1, c.block.row1, c.block.col2, c.block.row2, "新");
        EXPECT_EQ(TopWordOverlaps(def, block, c.skip), c.overlaps) << c.block.col1 << c.block.row1 << c.skip;
    }
}

TEST(TopWordRules, ClipboardRoundTripAppendsEvenOverlappingBlocks) {
    CFormDef source = Heading(2, {});
    source.topWords.emplace_back().Set(1, 1, 1, 2, "名称");
    source.topWords.emplace_back().Set(2, 1, 3, 1, "金额");
    source.topWords.emplace_back().Set(2, 2, 3, 2, "不复制");
    // Two lines go out per chosen block: its text, then column and row of the first and last
    // corner. Index 2 is not asked for and must not appear.
    const std::string text = TopWordsClipboardText(source, {0, 1});
    EXPECT_EQ(text, "名称\n1,1,1,2\n金额\n2,1,3,1\n");

    CFormDef target = Heading(2, {{1, 1, 3, 2}});
    EXPECT_EQ(PasteTopWords(target, text), 2);
    ASSERT_EQ(target.topWords.size(), 3u);
    EXPECT_EQ(target.topWords[1], source.topWords[0]);
    EXPECT_EQ(target.topWords[2], source.topWords[1]);

    // An odd number of lines pastes nothing; a field that is no number reads 0; the last piece
    // without a line feed is dropped.
    EXPECT_EQ(PasteTopWords(target, "名称\n1,1,1,2\n金额\n"), 0);
    // Two whole lines make one block. The fields 1, x, 2 and a missing fourth read as 1, 0, 2, 0.
    EXPECT_EQ(PasteTopWords(target, "甲\n1,x,2\n乙"), 1);
    EXPECT_EQ(target.topWords.size(), 4u);
    EXPECT_EQ(target.topWords.back().nRow1, 0);
    EXPECT_EQ(target.topWords.back().nCol2, 2);
    EXPECT_EQ(target.topWords.back().nRow2, 0);
}

TEST(HeadNoteRules, ClipboardRoundTripKeepsTheSystemFlag) {
    CFormDef source;
    source.notes.emplace_back().Set(0, 0, 1205, 1, 0, "", "单位：");
    source.notes.emplace_back().Set(1, 2, 2050, 0, 1, "制表人", "系统生成");
    // The index order {1, 0} decides the order of the text. A note takes seven lines, and an empty
    // prompt still takes its own.
    const std::string text = HeadNotesClipboardText(source, {1, 0});
    EXPECT_EQ(text, "制表人\n系统生成\n1\n2\n2050\n0\n1\n\n单位：\n0\n0\n1205\n1\n0\n");

    CFormDef target;
    EXPECT_EQ(PasteHeadNotes(target, text), 2);
    ASSERT_EQ(target.notes.size(), 2u);
    EXPECT_EQ(target.notes[0], source.notes[1]);
    EXPECT_EQ(target.notes[1], source.notes[0]);
    // Six lines are one short of a note, so nothing is added.
    EXPECT_EQ(PasteHeadNotes(target, "a\nb\n0\n0\n0\n0\n"), 0);
    EXPECT_EQ(target.notes.size(), 2u);
}

TEST(HeadNoteRules, APlaceIsAreaLineAndPercentWhateverTheLength) {
    CFormDef def;
    // Position 20 matches 1220 and 21 does not: the last two digits are the percent, the digits
    // before them the length.
    def.notes.emplace_back().Set(0, 1, 1220, 1, 0, "甲", "甲：");
    const struct {
        int tail, row, position;
        bool taken;
    } cases[] = {{0, 1, 20, true}, {1, 1, 20, false}, {0, 0, 20, false}, {0, 1, 21, false}};
    for (const auto& c : cases)
        EXPECT_EQ(NotePlaceTaken(def, c.tail, c.row, c.position), c.taken) << c.tail << c.row << c.position;
    EXPECT_TRUE(NotePromptTaken(def, "甲", -1));
    // Index 0 is the note itself, which may keep its own prompt.
    EXPECT_FALSE(NotePromptTaken(def, "甲", 0));
}

}  // namespace
