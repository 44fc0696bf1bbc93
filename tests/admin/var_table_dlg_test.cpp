// The variable table: the name rule, the copy and paste of variables and the variable dialog's
// checks against the table being edited.
#include "admin/var_table_dlg.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include "admin/var_table_edit.h"
#include "core/store_refusal.h"
#include "platform/scripted_prompt.h"
#include "ui/kw_edit.h"

namespace {

TEST(VarTable, NamesBeginWithOneHashAndSomethingAfterIt) {
    // A second "#" makes a name invalid wherever the rest is sound, as in "#a#b"; digits straight
    // after the first one are allowed.
    const std::pair<const char*, bool> cases[] = {
        {"#", false}, {"a1", false}, {"#a#b", false}, {"", false}, {"#a1", true}, {"#12", true},
    };
    for (const auto& [name, valid] : cases)
        EXPECT_EQ(IsValidVarName(name), valid) << name;
}

TEST(VarTable, CopiedVariablesPasteBackWithTypesAndLineBreaks) {
    // The line break, the single quote and the double quotes are characters a text format could
    // split or escape wrongly. The whole variables are compared, so the types 4 and 5 must come
    // back too.
    const std::vector<CKwVar> copied{{"#a", "1+\n2", 4, "一'二"}, {"#b", "\"x\"", 5, ""}};
    CKwVarTable empty;
    platform::ScopedScriptedPrompt prompt;
    PasteVars(empty, VarsFromClipboardItems(VarClipboardItems(copied)));
    EXPECT_EQ(empty.m_vars, copied);
    // The table was empty, so no name could collide and no question is asked.
    EXPECT_TRUE(prompt.messages().empty());
}

TEST(VarTable, APastedNameInUseIsReplacedOnlyWhenTheUserAgrees) {
    CKwVarTable table;
    table.m_vars = {{"#a", "1", 4, ""}, {"#b", "2", 4, ""}};
    platform::ScopedScriptedPrompt prompt;
    // The answers are used in the order the questions come: No keeps #a at "1", Yes turns #b into
    // "8".
    prompt.queueAnswer(platform::Answer::No);
    prompt.queueAnswer(platform::Answer::Yes);
    // #c is new to the table, so it is added at the end without a question; that is why two
    // messages are expected for three variables. A replaced variable keeps its place.
    PasteVars(table, {{"#a", "9", 4, ""}, {"#b", "8", 4, ""}, {"#c", "7", 100, ""}});
    EXPECT_EQ(table.m_vars,
              (std::vector<CKwVar>{{"#a", "1", 4, ""}, {"#b", "8", 4, ""}, {"#c", "7", 100, ""}}));
    ASSERT_EQ(prompt.messages().size(), 2u);
    EXPECT_EQ(prompt.messages()[0].text, "变量“#a”已存在，覆盖它吗？");
    EXPECT_EQ(prompt.messages()[0].caption, "黄牌警告：");
}

TEST(VarTable, TheVariableDialogChecksNameAndLength) {
    CKwVarTable table;
    table.m_vars = {{"#a", "1", 4, ""}, {"#b", "2", 4, ""}};
    struct Case {
        const char* previous;
        const char* name;
        int expressionLength;
        const char* message;  // "" when accepted
    };
    // A variable may keep its own name, so #a passes when the previous name is #a but is refused
    // when the previous name is empty. For the length, 101 characters count as 202 bytes and are
    // refused, while 100 count as exactly 200 and fit.
    const Case cases[] = {
        {"#a", "#a", 1, ""},
        {"#a", "#b", 1, "变量名“#b”已被使用！"},
        {"", "#a", 1, "变量名“#a”已被使用！"},
        {"", "#", 1, "变量名必须是以“#”开始"},
        {"", "#c", 101, "变量值超过200个字节，不能存盘！"},  // the column counts a Chinese character twice
        {"", "#c", 100, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ScopedScriptedPrompt prompt;
        CVarEditDlg edit("修改变量", c.previous, table, {c.previous, "", 100, ""});
        edit.show();
        edit.NameEdit().setText(QString::fromUtf8(c.name));
        // The character U+4E00 takes three bytes in UTF-8, so 100 of them are 300 bytes there. The
        // accepted case therefore fails if the check measures the UTF-8 length.
        edit.ExpressionEdit().setPlainText(QString(c.expressionLength, QChar(0x4e00)));
        edit.accept();
        EXPECT_EQ(edit.result() == QDialog::Accepted, *c.message == '\0');
        if (*c.message) {
            EXPECT_TRUE(prompt.lastText().starts_with(c.message)) << prompt.lastText();
        }
    }
}

// Pasted variables bypass the edit dialog: the table's OK refuses one wider than its column in words,
// before the store's own check could refuse it in the engine's.
TEST(VarTable, TheTableRefusesAPastedVariableWiderThanItsColumn) {
    std::string note;
    // The limit is 60 and each character counts two, so 31 is the smallest number of them that
    // goes over it.
    for (int i = 0; i < 31; ++i)
        note += "说";  // 62 bytes
    CKwVarTable table;
    table.m_vars = {{"#a", "1", 4, ""}, {"#b", "2", 4, note}};
    platform::ScopedScriptedPrompt prompt;
    CVarTableDlg dialog(table, "y.yqd");
    dialog.show();
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"变量“#b”的说明超过60个字节，不能存盘！"});
    // The selection is cleared first so that DeleteItems removes row 1 alone, the too wide #b.
    // With #a left, the same dialog then accepts.
    dialog.List().ClearSelection();
    dialog.List().SetItemSelected(1, true);
    dialog.List().DeleteItems();
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(VarTable, DeletingSelectedRowsKeepsTheOthersAndSelectsTheFirstPosition) {
    CKwVarTable table;
    table.m_vars = {{"#a", "1", 4, ""}, {"#b", "2", 4, ""}, {"#c", "3", 4, ""}, {"#d", "4", 5, ""}};
    CVarTableDlg dialog(table, "y.yqd");
    dialog.show();
    for (int row : {0, 1, 2})
        dialog.List().SetItemSelected(row, true);
    dialog.List().DeleteItems();
    // Asserted because the checks below read row 0, where #d has moved up from row 3.
    ASSERT_EQ(dialog.List().GetItemCount(), 1);
    EXPECT_EQ(dialog.List().GetItemText(0, 0), "#d");
    EXPECT_EQ(dialog.List().GetItemText(0, 2), "字符");
    // The selection goes to where the first deleted row stood, here 0.
    EXPECT_EQ(dialog.List().GetFirstSelected(), 0);
    dialog.reject();
    // The list is down to one row, yet the result must still equal the four variables passed in.
    EXPECT_EQ(dialog.Result(), table);  // cancel hands nothing back
}

}  // namespace

// OK writes through the caller's save: a refusal (another operator's variable) keeps the dialog open
// with the edits; the next OK that the save takes closes it.
TEST(VarTable, ARefusedSaveKeepsTheDialogOpenWithTheEdits) {
    CKwVarTable table;
    table.m_vars = {{"#a", "1", 4, ""}, {"#n", "2", 4, ""}};
    platform::ScopedScriptedPrompt prompt;
    bool refuse = true;
    std::vector<CKwVar> written;
    // The save stands in for the caller's store. It holds refuse and written by reference, so
    // changing refuse below decides what the next OK meets.
    CVarTableDlg dialog(table, "y.yqd", nullptr, [&](const CKwVarTable& edited) {
        if (refuse) throw StoreRefusal("变量“#b”已被其他操作员增加，不能存盘！");
        written = edited.m_vars;
    });
    dialog.show();
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // The dialog shows the refusal's own text first and adds the advice about the kept edits after
    // a blank line.
    EXPECT_EQ(
        prompt.lastText(),
        "变量“#"
        "b”已被其他操作员增加，不能存盘！\n\n您的修改没有存盘，仍留在窗口中：请记下后取消，重新打开再改。");
    EXPECT_EQ(dialog.List().Table().m_vars.size(), 2u);
    refuse = false;
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The list is filled only by a save that did not throw, so two variables here show that the
    // second OK handed over the whole table.
    EXPECT_EQ(written.size(), 2u);
}
