// The entry-type dialogs offscreen: the pattern-list check, the edit dialog's runs and the list's
// commands.
#include "ledger/entry_type_dlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <functional>

#include "core/clipboard_text.h"
#include "fixtures/entry_types.h"
#include "fixtures/other_program_codes.h"
#include "ledger/account_subject_dlg.h"
#include "ledger/entry_type_dlg_edit.h"
#include "ledger/ledger_code_places.h"
#include "ledger_fixture.h"
#include "res/command_ids.h"
#include "res/ledger_setup_dlg_ids.h"
#include "ui/dialog_fixture.h"

namespace {

using ledgertest::Strings;

// Semicolons separate patterns and hyphens separate levels, and neither may leave an empty piece
// at the start, in the middle or at the end. A level may not begin with a zero, but may contain
// one: 1002-01 is refused while 1002-10 passes.
TEST(EntryPatternList, SuitableListsAreThoseWithoutEmptyPartsOrZeroLevels) {
    struct Case {
        const char* patterns;
        bool suitable;
    };
    const Case cases[] = {
        {"1001", true},     {"1001;1002-1", true}, {"10??;55*", true}, {"1002-10", true},
        {"", false},        {"1001;;1002", false}, {"1001;-1", false}, {"1001-;1002", false},
        {"1001--1", false}, {"1002-01", false},    {";1001", false},   {"1001;", false},
        {"-1001", false},   {"1001-", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsEntryPatternListSuitable(c.patterns), c.suitable) << c.patterns;
}

// The first mark gives use0 and the second use1: √ is 1, × is 0, and a missing or other sign is 2.
// In "x√" the first sign is a Latin letter, so the text reads as 2 and 1.
TEST(EntryTypeUsage, TheTextReadsBackAsTheUsages) {
    struct Case {
        const char* text;
        int use0, use1;
    };
    const Case cases[] = {{"√×", 1, 0}, {"×", 0, 2}, {"√√", 1, 1}, {"", 2, 2}, {"x√", 2, 1}};
    for (const Case& c : cases) {
        // Starting from -1, which is not an expected result, exposes an output that ParseUsage
        // fails to set.
        int use0 = -1, use1 = -1;
        CEntryTypeList::ParseUsage(c.text, use0, use1);
        EXPECT_EQ(use0, c.use0) << c.text;
        EXPECT_EQ(use1, c.use1) << c.text;
    }
    EXPECT_EQ(CEntryTypeList::UsageText(1, 0), "√×");
    // A usage of 2 writes no mark, so 0 and 2 give a single × that reads back as the same pair.
    EXPECT_EQ(CEntryTypeList::UsageText(0, 2), "×");
}

struct EntryTypeDlgTest : ledgertest::LedgerTest {
    test::TestDialogHost host;

    // The base set-up runs first because the steps after it work on db and set. The operator's row
    // must exist before logOn, and the two types make 0003 the next free code for the tests.
    void SetUp() override {
        LedgerTest::SetUp();
        Sql("Insert Into OPR(OPNO,NA,PSD) Values('103','会计','')");
        Sql("Insert Into PWR(OPNO,PWR) Values('103','0132')");
        ASSERT_TRUE(set.logOn("103"));
        ASSERT_TRUE(test::insertEntryType(db, "0001", "提现", "1001", "1002", 1, 0));
        ASSERT_TRUE(test::insertEntryType(db, "0002", "报销", "5501", "1001", 0, 2));
    }
    static std::string Text(CEntryTypeEditDlg& edit, int id) {
        return edit.control<QLineEdit>(id)->text().toStdString();
    }
    Strings Types() {
        // No bar stands between the last two columns, so usages 1 and 0 appear as "10" at the end
        // of a row.
        return Column("Select KNO||'|'||NA||'|'||KNOj||'|'||KNOd||'|'||Use0||Use1 From Flxz Order By KNO");
    }
};

// Each case spoils one field and keeps the others valid, so the message and the focus can only
// come from that field.
TEST_F(EntryTypeDlgTest, TheEditDialogRefusesEachBadFieldWithItsMessage) {
    struct Case {
        const char *code, *name, *debit, *credit;
        int use0, use1;
        const char* message;
        int focus;
    };
    const Case cases[] = {
        {"", "甲", "1001", "1002", 1, 1, "代码为空或代码不合适！", res::kEntryTypeCodeEdit},
        {"0", "甲", "1001", "1002", 1, 1, "代码为空或代码不合适！", res::kEntryTypeCodeEdit},
        {"9", " \t", "1001", "1002", 1, 1, "名称不能为空！", res::kEntryTypeNameEdit},
        {"9", "甲", "1001;", "1002", 1, 1, "借方科目不合适！", res::kEntryTypeDebitEdit},
        {"9", "甲", "1001", "1002", -1, 1, "分录使用情况不正确！", res::kEntryTypeUseCombo},
        {"9", "甲", "1001", "1002-0", 1, 1, "贷方科目不合适！", res::kEntryTypeCreditEdit},
        {"9", "甲", "1001", "1002", 1, -1, "分录使用情况不正确！", res::kEntryTypeReverseCombo},
    };
    for (const Case& c : cases) {
        // True with an empty code opens the dialog for a new type; false with a code, as in later
        // tests, opens the stored type for a change.
        CEntryTypeEditDlg edit(true, "", &db);
        edit.show();
        test::setEditText(edit, res::kEntryTypeCodeEdit, c.code);
        test::setEditText(edit, res::kEntryTypeNameEdit, c.name);
        test::setEditText(edit, res::kEntryTypeDebitEdit, c.debit);
        test::setEditText(edit, res::kEntryTypeCreditEdit, c.credit);
        edit.control<QComboBox>(res::kEntryTypeUseCombo)->setCurrentIndex(c.use0);
        edit.control<QComboBox>(res::kEntryTypeReverseCombo)->setCurrentIndex(c.use1);
        edit.OnCommand(res::kIdOk);
        EXPECT_TRUE(edit.isVisible()) << c.message;
        EXPECT_EQ(prompt.lastText(), c.message);
        EXPECT_EQ(prompt.messages().back().icon, platform::Icon::Stop);
        EXPECT_EQ(edit.focusWidget(), edit.control(c.focus)) << c.message;
    }
    // Only the two types from SetUp are left, so none of the refused inputs was stored.
    EXPECT_EQ(Types().size(), 2u);
}

TEST_F(EntryTypeDlgTest, ChosenAccountsJoinTheListWithSemicolons) {
    Seed({{"1001", "库存现金"}, {"1002", "银行存款"}, {"1003", "其他"}});
    CEntryTypeEditDlg edit(false, "0001", &db);
    edit.show();
    // The answer has to be registered before the command, because the chooser runs modally and the
    // command returns only once it is closed.
    test::answerModalWhenIdle<CZwSubtDlg>([](CZwSubtDlg& chooser) {
        chooser.CodeList().ClearSelection();
        chooser.CodeList().SelectItems({"1003"});
        chooser.OnCommand(res::kIdOk);
        // If the chooser did not accept the choice it would stay open and the test would hang, so
        // it is closed here.
        if (chooser.isVisible()) chooser.reject();
    });
    edit.OnCommand(res::kEntryTypeChooseDebit);
    // The 1001 already in the field is kept and the chosen code is added behind it.
    EXPECT_EQ(Text(edit, res::kEntryTypeDebitEdit), "1001;1003");
    EXPECT_EQ(edit.focusWidget(), edit.control(res::kEntryTypeDebitEdit));
}

// After a successful 确认 the New command opens a second dialog filled from the first. The run
// begins with 0002 selected, so that type supplies the starting texts, and it ends when a dialog
// is rejected.
TEST_F(EntryTypeDlgTest, NewRunsAgainWithThePreviousTextsAndAFreshCode) {
    CEntryTypeDlg dialog(&db);
    dialog.show();
    dialog.List().SelectItem(1);
    Strings seen;
    test::answerModal<CEntryTypeEditDlg>([&](CEntryTypeEditDlg& edit) {
        seen.push_back(edit.windowTitle().toStdString() + " " + Text(edit, res::kEntryTypeCodeEdit) + " " +
                       Text(edit, res::kEntryTypeNameEdit));
        test::setEditText(edit, res::kEntryTypeNameEdit, " 付 款");
        // The answer for the second dialog is registered before the first one is confirmed, since
        // that confirmation is what leads to it.
        test::answerModal<CEntryTypeEditDlg>([&](CEntryTypeEditDlg& again) {
            seen.push_back(
                Text(again, res::kEntryTypeCodeEdit) + " " + Text(again, res::kEntryTypeNameEdit) + " " +
                std::to_string(again.control<QComboBox>(res::kEntryTypeReverseCombo)->currentIndex()));
            again.reject();
        });
        edit.OnCommand(res::kIdOk);
    });
    EXPECT_TRUE(dialog.List().SendCommand(res::kCmdNew));
    // The second dialog shows 0004 because 0003 was stored in between, and the name without its
    // spaces. Index 2 in its combo box is the reverse usage taken over from 0002.
    EXPECT_EQ(seen, (Strings{"新增分录类型 0003 报销", "0004 付款 2"}));
    EXPECT_EQ(Types().back(), "0003|付款|5501|1001|02");
    // The stored type becomes the only selected row, at index 2 behind the two from SetUp.
    EXPECT_EQ(dialog.List().GetSelectedIndexes(), std::vector<int>{2});
}

// The typed "2" collides with 0002, which shows that the code is brought to four digits before it
// is compared.
TEST_F(EntryTypeDlgTest, ChangingToAnotherTypesCodeFailsAndEnterOpensTheSelectedType) {
    CEntryTypeDlg dialog(&db);
    dialog.show();
    dialog.List().SelectItem(0);
    test::answerModal<CEntryTypeEditDlg>([&](CEntryTypeEditDlg& edit) {
        EXPECT_EQ(edit.windowTitle(), "修改分录类型");
        test::setEditText(edit, res::kEntryTypeCodeEdit, "2");
        edit.OnCommand(res::kIdOk);
        EXPECT_TRUE(edit.isVisible());
        EXPECT_EQ(edit.focusWidget(), edit.control(res::kEntryTypeCodeEdit));
        // The refused dialog is still open, so it must be rejected for the outer OnCommand to
        // return.
        edit.reject();
    });
    // The list dialog treats its OK command as opening the selected type, so it remains visible
    // afterwards.
    dialog.OnCommand(res::kIdOk);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(prompt.texts(), Strings{"目标顺序码已存在！"});
    EXPECT_EQ(Types(), (Strings{"0001|提现|1001|1002|10", "0002|报销|5501|1001|02"}));
}

// Operator B changes the types on a connection of its own while A's list shows them: A's delete takes
// only the type as the list showed it, and the year file keeps what B stored.
TEST_F(EntryTypeDlgTest, ADeleteTakesOnlyTheTypeAsShown) {
    const struct {
        const char* bDoes;
        const char* told;  // "" when the delete goes through
        Strings stored;
    } cases[] = {
        {"Update Flxz Set NA='取现' Where KNO='0001'",
         "分录类型“0001”已被其他操作员修改，不能删除！",
         {"0001|取现|1001|1002|10", "0002|报销|5501|1001|02"}},
        {"Update Flxz Set KNO='0003' Where KNO='0001'",
         "分录类型“0001”已被其他操作员删除或改了编码！",
         {"0002|报销|5501|1001|02", "0003|提现|1001|1002|10"}},
        {"Update Flxz Set NA='差旅' Where KNO='0002'", "", {"0002|差旅|5501|1001|02"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bDoes);
        // Each case removes what the previous one stored, so codes and contents start out the same
        // every time.
        Sql("Delete From Flxz");
        ASSERT_TRUE(test::insertEntryType(db, "0001", "提现", "1001", "1002", 1, 0));
        ASSERT_TRUE(test::insertEntryType(db, "0002", "报销", "5501", "1001", 0, 2));
        // With the earlier messages cleared, an empty last text means that this deletion told the
        // user nothing.
        prompt.clear();
        CEntryTypeDlg dialog(&db);
        dialog.show();
        dialog.List().ClearSelection();
        dialog.List().SelectItem(0);
        {
            // The second connection opens after the list was filled, which leaves the list showing
            // old data, and it closes with this block before the deletion begins.
            CDaoDatabase desk(db.name());
            desk.execute(c.bDoes, platform::dbFailOnError);
        }
        dialog.List().DeleteItems();
        EXPECT_EQ(prompt.lastText(), c.told);
        EXPECT_EQ(Types(), c.stored);
    }
}

TEST_F(EntryTypeDlgTest, PastedRowsGetFreshCodesAndAnEmptyUsageTextReadsAsUnspecified) {
    CEntryTypeDlg dialog(&db);
    dialog.show();
    CEntryTypeList& list = dialog.List();
    list.SelectAll();
    EXPECT_TRUE(list.SendCommand(res::kCmdCopy));
    EXPECT_TRUE(list.SendCommand(res::kCmdPaste));
    // Both copied codes are taken, so the pasted rows get the next ones, 0003 and 0004.
    EXPECT_EQ(Types(), (Strings{"0001|提现|1001|1002|10", "0002|报销|5501|1001|02", "0003|提现|1001|1002|10",
                                "0004|报销|5501|1001|02"}));
    EXPECT_EQ(list.GetSelectedIndexes(), (std::vector<int>{2, 3}));

    // The five lines are code, usage, name, debit and credit. Code 0009 is free and is therefore
    // kept, whereas a fresh code would have been 0005. The empty second line gives usage 2 twice,
    // stored as "22".
    ASSERT_TRUE(CopyTextToClipboard("0009\n\n手工\n1001\n1002\n", res::kEntryTypeClipboardFormat));
    list.Paste();
    EXPECT_EQ(Types().back(), "0009|手工|1001|1002|22");
    ASSERT_TRUE(CopyTextToClipboard("0010\n\n手工\n1001\n", res::kEntryTypeClipboardFormat));
    list.Paste();  // not five lines: nothing happens
    EXPECT_EQ(Types().size(), 5u);
}

TEST_F(EntryTypeDlgTest, TheUniquenessCheckNamesTheCrossingTypes) {
    // The pattern 10* covers 1001 and the credit side is the same 1002, so this type crosses 0001.
    ASSERT_TRUE(test::insertEntryType(db, "0003", "提现二", "10*", "1002", 1, 2));
    CEntryTypeDlg dialog(&db);
    dialog.show();
    CEntryTypeList& list = dialog.List();
    list.SelectItem(0);
    // One type has nothing to be compared with, so the command needs at least two selected rows.
    EXPECT_FALSE(list.IsCommandEnabled(res::kCmdCheckUnique));
    list.SetItemSelected(1, true);
    EXPECT_TRUE(list.SendCommand(res::kCmdCheckUnique));
    // This adds the third row to the selection. The first two did not cross, so the second message
    // comes from 0001 and 0003.
    list.SetItemSelected(2, true);
    EXPECT_TRUE(list.SendCommand(res::kCmdCheckUnique));
    EXPECT_EQ(prompt.texts(),
              (Strings{"检测完毕，符合唯一性！", "(0001)提现\n  和\n(0003)提现二\n存在交叉部份！"}));

    std::vector<int> menu;
    // Separators are noted as 0, which lets the checks below test the grouping of the menu as well
    // as its commands.
    for (const QAction* action : list.ContextMenu().actions())
        menu.push_back(action->isSeparator() ? 0 : action->data().toInt());
    EXPECT_EQ(std::ranges::count(menu, res::kCmdCut), 0);
    const auto check = std::ranges::find(menu, res::kCmdCheckVouchers);
    // This must be an ASSERT, because the lines below read through the iterator and the ones after
    // it.
    ASSERT_NE(check, menu.end());
    EXPECT_EQ(*(check + 1), res::kCmdCheckUnique);
    EXPECT_EQ(*(check + 2), 0);
}

// The user types a new type's debit 6602-1 (办公费); another program changes the chart before 确认
// (or before the dialog opens). A code that now names another account is carried to the account the
// user saw, shown and told once, and stored at the next 确认; a deleted code is told; a change the
// typed codes do not meet, or one made before they were typed, stores at once.
TEST_F(EntryTypeDlgTest, ATypedAccountFollowsAnotherProgramsChangeBeforeItIsStored) {
    const char* const kMoved = "其他操作员修改了科目代码，窗口中已随之改为新的代码，请核对后再按“确认”。";
    const struct {
        const char* name;
        std::function<bool(const std::string&)> change;
        bool beforeOpening;
        const char* told;   // at the first 确认; "" when it stores
        const char* shown;  // the debit field after it
    } cases[] = {
        {"swap", test::SwapAccountsInOtherProgram, false, kMoved, "6602-8;1001"},
        {"deleted", [](const std::string& f) { return test::DeleteAccountInOtherProgram(f, "6602-1"); },
         false, "科目“6602-1”已被其他操作员删除，请核对后再按“确认”。", "6602-1;1001"},
        {"another code",
         [](const std::string& f) { return test::RecodeAccountInOtherProgram(f, "6602-3", "9"); }, false, "",
         "6602-1;1001"},
        {"swap before the dialog", test::SwapAccountsInOtherProgram, true, "", "6602-1;1001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sql("Delete From Subt");
        // Types beyond the two from SetUp are removed so that each case stores its new type as
        // 0003.
        Sql("Delete From Flxz Where KNO>'0002'");
        Seed({{"1001", "现金"}, {"6602", "管理费用"}, {"6602-1", "办公费"}, {"6602-3", "折旧费"}});
        prompt.clear();
        if (c.beforeOpening) {
            ASSERT_TRUE(c.change(db.name()));
        }
        CEntryTypeEditDlg edit(true, "", &db);
        edit.show();
        // The code and both usages are left as the dialog offers them, which is where the 0003 and
        // the "11" in the stored row come from.
        test::setEditText(edit, res::kEntryTypeNameEdit, "办公");
        test::setEditText(edit, res::kEntryTypeDebitEdit, "6602-1;1001");
        test::setEditText(edit, res::kEntryTypeCreditEdit, "1002");
        if (!c.beforeOpening) {
            ASSERT_TRUE(c.change(db.name()));
        }
        // Only messages from the first 确认 may count, so the prompt is emptied just before it.
        prompt.clear();
        edit.OnCommand(res::kIdOk);
        EXPECT_EQ(prompt.lastText(), c.told);
        EXPECT_EQ(Text(edit, res::kEntryTypeDebitEdit), c.shown);
        if (*c.told) {
            EXPECT_TRUE(edit.isVisible());
            EXPECT_EQ(Types().size(), 2u);
            prompt.clear();
            // The text is compared by content to tell the moved code from the deleted one: a moved
            // code can be confirmed as shown, a deleted one has to be replaced first.
            if (c.told != std::string(kMoved)) {
                // The user's next step: another code typed in place of the deleted one, then 确认.
                test::setEditText(edit, res::kEntryTypeDebitEdit, "6602-3;1001");
                edit.OnCommand(res::kIdOk);
                EXPECT_EQ(prompt.lastText(), "");
                EXPECT_EQ(Types().back(), "0003|办公|6602-3;1001|1002|11");
                // The checks after this block expect the pattern in c.shown, which the user has
                // just replaced in this case.
                continue;
            }
            edit.OnCommand(res::kIdOk);  // the fields as shown now
            EXPECT_EQ(prompt.lastText(), "");
        }
        EXPECT_EQ(Types().back(), "0003|办公|" + std::string(c.shown) + "|1002|11");
        // The account the stored pattern names is the one the user saw.
        EXPECT_EQ(
            GetSqlText(&db, "Select NA From Subt Where KNO='" + std::string(c.shown).substr(0, 6) + "'"),
            c.beforeOpening ? "折旧费" : "办公费");
    }
}

// A type shown for a change while another program swaps 6602-1 and 6602-3, its stored pattern carried
// along by that program: 确认 shows the pattern carried and stores nothing, the next stores it. A type
// another program recoded meanwhile is refused: the code names another type now, or none.
TEST_F(EntryTypeDlgTest, AChangedTypeFollowsTheChartAndRefusesATypeRecodedMeanwhile) {
    Seed({{"1001", "现金"}, {"6602", "管理费用"}, {"6602-1", "办公费"}, {"6602-3", "折旧费"}});
    ASSERT_TRUE(test::insertEntryType(db, "0003", "办公", "6602-1", "1001", 1, 1));
    {
        CEntryTypeEditDlg edit(false, "0003", &db);
        edit.show();
        test::setEditText(edit, res::kEntryTypeNameEdit, "办公用品");
        ASSERT_TRUE(test::SwapAccountsInOtherProgram(db.name()));
        // The stored pattern has already been carried along, so the row differs from what the
        // dialog loaded although no operator edited the type.
        ASSERT_EQ(Types().back(), "0003|办公|6602-8|1001|11");
        prompt.clear();
        edit.OnCommand(res::kIdOk);
        EXPECT_EQ(prompt.lastText(),
                  "其他操作员修改了科目代码，窗口中已随之改为新的代码，请核对后再按“确认”。");
        EXPECT_EQ(Text(edit, res::kEntryTypeDebitEdit), "6602-8");
        // The old name is still stored, which shows that the first 确认 saved none of the fields.
        EXPECT_EQ(Types().back(), "0003|办公|6602-8|1001|11");
        prompt.clear();
        edit.OnCommand(res::kIdOk);
        EXPECT_EQ(prompt.lastText(), "");
        EXPECT_FALSE(edit.isVisible());
        EXPECT_EQ(Types().back(), "0003|办公用品|6602-8|1001|11");
    }
    // This dialog loads 0003 as it was just saved, before the other connection gives that code to
    // a different type.
    CEntryTypeEditDlg edit(false, "0003", &db);
    edit.show();
    test::setEditText(edit, res::kEntryTypeNameEdit, "办公费用");
    {
        CDaoDatabase other(db.name());
        CEntryType moved;
        ASSERT_TRUE(moved.Load("0003", &other));
        moved.m_strCode = "0009";
        // The update is passed in as a callback, so the type's own row changes its code within the
        // same call that handles the code change.
        ASSERT_TRUE(ChangeCodeWithTexts(&other, code_refs::CodeKind::entryType, "0003", "0009",
                                        [&] { return moved.Update("0003", &other); }));
        // The insert can only follow the recoding, which frees 0003. A type with that code then
        // exists again, so a mere search for the code would not notice the exchange.
        ASSERT_TRUE(test::insertEntryType(other, "0003", "新类型", "1001", "1002", 1, 1));
    }
    prompt.clear();
    edit.OnCommand(res::kIdOk);
    EXPECT_EQ(prompt.lastText(), "分录类型“0003”已被其他操作员删除或改了编码，不能存盘！");
    // The name typed in the dialog, 办公费用, appears in neither 0003 nor 0009, so the refused save
    // touched no row.
    EXPECT_EQ(Types(), (Strings{"0001|提现|1001|1002|10", "0002|报销|5501|1001|02",
                                "0003|新类型|1001|1002|11", "0009|办公用品|6602-8|1001|11"}));
}

}  // namespace
