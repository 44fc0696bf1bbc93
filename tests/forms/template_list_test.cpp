/*
 * Exercises the list of form templates in which users add, delete, paste, export and import their
 * own forms beside the built-in ones. Forms live as rows of KwFormList, and most tests act on the
 * list and then compare the table through StoredForms. The list shows what it last read, so rows
 * stored directly need a Refill before they appear. Answers and file paths for the dialogs are
 * queued before the call that asks for them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "common/temp_folder.h"
#include "forms/form_window_fixture.h"
#include "forms/user_forms.h"
#include "platform/database.h"
#include "res/command_ids.h"
#include "res/forms_ids.h"
#include "ui/list_clipboard.h"

namespace {

using formtest::FormWindows;
using formtest::kModule;

// The module's stored forms as "number:open:title", in number order.
std::vector<std::string> StoredForms(CDaoDatabase* db, int module = kModule) {
    std::vector<std::string> forms;
    platform::Statement rows(
        *db, "SELECT nForm, nOpen, RTrim(sFna) FROM KwFormList WHERE nFlag=?1 ORDER BY nForm");
    rows.bind(1, static_cast<std::int64_t>(module));
    while (rows.step())
        forms.push_back(std::to_string(rows.int64(0)) + ":" + std::to_string(rows.int64(1)) + ":" +
                        rows.text(2));
    return forms;
}

// The system's temporary folder pointed at a folder of the test's own.
class ScopedTempDir {
  public:
    ScopedTempDir() {
        // The old value is copied into a string before setenv runs, since the pointer from getenv
        // may not survive a change of the variable.
        if (const char* old = std::getenv("TMPDIR")) saved_ = old;
        setenv("TMPDIR", folder_.path().c_str(), 1);
    }
    ~ScopedTempDir() {
        // An empty saved value stands for a variable that was not set, so it is removed again
        // instead of being left as an empty path.
        if (saved_.empty()) {
            unsetenv("TMPDIR");
        } else {
            setenv("TMPDIR", saved_.c_str(), 1);
        }
    }
    bool IsEmpty() const { return std::filesystem::is_empty(folder_.path()); }

  private:
    // Members are built before the constructor's body and destroyed after the destructor's, so
    // TMPDIR names this folder only while it exists.
    test::TempFolder folder_{"tmp"};
    std::string saved_;
};

class TemplateList : public FormWindows {
  protected:
    void SetUp() override {
        // The base class prepares the database and the windows that StoreForm and list() need, so
        // it has to come first.
        FormWindows::SetUp();
        StoreForm(kModule, 0, "样表", 0);
        StoreForm(kModule, 3, "甲", 1);
        StoreForm(kModule, 4, "复件_乙", 1);
        list().Refill();
    }
};

TEST_F(TemplateList, UserFormsFollowTheTemplatesItemsWithTheirStoredTitles) {
    // The leading tab is stored with the title but must not show in the list, where the row reads
    // 分页合计.
    StoreForm(kModule, 5, "\t分页合计", 1);
    list().Refill();
    std::vector<std::string> rows;
    for (int row = 0; row < list().GetItemCount(); ++row)
        rows.push_back(list().GetItemText(row, 0) + "/" + list().GetItemText(row, 2));
    EXPECT_EQ(rows, (std::vector<std::string>{"固定表/0", "样表/0", "只读表/1", "禁用表/2", "甲/3",
                                              "复件_乙/4", "分页合计/5"}));
    CFormItem item;
    ASSERT_TRUE(app.type->FindFormItem(item, kModule, 3));
    EXPECT_TRUE(item.IsUserForm());
    EXPECT_EQ(item.strRight, "9999") << "a user form copies the template's last built-in item";
    // The index counts from zero over the listed items with 固定表 included, so 复件_乙 in sixth place
    // is 5.
    EXPECT_EQ(app.type->GetItemIndex(kModule, 4), 5);
}

TEST_F(TemplateList, AddingCopiesTheLastFormUnderTheNextFreeNumber) {
    // An imported built-in form sits on the number after the last user form.
    StoreForm(kModule, 5, "载入的表", 0);
    // Selecting the built-in form shows that the selection does not decide what is copied: the
    // source is the last user form, 4. Number 5 is taken by the imported form, so the copy gets 6.
    Select(kModule, 0);
    list().OnAddTemplate();
    EXPECT_EQ(StoredForms(db()),
              (std::vector<std::string>{"0:0:样表", "3:1:甲", "4:1:复件_乙", "5:0:载入的表", "6:1:复件_乙"}));
    EXPECT_EQ(list().GetFirstSelected(), list().FindRow(kModule, 6));

    Select(kModule, 3);
    list().OnAddTemplate();
    EXPECT_EQ(StoredForms(db()).back(), "7:1:复件_乙") << "no second copy mark";
}

TEST_F(TemplateList, DeletingRemovesOnlyUserFormsAndKeepsBuiltInRowsSelected) {
    list().ClearSelection();
    // A built-in form and a user form are selected together; only the second may go, and the first
    // has to stay selected.
    list().SetItemSelected(list().FindRow(kModule, 0), true);
    list().SetItemSelected(list().FindRow(kModule, 3), true);
    prompt.queueAnswer(platform::Answer::Yes);
    list().DeleteItems();
    EXPECT_EQ(prompt.texts().front(), "真的要删除文档模扳吗？");
    EXPECT_EQ(StoredForms(db()), (std::vector<std::string>{"0:0:样表", "4:1:复件_乙"}));
    EXPECT_EQ(list().GetSelectedIndexes(), std::vector<int>{list().FindRow(kModule, 0)});
}

// B retitles form 3 on a connection of his own after A's list showed it: A's delete keeps it, tells
// why, and still deletes form 4 as shown.
TEST_F(TemplateList, ADeleteKeepsAFormAnotherOperatorRetitled) {
    // The temporary connection is gone after this statement and the list is not refilled, so it
    // still shows 甲 while the table already holds 丙. The delete has to notice that difference, and
    // its message names the title the operator saw.
    CDaoDatabase(db()->name())
        .execute("Update KwFormList Set sFna='丙' Where nFlag=107 And nForm=3", platform::dbFailOnError);
    list().ClearSelection();
    list().SetItemSelected(list().FindRow(kModule, 3), true);
    list().SetItemSelected(list().FindRow(kModule, 4), true);
    prompt.queueAnswer(platform::Answer::Yes);
    list().DeleteItems();
    EXPECT_EQ(prompt.texts().back(), "文档模板“甲”（模板号107，序号3）已被其他操作员修改，不能删除！");
    EXPECT_EQ(StoredForms(db()), (std::vector<std::string>{"0:0:样表", "3:1:丙"}));
}

TEST_F(TemplateList, PasteIntoTheSameOrAnotherYearFile) {
    const std::string other = app.set->addYear(2007);
    {
        // The block closes this connection before the paste opens the same file.
        CDaoDatabase otherDb(other);
        StoreForm(kModule, 9, "外来表", 1, &otherDb);
        StoreForm(kModule, 3, "外来甲", 1, &otherDb);
    }
    struct Case {
        const char* name;
        std::string source;
        std::vector<std::string> lines;
        std::optional<platform::Answer> answer;  // to the question whether to overwrite
        std::string expectedLast;                // the stored form with the highest number afterwards
        std::string expectedThree;
    };
    const std::string here = app.GetDataFile().GetFilePath();
    // The cases share one database and build on each other, so their order matters. The first adds
    // form 5, and the second still finds 5 as the last, which proves that two lines add nothing. A
    // copy within the same file gets a new number and the 复件_ mark, while a form from another file
    // keeps its number and title, replacing form 3 only after Yes.
    const Case cases[] = {
        {"same file: a copy after the last form", here, {"107 3"}, std::nullopt, "5:1:复件_甲", "3:1:甲"},
        {"two lines: nothing", here, {"107 3", "107 4"}, std::nullopt, "5:1:复件_甲", "3:1:甲"},
        {"other file, free number", other, {"107 9"}, std::nullopt, "9:1:外来表", "3:1:甲"},
        {"other file, existing number, No", other, {"107 3"}, platform::Answer::No, "9:1:外来表", "3:1:甲"},
        {"other file, existing number, Yes",
         other,
         {"107 3"},
         platform::Answer::Yes,
         "9:1:外来表",
         "3:1:外来甲"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::WriteClipboardItems(res::kTemplateListClipboard, false, c.source, c.lines);
        // Queued only where the form number exists already, because the other cases must not ask.
        if (c.answer) prompt.queueAnswer(*c.answer);
        list().Paste();
        const std::vector<std::string> stored = StoredForms(db());
        EXPECT_EQ(stored.back(), c.expectedLast);
        EXPECT_NE(std::ranges::find(stored, c.expectedThree), stored.end());
    }
}

TEST_F(TemplateList, StructureFilesCarryStoredFormsAndComeBackAsCopies) {
    // Has to exist before the export starts, so that the temporary database lands in this folder
    // and its removal can be checked.
    ScopedTempDir temp;
    const std::string file = app.set->folder() + "/结构.yqdtempl";

    // A never-opened form alone writes nothing.
    Select(kModule, 1);
    prompt.queuePath(file);
    list().OnUnloadStructure();
    EXPECT_EQ(prompt.lastText(), "没有卸出文档结构！");
    EXPECT_FALSE(std::filesystem::exists(file));

    list().ClearSelection();
    // Form 1 is selected once more beside two stored forms. It is left out of the file without
    // stopping the export, so the import brings back two forms, not three.
    for (int form : {1, 3, 4})
        list().SetItemSelected(list().FindRow(kModule, form), true);
    prompt.queuePath(file);
    list().OnUnloadStructure();
    EXPECT_EQ(prompt.lastText(), "已成功地将文档结构卸出到文件：" + file + "！");
    EXPECT_TRUE(temp.IsEmpty()) << "the temporary database is gone";

    // Both forms exist here: No makes copies after the template's last form.
    prompt.queuePath(file);
    // One answer for each of the two forms, since the question is put separately for both.
    prompt.queueAnswer(platform::Answer::No);
    prompt.queueAnswer(platform::Answer::No);
    list().OnLoadStructure();
    EXPECT_EQ(prompt.lastText(), "已成功地从文件：" + file + "中载入文档结构！");
    // The copies take numbers 5 and 6 and keep their titles: unlike a paste within the same file,
    // an import puts no copy mark before 甲.
    EXPECT_EQ(StoredForms(db()),
              (std::vector<std::string>{"0:0:样表", "3:1:甲", "4:1:复件_乙", "5:1:甲", "6:1:复件_乙"}));
    EXPECT_NE(list().FindRow(kModule, 6), -1);
    EXPECT_TRUE(temp.IsEmpty());

    // The next export proposes the folder of the last one.
    Select(kModule, 3);
    // No path means that the file dialog is cancelled, so the row read below still names the file
    // used by the export and import above.
    prompt.queuePath(std::nullopt);
    list().OnUnloadStructure();
    CSysCsRow row;
    ASSERT_EQ(CSysCsRow(app.GetSettingsDatabase()).Read(res::kCsStructureFiles, res::kCsnLastImport, row), 1);
    EXPECT_EQ(row.CsVal, file);
}

}  // namespace
