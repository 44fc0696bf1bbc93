// The project and unit windows that hold an account typed (or listed) before another program's change
// store what the user saw: dialog 953's new mode, 959's selection and 961's conversion carry the code in
// their field and say so once; the opening lists (955/956, 957/958) carry their codes into the stored
// opening row. B swaps the codes: 办公费 6602-1 becomes 6602-8, then 折旧费 6602-3 becomes 6602-1.
#include <QComboBox>
#include <QLineEdit>

#include <functional>
#include <memory>

#include "common/change_between_reads.h"
#include "core/code_moves.h"
#include "fixtures/other_program_codes.h"
#include "ledger/account_edit.h"
#include "ledger/account_subject.h"
#include "ledger/account_subject_dlg.h"
#include "other_program_ck_codes.h"
#include "projects/ck_dw_dlg.h"
#include "projects/ck_km_dlg.h"
#include "projects/ck_mode_dlg.h"
#include "projects/ck_open_dlg.h"
#include "projects/ck_pm_rec.h"
#include "projects_fixture.h"
#include "res/command_ids.h"
#include "res/project_ids.h"
#include "ui/dialog_fixture.h"

namespace {

using Strings = std::vector<std::string>;

struct CkTypedCodesTest : test::ProjectsTest {
    test::TestDialogHost host;

    void SetUp() override {
        test::ProjectsTest::SetUp();
        Sql("Insert Into PRG(KNO,Na,UN) Values('101','工程','')");
        Sql("Insert Into CKDW(KNO,Na,Path) Values('001','总部','')");
        Reset();
    }
    // The chart before B's change; `bound`: both accounts kept by first project (kind 1) and unit.
    void Reset(bool bound = false) {
        Sql("Delete From Subt Where Left(KNO,4)='6602'");
        Sql("Delete From PM");
        Sql("Delete From P0");
        if (TableExists(&db, code_moves::kTable)) Sql("Delete From KwCodeMove");
        // OP, then FZ FZN DL DLF DLW, then K0 K1 DW.
        const std::string mode = bound ? "'a','0','','0',1,0,'1','','1'" : "'0','0','','0',1,0,'','',''";
        Sql("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) Values"
            "('6602','管理费用',1,'0','0','','0',1,0,'','',''),('6602-1','办公费',2," +
            mode + "),('6602-3','折旧费',2," + mode + ")");
    }
    // B, another program on the same year file.
    void Swap() {
        CDaoDatabase b(db.name());
        SwapThrough(b);
    }
    // The same swap made by this program (a chooser opened from the window, say).
    void SwapHere() { SwapThrough(db); }
    void SwapThrough(CDaoDatabase& through) {
        const CZwSubtEdit accounts(CZwSubt::ledgerMode, &through);
        for (const auto& [from, level, name] :
             {std::tuple{"6602-1", "8", "办公费"}, {"6602-3", "1", "折旧费"}}) {
            std::string code;
            bool focus = false;
            ASSERT_TRUE(accounts.SaveChanged(from, {"6602-", level, name}, code, focus)) << prompt.lastText();
        }
    }
    void Delete() {
        CDaoDatabase b(db.name());
        platform::Transaction work(b);
        b.execute("Delete From Subt Where KNO='6602-1'", platform::dbFailOnError);
        code_moves::Note(&b, {{code_refs::CodeKind::account, "6602-1", {}, code_refs::Match::subtree}});
        work.commit();
    }
    Strings Bound() { return Rows("Select KNO||NA From Subt Where OP='a' Order By KNO"); }
};

// Dialog 953's new mode: the subject typed, then B's change (if any), then 确认.
TEST_F(CkTypedCodesTest, ANewModeBindsTheAccountTheUserTyped) {
    struct Case {
        const char* name;
        std::function<void(CkTypedCodesTest&)> before, between;  // B's change before typing, or after
        const char* told;                                        // at the first 确认
        const char* field;                                       // the field after it
        Strings boundFirst, boundSecond;                         // after the first and the second 确认
        const char* retyped = nullptr;  // what the user types before the second 确认, if anything
    } const cases[] = {
        {"no change", {}, {}, "", "6602-1", {"6602-1办公费"}, {"6602-1办公费"}},
        {"swapped after typing",
         {},
         &CkTypedCodesTest::Swap,
         "科目“6602-1”已被其他操作员改为“6602-8”，窗口中已随之改为新的代码，请核对后再按“确认”。",
         "6602-8",
         {},
         {"6602-8办公费"}},
        {"swapped by this program after typing",
         {},
         &CkTypedCodesTest::SwapHere,
         "科目“6602-1”已被其他操作员改为“6602-8”，窗口中已随之改为新的代码，请核对后再按“确认”。",
         "6602-8",
         {},
         {"6602-8办公费"}},
        {"typed after the swap",
         &CkTypedCodesTest::Swap,
         {},
         "",
         "6602-1",
         {"6602-1折旧费"},
         {"6602-1折旧费"}},
        {"deleted after typing",
         {},
         &CkTypedCodesTest::Delete,
         "科目“6602-1”已被其他操作员删除，请核对后再按“确认”。",
         "6602-1",
         {},
         {"6602-3折旧费"},
         "6602-3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        prompt.clear();
        if (c.before) c.before(*this);
        CCkModeEditDlg edit(true, {}, &db);
        edit.show();
        test::setEditText(edit, res::kModeSubject, "6602-1");
        edit.control<QComboBox>(res::kModeFirstKind)->setCurrentIndex(1);
        if (c.between) c.between(*this);
        edit.OnCommand(res::kIdOk);
        EXPECT_EQ(prompt.lastText(), c.told);
        EXPECT_EQ(test::editText(edit, res::kModeSubject), c.field);
        EXPECT_EQ(Bound(), c.boundFirst);
        if (!edit.isVisible()) continue;
        prompt.clear();
        if (c.retyped) test::setEditText(edit, res::kModeSubject, c.retyped);
        edit.OnCommand(res::kIdOk);
        EXPECT_EQ(prompt.lastText(), "");
        EXPECT_EQ(Bound(), c.boundSecond);
    }
}

// Dialog 953's change of a listed mode, and the list's 删除: the account recoded since the list showed it
// (or since 953 opened) is not the one with its code: a mode picked from the list is followed from the
// step the list was read at, not from 953's opening, and the change never reaches 折旧费.
TEST_F(CkTypedCodesTest, AListedModeIsRefusedForAnAccountRecodedSinceItWasShown) {
    Sql("Insert Into PWR(OPNO,PWR) Values('102','0111')");  // the list's 修改 and 删除
    ASSERT_TRUE(set.logOn("102"));
    const std::function<void(CkTypedCodesTest&)> change = [](CkTypedCodesTest& t) {
        CCkModeEditDlg edit(false, "6602-1", &t.db);
        edit.show();
        t.Swap();
        edit.control<QComboBox>(res::kModeFirstKind)->setCurrentIndex(0);
        edit.OnCommand(res::kIdOk);
    };
    const auto fromTheList = [](std::function<void(CCkModeDlg&)> command) {
        return [command](CkTypedCodesTest& t) {
            CCkModeDlg modes(0, {}, &t.db);
            modes.show();
            t.Swap();
            modes.List().ClearSelection();
            modes.List().SelectItems({"6602-1"});
            command(modes);
        };
    };
    const struct {
        const char* name;
        std::function<void(CkTypedCodesTest&)> act;
        const char* told;
    } cases[] = {
        {"953 opened, then swapped", change, "“6602-1”已被其他操作员删除或改了编码，不能存盘！"},
        {"listed, swapped, then 修改", fromTheList([](CCkModeDlg& modes) {
             test::answerModalWhenIdle<CCkModeEditDlg>([](CCkModeEditDlg& edit) {
                 edit.control<QComboBox>(res::kModeFirstKind)->setCurrentIndex(0);
                 edit.OnCommand(res::kIdOk);
                 if (edit.isVisible()) edit.reject();  // a refusal keeps it open
             });
             modes.List().ModifyItem();
         }),
         "“6602-1”已被其他操作员删除或改了编码，不能存盘！"},
        {"listed, swapped, then 删除", fromTheList([](CCkModeDlg& modes) { modes.List().DeleteItems(); }),
         "“6602-1”已被其他操作员删除或改了编码！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(true);
        prompt.clear();
        c.act(*this);
        EXPECT_EQ(prompt.lastText(), c.told);
        EXPECT_EQ(Rows("Select KNO||K0||DW From Subt Where OP='a' Order By KNO"),
                  (Strings{"6602-111", "6602-811"}));
    }
}

// A code picked in a chooser names what the chooser's list showed. B's swap made while the chooser is
// open (B swaps the code picked with the one the field held) is followed at the window's OK from the step
// the list was read at: the field is carried to the new code of what the user picked, told once, and the
// next OK takes it. The control picks with nobody else acting: no word, taken at the first OK.
TEST_F(CkTypedCodesTest, ACodePickedInAChooserNamesWhatItsListShowed) {
    using Window = std::unique_ptr<CKwDlg>;
    // The chooser's answer: `meanwhile` runs inside it, then `code` is picked.
    using Picks = std::function<void(const std::string& code, std::function<void()> meanwhile)>;
    const Picks account = [](const std::string& code, std::function<void()> meanwhile) {
        test::answerModalWhenIdle<CZwSubtDlg>([=](CZwSubtDlg& chooser) {
            meanwhile();
            chooser.CodeList().ClearSelection();
            chooser.CodeList().SelectItems({code});
            chooser.OnCommand(res::kIdOk);
        });
    };
    const Picks mode = [](const std::string& code, std::function<void()> meanwhile) {
        test::answerModalWhenIdle<CCkModeDlg>([=](CCkModeDlg& chooser) {
            meanwhile();
            chooser.List().ClearSelection();
            chooser.List().SelectItems({code});
            chooser.OnCommand(res::kIdOk);
        });
    };
    const Picks project = [](const std::string& code, std::function<void()> meanwhile) {
        test::answerModalWhenIdle<CCkKmDlg>([=](CCkKmDlg& chooser) {
            meanwhile();
            chooser.CodeList().ClearSelection();
            chooser.CodeList().SelectItems({code});
            chooser.OnCommand(res::kPrjOpen);
        });
    };
    const Picks unit = [](const std::string& code, std::function<void()> meanwhile) {
        test::answerModalWhenIdle<CCkDwDlg>([=](CCkDwDlg& chooser) {
            meanwhile();
            chooser.List().ClearSelection();
            chooser.List().SelectItems({code});
            chooser.OnCommand(res::kIdOk);
        });
    };
    const auto swapProjects = test::SwapProjectsThrough;
    const auto swapUnits = test::SwapUnitsThrough;
    const auto opening = [](int place) {
        return
            [place](CkTypedCodesTest& t) -> Window { return std::make_unique<CCkOpeningDlg>(place, &t.db); };
    };
    const auto openingCode = [](std::function<std::string(const CCkOpeningDlg&)> code) {
        return [code](CkTypedCodesTest&, CKwDlg& window) {
            return code(static_cast<const CCkOpeningDlg&>(window));
        };
    };
    const std::string againOpen = "，窗口中已随之改为新的代码，请核对后再按“打开”。";
    const struct Site {
        const char* name;
        bool bound;  // the accounts kept by project and unit
        std::function<Window(CkTypedCodesTest&)> open;
        std::vector<std::pair<int, std::string>> typed;  // before the chooser
        int button, field;
        Picks picks;
        std::string picked;
        std::function<void(CDaoDatabase&)> swap;  // B's: the picked code goes to the field's first code
        std::string told, carried;
        // What the window took at its OK; none where a test of its own judges it.
        std::function<std::string(CkTypedCodesTest&, CKwDlg&)> taken;
        std::string takenPlain, takenCarried;
    } sites[] = {
        {"953 new mode",
         false,
         [](CkTypedCodesTest& t) -> Window {
             auto edit = std::make_unique<CCkModeEditDlg>(true, std::string(), &t.db);
             edit->show();
             edit->control<QComboBox>(res::kModeFirstKind)->setCurrentIndex(1);
             return edit;
         },
         {{res::kModeSubject, "6602-3"}},
         res::kModeChooseSubject,
         res::kModeSubject,
         account,
         "6602-1",
         test::SwapAccountsThrough,
         "科目“6602-1”已被其他操作员改为“6602-8”，窗口中已随之改为新的代码，请核对后再按“确认”。",
         "6602-8",
         [](CkTypedCodesTest& t, CKwDlg&) {
             const Strings bound = t.Bound();
             return bound.empty() ? std::string() : bound.front();
         },
         "6602-1办公费",
         "6602-8办公费"},
        {"961 conversion",
         false,
         [](CkTypedCodesTest& t) -> Window { return std::make_unique<CCkConvertDlg>(0, &t.db); },
         {{res::kConvertSubject, "6602-3"}},
         res::kConvertChooseSubject,
         res::kConvertSubject,
         account,
         "6602-1",
         test::SwapAccountsThrough,
         "科目“6602-1”已被其他操作员改为“6602-8”，窗口中已随之改为新的代码，请核对后再按“确认”。",
         "6602-8",
         {},
         {},
         {}},
        {"959 subject",
         true,
         opening(0),
         {{res::kOpenSubject, "6602-3"}, {res::kOpenUnit, "001"}},
         res::kOpenChooseSubject,
         res::kOpenSubject,
         mode,
         "6602-1",
         test::SwapAccountsThrough,
         "科目“6602-1”已被其他操作员改为“6602-8”" + againOpen,
         "6602-8",
         openingCode([](const CCkOpeningDlg& d) { return d.m_subject.GetCode(); }),
         "6602-1",
         "6602-8"},
        {"959 first project",
         true,
         opening(2),
         {{res::kOpenSubject, "6602-1"}, {res::kOpenFirst, "02"}},
         res::kOpenChooseFirst,
         res::kOpenFirst,
         project,
         "01",
         swapProjects,
         "项目“101”已被其他操作员改为“109”" + againOpen,
         "09",
         openingCode([](const CCkOpeningDlg& d) { return d.m_prj[0].GetCode(); }),
         "101",
         "109"},
        {"959 unit",
         true,
         opening(0),
         {{res::kOpenSubject, "6602-1"}, {res::kOpenUnit, "002"}},
         res::kOpenChooseUnit,
         res::kOpenUnit,
         unit,
         "001",
         swapUnits,
         "单位“001”已被其他操作员改为“009”" + againOpen,
         "009",
         openingCode([](const CCkOpeningDlg& d) { return d.m_dw.KNO; }),
         "001",
         "009"},
    };
    for (const Site& site : sites)
        for (const bool swapped : {false, true}) {
            if (!swapped && !site.taken) continue;
            SCOPED_TRACE(std::string(site.name) + (swapped ? ": swapped in the chooser" : ": plain pick"));
            Reset(site.bound);
            Sql("Delete From PRG");
            Sql("Delete From CKDW");
            Sql("Insert Into PRG(KNO,Na,UN) Values('101','工程',''),('102','道路','')");
            Sql("Insert Into CKDW(KNO,Na,Path) Values('001','总部',''),('002','分部','')");
            prompt.clear();
            Window window = site.open(*this);
            window->show();
            for (const auto& [id, text] : site.typed)
                test::setEditText(*window, id, text);
            site.picks(site.picked, [&] {
                if (!swapped) return;
                CDaoDatabase b(db.name());
                site.swap(b);
            });
            window->OnCommand(site.button);
            ASSERT_EQ(test::editText(*window, site.field), site.picked);
            window->OnCommand(res::kIdOk);
            EXPECT_EQ(prompt.lastText(), swapped ? site.told : "");
            EXPECT_EQ(test::editText(*window, site.field), swapped ? site.carried : site.picked);
            if (!site.taken) continue;
            if (swapped) {
                EXPECT_TRUE(window->isVisible());
                prompt.clear();
                window->OnCommand(res::kIdOk);
                EXPECT_EQ(prompt.lastText(), "");
            }
            EXPECT_EQ(site.taken(*this, *window), swapped ? site.takenCarried : site.takenPlain);
        }
}

// 959 and 961 share 953's field: the swap carries the field and is told once, storing nothing.
TEST_F(CkTypedCodesTest, TheOpeningSelectionAndTheConversionCarryTheirSubjectField) {
    Reset(true);
    CCkOpeningDlg selection(0, &db);
    selection.show();
    test::setEditText(selection, res::kOpenSubject, "6602-1");
    test::setEditText(selection, res::kOpenUnit, "001");
    Swap();
    selection.OnCommand(res::kIdOk);
    EXPECT_EQ(prompt.lastText(),
              "科目“6602-1”已被其他操作员改为“6602-8”，窗口中已随之改为新的代码，请核对后再按“打开”。");
    EXPECT_TRUE(selection.isVisible());
    EXPECT_EQ(test::editText(selection, res::kOpenSubject), "6602-8");
    EXPECT_EQ(test::editText(selection, res::kOpenUnit), "001");
    prompt.clear();
    selection.OnCommand(res::kIdOk);
    EXPECT_EQ(prompt.lastText(), "");
    EXPECT_EQ(selection.m_subject.GetCode(), "6602-8");
    EXPECT_EQ(selection.m_TypedAt, code_moves::Latest(&db));

    Reset();
    prompt.clear();
    CCkConvertDlg convert(0, &db);
    convert.show();
    test::setEditText(convert, res::kConvertSubject, "6602-1");
    Swap();
    convert.OnCommand(res::kIdOk);
    EXPECT_EQ(prompt.lastText(),
              "科目“6602-1”已被其他操作员改为“6602-8”，窗口中已随之改为新的代码，请核对后再按“确认”。");
    EXPECT_EQ(test::editText(convert, res::kConvertSubject), "6602-8");
    EXPECT_EQ(Rows("Select KNO||OP From Subt Where Left(KNO,4)='6602' Order By KNO"),
              (Strings{"66020", "6602-10", "6602-80"}));
}

// The opening lists by project (955/956) and by unit (957/958) of 6602-1 typed in 959: the row goes to the
// account the user chose, under its code at the save.
TEST_F(CkTypedCodesTest, AnOpeningIsStoredOnTheAccountChosenInTheSelection) {
    enum class Change {
        none,
        beforeTheList,
        whileEditing,
        hereWhileEditing,
        deletedWhileEditing,
        beforeTheSelection
    };
    struct Case {
        const char* name;
        Change change;
        const char* told;
        Strings rows;  // PM's opening rows: subject/amount
    } const cases[] = {
        {"no change", Change::none, "", {"6602-1/50.0"}},
        {"swapped before the list was filled", Change::beforeTheList, "", {"6602-8/50.0"}},
        {"swapped while the amount was typed",
         Change::whileEditing,
         "其他操作员修改了代码，期初余额按新的代码存盘：\n科目“6602-1”改为“6602-8”",
         {"6602-8/50.0"}},
        {"swapped by this program while the amount was typed",
         Change::hereWhileEditing,
         "其他操作员修改了代码，期初余额按新的代码存盘：\n科目“6602-1”改为“6602-8”",
         {"6602-8/50.0"}},
        {"deleted while the amount was typed",
         Change::deletedWhileEditing,
         "科目“6602-1”已不存在（已被改名或删除），不能存盘！",
         {}},
        {"a list opened after the swap", Change::beforeTheSelection, "", {"6602-1/50.0"}},
    };
    struct Window {
        const char* name;
        // Opens the list on 6602-1 as typed at `typedAt` and edits the opening of its one row.
        std::function<void(CkTypedCodesTest&, code_moves::Step, std::function<void()>)> edit;
    } const windows[] = {
        {"by project",
         [](CkTypedCodesTest& t, code_moves::Step typedAt, std::function<void()> meanwhile) {
             CCkKmDlg list(&t.db, kCodeBrowse, "1", false);
             list.SetOpening({"6602-1", "", "001", 0, typedAt});
             list.show();
             test::answerModal<CCkKmEditDlg>([&](CCkKmEditDlg& edit) {
                 test::setEditText(edit, res::kPrjEditAmount, "50");
                 meanwhile();
                 edit.OnCommand(res::kIdOk);
                 if (edit.isVisible()) edit.reject();  // a refusal keeps it open
             });
             list.CodeList().SelectItems({"01"});
             list.OnCommand(res::kPrjOpen);
         }},
        {"by unit",
         [](CkTypedCodesTest& t, code_moves::Step typedAt, std::function<void()> meanwhile) {
             CCkDwDlg list(0, {}, &t.db);
             list.SetOpening("6602-1", "101", "", typedAt);
             list.show();
             test::answerModal<CCkDwEditDlg>([&](CCkDwEditDlg& edit) {
                 test::setEditText(edit, res::kUnitEditAmount, "50");
                 meanwhile();
                 edit.OnCommand(res::kIdOk);
                 if (edit.isVisible()) edit.reject();  // a refusal keeps it open
             });
             list.List().SendCommand(res::kCmdModify);
         }},
    };
    for (const Window& window : windows)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(window.name) + ": " + c.name);
            Reset(true);
            prompt.clear();
            if (c.change == Change::beforeTheSelection) Swap();
            const code_moves::Step typedAt = code_moves::Latest(&db);
            if (c.change == Change::beforeTheList) Swap();
            window.edit(*this, typedAt, [&] {
                if (c.change == Change::whileEditing) Swap();
                if (c.change == Change::hereWhileEditing) SwapHere();
                if (c.change == Change::deletedWhileEditing) Delete();
            });
            EXPECT_EQ(prompt.lastText(), c.told);
            EXPECT_EQ(Rows("Select KNO||'/'||(F*MY) From PM Where Cer='' Order By KNO"), c.rows);
            EXPECT_EQ(Rows("Select KNO||'/'||(F*MY) From P0 Where Cer='' And MY<>0 Order By KNO"), c.rows);
        }
}

// The row picked in an opening list names what the list showed: B swaps its project (101 → 109, 102 →
// 101) or unit (001 → 009, 002 → 001) after the list was read, and the figure typed is stored under the
// picked one's new code, told.
TEST_F(CkTypedCodesTest, AnOpeningRowPickedFromTheListIsTheOneItShowed) {
    const struct {
        const char* name;
        std::function<void(CkTypedCodesTest&, std::function<void()>)> edit;  // 50 typed on the first row
        std::function<void(CDaoDatabase&)> swap;
        const char* told;
        const char* row;  // PM's opening row: project/unit/amount
    } cases[] = {
        {"by project",
         [](CkTypedCodesTest& t, std::function<void()> meanwhile) {
             CCkKmDlg list(&t.db, kCodeBrowse, "1", false);
             list.SetOpening({"6602-1", "", "001", 0, code_moves::Latest(&t.db)});
             list.show();
             meanwhile();
             test::answerModal<CCkKmEditDlg>([](CCkKmEditDlg& edit) {
                 test::setEditText(edit, res::kPrjEditAmount, "50");
                 edit.OnCommand(res::kIdOk);
             });
             list.CodeList().ClearSelection();
             list.CodeList().SelectItems({"01"});
             list.OnCommand(res::kPrjOpen);
         },
         test::SwapProjectsThrough, "其他操作员修改了代码，期初余额按新的代码存盘：\n项目“101”改为“109”",
         "109/001/50.0"},
        {"by unit",
         [](CkTypedCodesTest& t, std::function<void()> meanwhile) {
             CCkDwDlg list(0, {}, &t.db);
             list.SetOpening("6602-1", "101", "");
             list.show();
             meanwhile();
             test::answerModal<CCkDwEditDlg>([](CCkDwEditDlg& edit) {
                 test::setEditText(edit, res::kUnitEditAmount, "50");
                 edit.OnCommand(res::kIdOk);
             });
             list.List().ClearSelection();
             list.List().SelectItems({"001"});
             list.List().SendCommand(res::kCmdModify);
         },
         test::SwapUnitsThrough, "其他操作员修改了代码，期初余额按新的代码存盘：\n单位“001”改为“009”",
         "101/009/50.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(true);
        Sql("Delete From PRG");
        Sql("Delete From CKDW");
        Sql("Insert Into PRG(KNO,Na,UN) Values('101','工程',''),('102','道路','')");
        Sql("Insert Into CKDW(KNO,Na,Path) Values('001','总部',''),('002','分部','')");
        prompt.clear();
        c.edit(*this, [&] {
            CDaoDatabase b(db.name());
            c.swap(b);
        });
        EXPECT_EQ(prompt.lastText(), c.told);
        EXPECT_EQ(Rows("Select KNO0||'/'||DW||'/'||(F*MY) From PM Where Cer=''"), Strings{c.row});
    }
}

// The opening list by project (955/956) reads the step it follows its codes to and its rows in one state
// of the file: B's swap, committed while the list reads, waits until the list has read, and the figure
// typed lands on the account whose row the list showed, 办公费, now 6602-8.
TEST_F(CkTypedCodesTest, AnOpeningListShowsTheRowsOfTheStepItFollowsItsCodesFrom) {
    Reset(true);
    for (const auto& [subject, amount] : {std::pair{"6602-1", 10.0}, {"6602-3", 30.0}}) {
        CCkPmRec line;
        line.KNO = subject;
        line.KNO0 = "101";
        line.DW = "001";
        line.F = 1;
        line.MY = amount;
        ASSERT_TRUE(line.SaveOpening(&db)) << prompt.lastText();
    }
    {
        // A step of an unrelated change: the list reads the table of the steps.
        platform::Transaction work(db);
        code_moves::Note(&db, {{code_refs::CodeKind::unit, "900", "901", code_refs::Match::exact}});
        work.commit();
    }
    const code_moves::Step typedAt = code_moves::Latest(&db);
    test::ChangeBetweenReads swap(db, "PRG", test::SwapAccountsThrough);
    CCkKmDlg list(&db, kCodeBrowse, "1", false);
    list.SetOpening({"6602-1", "", "001", 0, typedAt});
    list.show();
    EXPECT_FALSE(swap.LandedBetween());
    std::string shown;
    test::answerModal<CCkKmEditDlg>([&](CCkKmEditDlg& edit) {
        shown = test::editText(edit, res::kPrjEditAmount);
        test::setEditText(edit, res::kPrjEditAmount, "50");
        EXPECT_TRUE(swap.Land());
        prompt.clear();
        edit.OnCommand(res::kIdOk);
        if (edit.isVisible()) edit.reject();  // a refusal keeps it open
    });
    list.CodeList().SelectItems({"01"});
    list.OnCommand(res::kPrjOpen);
    EXPECT_EQ(shown, "10");
    EXPECT_EQ(prompt.lastText(), "其他操作员修改了代码，期初余额按新的代码存盘：\n科目“6602-1”改为“6602-8”");
    EXPECT_EQ(Rows("Select KNO||'/'||(F*MY) From PM Where Cer='' Order By KNO"),
              (Strings{"6602-1/30.0", "6602-8/50.0"}));
}

}  // namespace
