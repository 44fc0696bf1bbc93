// The fixed-asset card window over a small fixture: the list of a group's cards, picking and
// deleting cards in it, the form's checks and saves, a read-only operator, and the printed card.
#include <QAbstractItemView>
#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include <functional>

#include "card_window_fixture.h"
#include "common/pdf_text.h"
#include "common/unit_of_work.h"
#include "fixtures/other_program_codes.h"
#include "ledger/account_edit.h"
#include "ledger/account_subject.h"
#include "ledger/account_subject_dlg.h"
#include "res/asset_ids.h"
#include "res/command_ids.h"
#include "res/print_ids.h"
#include "res/ui_ids.h"
#include "shell/command_router.h"
#include "ui/dialog_fixture.h"
#include "ui/print_selection.h"

namespace assettest {
namespace {

using platform::Answer;

TEST_F(CardWindowTest, TheListShowsTheGroupsCardsAndTheFormTheRememberedCard) {
    struct Case {
        std::string group;
        Strings codes;
        Strings names;
    };
    // Below "171" means "171-" and further levels, neither 171 itself nor 1711; a card without a
    // subject has no name.
    const Case cases[] = {
        {"171", {"171-1", "171-2-1", "171-9"}, {"名171-1", "名171-2-1", ""}},
        {"", {"171-1", "171-2-1", "171-9", "1711"}, {"名171-1", "名171-2-1", "", "名1711"}},
    };
    for (const Case& c : cases) {
        Open(c.group, "171-2-1");
        EXPECT_EQ(Column(0), c.codes) << c.group;
        EXPECT_EQ(Column(1), c.names) << c.group;
        EXPECT_EQ(List().GetSelectedIndexes(), std::vector<int>{1});
        EXPECT_EQ(Text(res::kAstCode), "171-2-1");
        EXPECT_EQ(Text(res::kAstGroupCode), c.group);
        EXPECT_EQ(doc->Layout().fields.at(3).text, "名171-2-1");
        EXPECT_TRUE(doc->Layout().fields.at(1).text.empty());  // covered by the code edit
    }
    EXPECT_EQ(Text(res::kAstGroupName), "");
    Open("171", "171-2-1");
    EXPECT_EQ(Text(res::kAstGroupName), "名171");

    // The list's menu keeps delete but offers no new, open, modify or clipboard commands.
    Strings missing;
    for (QAction* action : List().ContextMenu().actions())
        for (int id :
             {res::kCmdNew, res::kCmdOpen, res::kCmdModify, res::kCmdCut, res::kCmdCopy, res::kCmdPaste})
            if (action->data().toInt() == id) missing.push_back(std::to_string(id));
    EXPECT_TRUE(missing.empty());
    EXPECT_TRUE(std::ranges::any_of(List().ContextMenu().actions(),
                                    [](QAction* a) { return a->data().toInt() == res::kCmdDelete; }));

    // A remembered card that is gone: an empty card with its code.
    Open("171", "171-5");
    EXPECT_TRUE(List().GetSelectedIndexes().empty());
    EXPECT_EQ(Text(res::kAstCode), "171-5");
    EXPECT_EQ(Text(res::kAstUnit), "");
    EXPECT_FALSE(doc->GetSavePrompt(question));
}

TEST_F(CardWindowTest, PickingOneCardLoadsItAndASecondSelectedRowLoadsNothing) {
    Open("171", "");
    List().SelectItem(0);
    EXPECT_EQ(Text(res::kAstCode), "171-1");
    Set(res::kAstPrice, "99");  // an unsaved edit is dropped by the next pick
    List().SetItemSelected(2, true);
    EXPECT_EQ(List().GetSelectedCount(), 2);
    EXPECT_EQ(Text(res::kAstCode), "171-1");
    List().ClearSelection();
    List().SelectItem(2);
    EXPECT_EQ(Text(res::kAstCode), "171-9");
    EXPECT_EQ(Text(res::kAstPrice), "0");
    EXPECT_EQ(doc->m_Card, doc->m_SavedCard);
}

TEST_F(CardWindowTest, EnterAndTheChoosersFillTheCodesAndTheGroupButtonSwitchesTheList) {
    Open("171", "171-1");
    // A code with sub-accounts: Enter opens the chooser on it; the chosen code and its name come back.
    Set(res::kAstCode, "171-2");
    Form().Control(res::kAstCode)->setFocus();
    std::string preset;
    test::answerModalWhenIdle<CZwSubtDlg>([&](CZwSubtDlg& chooser) {
        preset = chooser.CurrentCode();
        chooser.CodeList().ClearSelection();
        chooser.CodeList().SelectItems({"171-2-1"});
        chooser.OnCommand(res::kIdOk);
    });
    Form().OnEnter();
    EXPECT_EQ(preset, "171-2");
    EXPECT_EQ(Text(res::kAstCode), "171-2-1");
    EXPECT_EQ(doc->m_Card.sKnoName, "名171-2-1");
    EXPECT_EQ(doc->Layout().fields.at(3).text, "名171-2-1");
    // A lowest-level code goes on to the next field.
    Form().Control(res::kAstCode)->setFocus();
    Form().OnEnter();
    EXPECT_TRUE(HasFocus(res::kAstSpecification));

    // Closing the method list on a method without work figures empties and disables the work unit.
    Form().Control(res::kAstMethod)->setProperty("currentIndex", 1);
    Form().OnMethodCloseUp();
    EXPECT_TRUE(Form().Control(res::kAstWorkUnit)->isEnabled());
    Set(res::kAstWorkUnit, "小时");
    Form().Control(res::kAstMethod)->setProperty("currentIndex", 0);
    Form().OnMethodCloseUp();
    EXPECT_EQ(Text(res::kAstWorkUnit), "");
    EXPECT_FALSE(Form().Control(res::kAstWorkUnit)->isEnabled());

    // Another group: its cards, the first one shown.
    Store(Card("1711-1"));
    test::answerModalWhenIdle<CZwSubtDlg>([](CZwSubtDlg& chooser) {
        chooser.CodeList().ClearSelection();
        chooser.CodeList().SelectItems({"1711"});
        chooser.OnCommand(res::kIdOk);
    });
    Form().ChooseGroup();
    EXPECT_EQ(Text(res::kAstGroupCode), "1711");
    EXPECT_EQ(Text(res::kAstGroupName), "名1711");
    EXPECT_EQ(Column(0), Strings{"1711-1"});
    EXPECT_EQ(Text(res::kAstCode), "1711-1");
}

// A new card filled in so that every check passes.
void FillValid(CardWindowTest& t) {
    t.Set(res::kAstCode, "171-3");
    t.Set(res::kAstQuantity, "0.99995");
    t.Set(res::kAstUnit, "台");
    t.Set(res::kAstPrice, "1200.5");
    t.Set(res::kAstInstallation, "0");
    t.Set(res::kAstSalvage, "0");
    t.Set(res::kAstLife, "5");
    t.Set(res::kAstPeriods, "1");
    t.Set(res::kAstAcquired, "100012");
    t.Set(res::kAstDepreciationAccount, "172");
    t.Set(res::kAstExpenseAccount, "5502");
    t.Form().Control(res::kAstMethod)->setProperty("currentIndex", 0);
}

TEST_F(CardWindowTest, SaveRefusesAFaultyCardWithItsMessageAndTheFocusOnTheField) {
    Open("171", "171-3");
    struct Case {
        int control;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {res::kAstSalvage, "-0.01", "残值应不小于零！"},
        {res::kAstPeriods, "-1", "本期折旧期长(或工作量)应不小于零！"},
        {res::kAstLife, "-0.5", "使用年限(或总工作量)应不小于零！"},
        {res::kAstQuantity, "0.9998", "数量应不小于1！"},
        {res::kAstPrice, "-1", "买价应不小于零！"},
        {res::kAstInstallation, "-2", "安装费应不小于零！"},
        {res::kAstMethod, "", "折旧方法不正确！"},
        {res::kAstUnit, "", "未给出固定资产计量单位！"},
        {res::kAstWorkUnit, "", "未给出固定资产工作量的计量单位！"},
        {res::kAstAcquired, "200613", "未录入有效的固定资产购建年月！"},
        {res::kAstAcquired, "200600", "未录入有效的固定资产购建年月！"},
        {res::kAstAcquired, "099912", "未录入有效的固定资产购建年月！"},
        {res::kAstAcquired, "20061", "未录入有效的固定资产购建年月！"},
        {res::kAstCode, "171-2", "固定资产应为最低级会计科目！"},
        {res::kAstCode, "171-7", "固定资产应为最低级会计科目！"},
        {res::kAstDepreciationAccount, "", "累计折旧科目应为最低级会计科目！"},
        {res::kAstExpenseAccount, "55", "折旧费科目应为最低级会计科目！"},
    };
    for (const Case& c : cases) {
        FillValid(*this);
        if (c.control == res::kAstMethod) {
            Form().Control(res::kAstMethod)->setProperty("currentIndex", -1);
        } else if (c.control == res::kAstWorkUnit) {
            Form().Control(res::kAstMethod)->setProperty("currentIndex", 1);
            Form().OnMethodCloseUp();
        } else {
            Set(c.control, c.text);
        }
        prompt.clear();
        EXPECT_FALSE(Form().Save()) << c.message;
        ASSERT_EQ(prompt.messages().size(), 1u);
        EXPECT_EQ(prompt.lastText(), c.message);
        EXPECT_EQ(prompt.messages().front().icon, platform::Icon::Stop);
        EXPECT_TRUE(HasFocus(c.control)) << c.message;
    }
    EXPECT_EQ(Count("KNO='171-3'"), 0);
}

TEST_F(CardWindowTest, NewEditedAndUnchangedCardsAreStoredAsTyped) {
    Open("171", "171-3");
    FillValid(*this);
    Set(res::kAstSpecification, "O'Neil 型");
    Set(res::kAstRemarks, "一楼\n二楼");
    Set(res::kAstWorkUnit, "小时");  // method 0: the work unit is not kept
    ASSERT_TRUE(Form().Save()) << prompt.lastText();
    EXPECT_TRUE(HasFocus(res::kAstCode));
    EXPECT_EQ(Text(res::kAstWorkUnit), "");
    EXPECT_FALSE(doc->GetSavePrompt(question));
    CAstRecord stored;
    ASSERT_EQ(stored.Load(false, "171-3", &db), 1);
    EXPECT_EQ(stored.ggtz, "O'Neil 型");
    EXPECT_EQ(stored.bz, "一楼\r\n二楼");
    EXPECT_EQ(stored.gb, "");
    EXPECT_DOUBLE_EQ(stored.nu, 0.99995);
    EXPECT_DOUBLE_EQ(stored.mmy, 1200.5);
    EXPECT_EQ(stored.BT, "100012");
    EXPECT_EQ(stored.MO, "172");
    // Saved under a code the list did not have: the list shows it, selected.
    EXPECT_EQ(Column(0), (Strings{"171-1", "171-2-1", "171-3", "171-9"}));
    EXPECT_EQ(List().GetSelectedIndexes(), std::vector<int>{2});

    // An edit replaces the row.
    Set(res::kAstPrice, "800");
    EXPECT_TRUE(doc->GetSavePrompt(question));
    ASSERT_TRUE(Form().Save());
    EXPECT_EQ(Count("KNO='171-3'"), 1);
    EXPECT_EQ(Count("KNO='171-3' And mmy=800"), 1);

    // Nothing changed: nothing is written.
    Sql("Delete From AST Where KNO='171-3'");
    EXPECT_TRUE(Form().Save());
    EXPECT_EQ(Count("KNO='171-3'"), 0);

    // Another code adds a card; the former one stays.
    Open("171", "171-1");
    Set(res::kAstCode, "171-3");
    ASSERT_TRUE(Form().Save());
    EXPECT_EQ(Count("KNO In ('171-1','171-3')"), 2);
}

// A types a card under code 171-3 (as a new card, or as a copy of 171-1 under that code); B, on a
// connection of B's own, stores a card 171-3 first. A's save is refused and B's card stays.
TEST_F(CardWindowTest, ANewCodeTakenMeanwhileIsRefused) {
    const struct Case {
        const char* name;
        const char* opened;
    } cases[] = {{"a new card typed under 171-3", "171-3"}, {"171-1 saved under 171-3", "171-1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sql("Delete From AST Where KNO='171-3'");
        prompt.clear();
        Open("171", c.opened);
        FillValid(*this);
        Set(res::kAstCode, "171-3");
        Set(res::kAstPrice, "800");
        {
            platform::Database b(db.name());
            CAstRecord card = Card("171-3");
            card.mmy = 999;
            test::InUnitOfWork(b, [&] { card.Insert(&b); });
        }
        EXPECT_FALSE(Form().Save());
        EXPECT_EQ(prompt.lastText(), "卡片编号“171-3”已存在，不能存盘！");
        EXPECT_DOUBLE_EQ(doc->m_Card.mmy, 800);  // the window keeps A's card
        EXPECT_EQ(Count("KNO='171-3'"), 1);
        EXPECT_EQ(Count("KNO='171-3' And mmy=999"), 1);
        EXPECT_EQ(Count("KNO='171-1' And mmy=0"), 1);
    }
}

TEST_F(CardWindowTest, ARefusedWriteKeepsTheStoredCardAndIsReported) {
    Sql("Create Trigger refuse_ast Before Insert On AST Begin Select Raise(Abort,'refused'); End");
    Open("171", "171-1");
    Set(res::kAstPrice, "777");
    EXPECT_FALSE(Form().Save());
    EXPECT_EQ(prompt.lastText(), "本次修改未能保存，已撤销：refused");
    EXPECT_EQ(Count("KNO='171-1' And mmy=0"), 1);
}

// Another program holding the write lock is told in words, not in the engine's text.
TEST_F(CardWindowTest, AnotherProgramHoldingTheLockIsTold) {
    CDaoDatabase& year = *Open("171", "171-1").GetDatabase();
    Set(res::kAstPrice, "777");
    platform::Database other(year.name());
    other.beginTrans();
    year.setBusyTimeout(0);  // the wait has run out at once
    EXPECT_FALSE(Form().Save());
    year.setBusyTimeout(5000);
    other.rollback();
    EXPECT_EQ(prompt.lastText(), platform::kDataFileBusy);
    EXPECT_EQ(Count("KNO='171-1' And mmy=0"), 1);
}

TEST_F(CardWindowTest, DeleteAsksRemovesTheSelectedCardsAndSelectsTheNextRow) {
    Open("171", "171-9");
    QAbstractItemView& rows = List().CurrentView();
    const auto press = [&](Qt::KeyboardModifiers modifiers) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, modifiers);
        QApplication::sendEvent(&rows, &key);
    };
    press(Qt::ShiftModifier);
    press(Qt::ControlModifier);
    EXPECT_TRUE(prompt.messages().empty());

    prompt.queueAnswer(Answer::No);
    press(Qt::NoModifier);
    EXPECT_EQ(prompt.lastText(), "真的要删除被选择固定资产卡片吗？");
    EXPECT_EQ(Count("KNO='171-9'"), 1);

    // The last row goes: the new last row is selected, and its card shown.
    prompt.queueAnswer(Answer::Yes);
    press(Qt::NoModifier);
    EXPECT_EQ(Count("KNO='171-9'"), 0);
    EXPECT_EQ(Column(0), (Strings{"171-1", "171-2-1"}));
    EXPECT_EQ(List().GetSelectedIndexes(), std::vector<int>{1});
    EXPECT_EQ(Text(res::kAstCode), "171-2-1");

    // Several at once, in one unit of work.
    List().SelectItems({"171-1", "171-2-1"});
    prompt.queueAnswer(Answer::Yes);
    List().DeleteItems();
    EXPECT_EQ(Count("KNO Like '171-%'"), 0);
    EXPECT_EQ(Count("KNO='1711'"), 1);
}

// A's list shows cards 171-1 and 171-2-1; B changes or deletes 171-2-1 on a connection of his own, or A
// saves 171-1 in his own form; then A deletes both from the list. Only cards as the list (or A's form)
// showed them go, all or none.
TEST_F(CardWindowTest, DeleteTakesTheCardsOnlyAsShown) {
    const std::string kept = "\n没有删除任何卡片，列表已重新读入。";
    const struct Case {
        const char* name;
        const char* bDoes;  // on B's connection; "" none
        bool aSavesFirst;   // A changes 171-1 in his form and saves it
        std::string told;   // after the question; "" nothing
        int left;           // of 171-1 and 171-2-1
    } cases[] = {
        {"A alone", "", false, "", 0},
        {"A's own save of the card his form shows", "", true, "", 0},
        {"B changed 171-2-1", "Update AST Set mmy=999 Where KNO='171-2-1'", false,
         "卡片“171-2-1”已被其他操作员修改，不能删除！" + kept, 2},
        {"B deleted 171-2-1", "Delete From AST Where KNO='171-2-1'", false,
         "卡片“171-2-1”已被其他操作员删除或改了编码！" + kept, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sql("Delete From AST Where KNO In ('171-1','171-2-1')");
        Store(Card("171-1"));
        Store(Card("171-2-1"));
        Open("171", "171-1");
        if (c.aSavesFirst) {
            FillValid(*this);
            Set(res::kAstPrice, "800");
            ASSERT_TRUE(Form().Save());
        }
        if (*c.bDoes) platform::Database(db.name()).execute(c.bDoes, platform::dbFailOnError);
        prompt.clear();
        List().SelectItems({"171-1", "171-2-1"});
        prompt.queueAnswer(Answer::Yes);
        List().DeleteItems();
        Strings told{"真的要删除被选择固定资产卡片吗？"};
        if (!c.told.empty()) told.push_back(c.told);
        EXPECT_EQ(prompt.texts(), told);
        EXPECT_EQ(Count("KNO In ('171-1','171-2-1')"), c.left);
        EXPECT_EQ(Count("mmy=999"), *c.bDoes && c.left == 2 ? 1 : 0);
    }
}

TEST_F(CardWindowTest, WithoutPermissionTheCardIsReadOnly) {
    LogOn("103");
    Open("171", "171-1");
    EXPECT_TRUE(doc->IsReadOnly());
    for (int id : {res::kCmdFileSave, res::kCmdFileSaveAs}) {
        CommandState state(id);
        ASSERT_TRUE(doc->OnUpdateCommand(state));
        EXPECT_FALSE(state.IsEnabled()) << id;
    }
    for (int id : {res::kAstCode, res::kAstPrice, res::kAstMethod, res::kAstChooseCode, res::kAstRemarks})
        EXPECT_FALSE(Form().Control(id)->isEnabled()) << id;
    EXPECT_FALSE(List().IsCommandEnabled(res::kCmdDelete));
    List().SelectItem(0);
    List().DeleteItems();
    EXPECT_TRUE(prompt.messages().empty());
    EXPECT_EQ(Count("KNO='171-1'"), 1);
    Set(res::kAstPrice, "5");
    EXPECT_FALSE(doc->GetSavePrompt(question));
}

using test::PdfText;

TEST_F(CardWindowTest, ThePrintedCardShowsTheValuesTheControlsCover) {
    CAstRecord card = Card("171-3", 2);
    card.mmy = 1234.5;
    card.nu = 2;
    card.ggtz = "立式";
    Store(card);
    Sql("Insert Into P0(KNO,MY,F,MK) Values('171-3',5000,1,'4')");
    CPrinterSelection printers{std::make_unique<QtPrinterDriver>(false)};
    ScopedPrinterSelection installed{printers};
    Open("171", "171-3");
    EXPECT_EQ(Text(res::kAstMethod), "年数总和法");
    EXPECT_EQ(doc->Layout().fields.at(11).text, "5,000.00");  // the gross value is always shown
    const std::string pdf = set.folder() + "/card.pdf";
    prompt.queuePath(pdf);
    ASSERT_TRUE(Form().PrintCardPage(res::kCmdPrintDirect, false));
    const std::string text = PdfText(pdf);
    for (const char* part :
         {"固定资产卡片", "171-3", "名171-3", "立式", "1,234.50", "年数和法", "台", "200601"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    EXPECT_TRUE(doc->Layout().fields.at(17).text.empty());  // the screen's card again
}

}  // namespace
// A types a new card under 171-3; B, another program, recodes the account 171-3 to 171-8 and gives
// 171-3 to a new account. A's save is refused once, naming what became of the account; the next save
// takes 171-3 as the chart gives it then.
TEST_F(CardWindowTest, ACardWhoseAccountWasRecodedMeanwhileIsRefusedOnce) {
    Open("171", "171-3");
    FillValid(*this);
    {
        platform::Database b(db.name());
        const CZwSubtEdit accounts(CZwSubt::ledgerMode, &b);
        std::string code;
        bool focus = false;
        ASSERT_TRUE(accounts.SaveChanged("171-3", {"171-", "8", "名171-3"}, code, focus));
        ASSERT_TRUE(accounts.SaveNew({"171-", "3", "新卡片科目"}, code, focus));
    }
    EXPECT_FALSE(Form().Save());
    EXPECT_EQ(prompt.lastText(), "卡片“171-3”的科目已被其他操作员改为“171-8”，不能存盘！");
    EXPECT_EQ(Count("KNO='171-3'"), 0);
    prompt.clear();
    EXPECT_TRUE(Form().Save()) << prompt.lastText();
    EXPECT_EQ(Count("KNO='171-3'"), 1);
}

// A types a new card with 折旧费科目 6602-1 (办公费), typed or picked in the chooser; B, another program,
// then swaps 6602-1 and 6602-3 (6602-1 → 6602-8, 6602-3 → 6602-1) or deletes 6602-1, after the typing or
// while the chooser is open. The swap is carried into the field and told once, and the next save stores
// the card on 办公费; a deleted account is refused, naming it.
TEST_F(CardWindowTest, ACardsExpenseAccountFollowsAnotherProgramsChange) {
    const std::string swapped =
        "卡片“171-3”的折旧费科目“6602-1”已被其他操作员改为“6602-"
        "8”，卡片中已随之改为新的代码，请核对后再存盘！";
    const struct {
        const char* name;
        std::function<bool(const std::string&)> change;
        bool inTheChooser;
        std::string told;
        const char* shown;  // the field after the save
    } cases[] = {
        {"deleted", [](const std::string& f) { return test::DeleteAccountInOtherProgram(f, "6602-1"); },
         false, "卡片“171-3”的折旧费科目“6602-1”已被其他操作员删除，不能存盘！", "6602-1"},
        {"swap", test::SwapAccountsInOtherProgram, false, swapped, "6602-8"},
        {"swap while the chooser is open", test::SwapAccountsInOtherProgram, true, swapped, "6602-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpenseAccounts();
        Sql("Delete From AST Where KNO='171-3'");  // the card the case before stored
        Open("171", "171-3");
        FillValid(*this);
        if (c.inTheChooser) {
            Set(res::kAstExpenseAccount, "6602-3");
            test::answerModalWhenIdle<CZwSubtDlg>([&](CZwSubtDlg& chooser) {
                EXPECT_TRUE(c.change(db.name()));
                chooser.CodeList().ClearSelection();
                chooser.CodeList().SelectItems({"6602-1"});
                chooser.OnCommand(res::kIdOk);
            });
            Form().ChooseSubject(res::kAstChooseExpenseAccount);
            ASSERT_EQ(Text(res::kAstExpenseAccount), "6602-1");
        } else {
            Set(res::kAstExpenseAccount, "6602-1");
            ASSERT_TRUE(c.change(db.name()));
        }
        prompt.clear();
        EXPECT_FALSE(Form().Save());
        EXPECT_EQ(prompt.lastText(), c.told);
        EXPECT_EQ(Text(res::kAstExpenseAccount), c.shown);
        EXPECT_EQ(Count("KNO='171-3'"), 0);
        if (std::string(c.shown) != "6602-8") continue;
        prompt.clear();
        EXPECT_TRUE(Form().Save()) << prompt.lastText();
        EXPECT_EQ(GetSqlText(&db, "Select NA From SUBT Join AST On SUBT.KNO=AST.ZO Where AST.KNO='171-3'"),
                  "办公费");
    }
}

// This program's account dialog recodes 6602-1 to 6602-8 while a card window holds 折旧费科目 6602-1
// unsaved: the change tells which card it moves; the card's save carries the code once, and the next
// stores the card on 办公费.
TEST_F(CardWindowTest, AChangeInThisProgramTellsTheUnsavedCardItMoves) {
    Accounts({{"6602", "0", ""}, {"6602-1", "0", ""}});
    Sql("Update SUBT Set NA='办公费' Where KNO='6602-1'");
    Open("171", "171-3");
    FillValid(*this);
    Set(res::kAstExpenseAccount, "6602-1");
    std::string code;
    bool focus = false;
    ASSERT_TRUE(CZwSubtEdit(CZwSubt::ledgerMode, doc->GetDatabase())
                    .SaveChanged("6602-1", {"6602-", "8", "办公费"}, code, focus));
    EXPECT_NE(prompt.lastText().find("固定资产卡片“171-3”：折旧费科目“6602-1”改为“6602-8”"),
              std::string::npos)
        << prompt.lastText();
    EXPECT_FALSE(Form().Save());
    EXPECT_EQ(Text(res::kAstExpenseAccount), "6602-8");
    prompt.clear();
    EXPECT_TRUE(Form().Save()) << prompt.lastText();
    EXPECT_EQ(GetSqlText(&db, "Select NA From SUBT Join AST On SUBT.KNO=AST.ZO Where AST.KNO='171-3'"),
              "办公费");
}

}  // namespace assettest
