// Editing one cell without a window: caret steps, typed insertions with the value check, deletions
// over Chinese text, and the undo stacks.
#include "forms/form_edit_model.h"

#include <gtest/gtest.h>

#include "forms/form_undo.h"

namespace {

const KwCellType kText{"STRING NOT", 0, 0};
const KwCellType kNumber{"NUMBER", 10, 2};

TEST(FormEditModel, TypedTextGoesInAtTheCaretWhenTheValueCheckTakesIt) {
    struct Case {
        std::string text;
        int caret;
        KwCellType type;
        std::string typed;
        bool taken;
        std::string result;
        int caretAfter;
    };
    const Case cases[] = {
        {"借方", 2, kText, "金", true, "借金方", 4},  // a Chinese character counts two bytes
        {"借方", 4, kText, "ab", true, "借方ab", 6},
        {"12", 2, kNumber, "。", true, "12.", 3},     // the full-width stop is a point in numbers
        {"摘", 2, kText, "。", true, "摘。", 4},      // and stays itself in text
        {"12", 1, kNumber, "x", false, "12", 1},      // a refused character changes nothing
        {"1.25", 4, kNumber, "5", false, "1.25", 4},  // one decimal too many
        {"ab", 1, {"STRING NOT |[]'", 0, 0}, "'", false, "ab", 1},
        {"", 0, kNumber, "-", true, "-", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " + " + c.typed);
        CFormEditModel editor(c.text, c.caret, c.type);
        EXPECT_EQ(editor.Insert(c.typed), c.taken);
        EXPECT_EQ(editor.Text(), c.result);
        EXPECT_EQ(editor.Caret(), c.caretAfter);
        EXPECT_FALSE(editor.HasSelection());
    }
}

TEST(FormEditModel, CaretStepsAndDeletionsNeverSplitACharacter) {
    // GBK trail bytes of 0x40-0x7E have no high bit; stepping counts whole characters anyway.
    CFormEditModel editor("A借@方", 99, kText);
    EXPECT_EQ(editor.Caret(), 6);
    EXPECT_TRUE(editor.StepLeft());
    EXPECT_EQ(editor.Caret(), 4);
    EXPECT_TRUE(editor.StepLeft());
    EXPECT_TRUE(editor.StepLeft());
    EXPECT_EQ(editor.Caret(), 1);
    EXPECT_TRUE(editor.StepRight());
    EXPECT_EQ(editor.Caret(), 3);

    struct Case {
        int caret;
        bool backspace;
        bool done;
        std::string result;
        int caretAfter;
    };
    const Case cases[] = {
        {3, true, true, "A@方", 1},  // Backspace after a Chinese character takes both bytes
        {6, true, true, "A借@", 4},  {0, true, false, "A借@方", 0},
        {1, false, true, "A@方", 1},  // Delete at a Chinese character takes both bytes
        {4, false, true, "A借@", 4}, {6, false, false, "A借@方", 6},
        {2, true, true, "借@方", 0},  // a caret inside a character snaps to its start first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caret);
        CFormEditModel one("A借@方", c.caret, kText);
        EXPECT_EQ(c.backspace ? one.Backspace() : one.Delete(), c.done);
        EXPECT_EQ(one.Text(), c.result);
        EXPECT_EQ(one.Caret(), c.caretAfter);
    }
}

TEST(FormEditModel, SelectedCharactersAreCopiedAndDeletedWhole) {
    CFormEditModel editor("收到货款", 0, kText);
    editor.Select(2, 6);
    EXPECT_EQ(editor.SelectedText(), "到货");
    EXPECT_TRUE(editor.DeleteSelection());
    EXPECT_EQ(editor.Text(), "收款");
    EXPECT_EQ(editor.Caret(), 2);
    EXPECT_FALSE(editor.DeleteSelection());
    // Extending with Shift keeps the anchor.
    editor.End();
    editor.StepLeft(true);
    EXPECT_EQ(editor.SelectedText(), "款");
}

TEST(FormUndoStacks, OnlyRealChangesArePushedAndANewEditEmptiesRedo) {
    CFormUndoStacks stacks;
    const CFormUndoItem empty(0, 1, 2, "TEXT", "");
    const CFormUndoItem typed(1, 1, 2, "TEXT", "5");
    // Typing the text a cell already has pushes nothing.
    EXPECT_FALSE(stacks.Push(empty, empty));
    EXPECT_TRUE(stacks.Push(empty, typed));
    // The same state on top is not pushed twice.
    EXPECT_FALSE(stacks.Push(empty, typed));
    EXPECT_EQ(stacks.UndoStack().size(), 1u);

    const auto popped = stacks.Pop(true);
    ASSERT_TRUE(popped);
    EXPECT_EQ(*popped, empty);
    stacks.PushOther(true, typed, *popped);
    EXPECT_TRUE(stacks.CanRedo());
    stacks.PushOther(true, empty, empty);  // equal states: nothing goes over
    EXPECT_EQ(stacks.RedoStack().size(), 1u);

    EXPECT_TRUE(stacks.Push(empty, CFormUndoItem(1, 1, 2, "TEXT", "7")));
    EXPECT_FALSE(stacks.CanRedo());
    EXPECT_FALSE(stacks.Pop(false));
}

}  // namespace
