// Two operators on one year file, in the set-up windows opened from inside other windows: A holds his
// window, B saves first through a connection of his own, then A presses OK. The file keeps what B
// saved and A is told why, or nothing is told where B already made A's change; with B idle, A's
// path stores.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <functional>
#include <memory>

#include "common/box_while_locked.h"
#include "common/page_limit.h"
#include "fixtures/entry_types.h"

#include "ledger/account_attr_dlg.h"
#include "ledger/account_subject.h"
#include "ledger/entry_type_dlg_edit.h"
#include "projects/ck_dw_dlg.h"
#include "projects/ck_km.h"
#include "projects/ck_km_dlg.h"
#include "projects/ck_km_edit_dlg.h"
#include "projects/ck_mode_dlg.h"
#include "projects_fixture.h"
#include "res/account_subject_ids.h"
#include "res/ledger_setup_dlg_ids.h"
#include "res/project_ids.h"
#include "ui/dialog_fixture.h"

namespace {

using Strings = std::vector<std::string>;

// The shared tail of the "changed meanwhile" texts. An expected text puts in front of it what was
// changed, as in “6602” or 单位或部门代码的长度, so a change of the wording is made here once for the tests
// of this file.
const std::string kChanged = "已被其他操作员修改，不能存盘！\n请记下所作的修改，重新打开后再改。";

// SetUp here replaces the one of ProjectsTest and does not call it: the log-on is made once, as
// operator 102.
struct InsideWindows : test::ProjectsTest {
    test::TestDialogHost host;

    void SetUp() override {
        // The power row goes in before the log-on of 102 that follows it. The database can be
        // written already, since the base opens it with its members.
        Sql("Insert Into PWR(OPNO,PWR) Values('102','0111')");
        ASSERT_TRUE(set.logOn("102"));
    }
    // Accounts 6602 and 6603 plain, 1122 bound to kind 1; units 010 and 020; projects 101 and 102 of
    // kind 1 with a posting (of another subject); kind 1 named 工程; every length at its default.
    void Seed() {
        // The tests call Seed again for every case in their tables, so what an earlier case wrote
        // has to go first: P0, for instance, may hold the voucher B posted.
        for (const char* table : {"Subt", "P0", "PM", "CKDW", "PRG", "WBT"})
            Sql(std::string("Delete From ") + table);
        // With the rows of 9150 gone the lengths fall back to their defaults, and a length row
        // found later was stored by the case itself. The filler rows of the full-disk test, also
        // under 9150, go with them.
        Sql("Delete From SysCsTab Where Cs In (9011,9150)");
        // 1122 starts as OP 'a' with K0 '1' and DLF 1, which the mode query shows as "a:1:1". The
        // expected rows of the mode cases are changes from that state.
        Sql("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) Values"
            "('6602','管理费用',5,'0','0','','0',1,0,'','',''),('6603','财务费用',5,'0','0','','0',1,0,'','',"
            "''),"
            "('1122','应收账款',1,'a','0','','0',1,0,'1','','')");
        Sql("Insert Into WBT(WNO,NA,HO) Values('0001','美元','')");
        Sql("Insert Into CKDW(KNO,Na) Values('010','总部'),('020','分厂')");
        Sql("Insert Into PRG(KNO,Na,UN) Values('101','一期',''),('102','二期','')");
        // The posting stands on 2241 so that 1122 itself has no lines and its mode may still
        // change, while a recoding of unit 010 or project 101 has a posting to carry along.
        Sql("Insert Into PM(T,CER,RN,KNO,KNO0,KNO1,DW,F,MY,NU,MK,TT,JC) Values"
            "('','',1,'2241','101','','010',1,10,0,'4','01','0')");
        SetSysParamText(&db, 1, 0, "工程");
        // The rows above were changed by plain SQL, which the parameters held in memory do not
        // notice. Without this reading they would keep the lengths of the case before.
        type.Params().LoadParams(&db);
    }
    // Runs the queries in the order given and puts their rows in one list, so expected rows follow
    // the same order: unit codes, then "PM 10", then "len 2". A query without rows adds nothing.
    Strings Judged(const Strings& reads) {
        Strings rows;
        for (const std::string& sql : reads)
            for (const std::string& row : Rows(sql))
                rows.push_back(row);
        return rows;
    }
};

// The project list as A steps through it.
struct SteppingDlg : CCkKmDlg {
    using CCkKmDlg::CCkKmDlg;
    // The selection is cleared first so that the command that follows acts on this one code. Codes
    // are given as the list shows them, without the kind digit: project 10101 is "0101".
    void Select(const std::string& code) {
        CodeList().ClearSelection();
        CodeList().SelectItems({code});
    }
    Strings Listed() {
        Strings codes;
        for (int row = 0; row < CodeList().GetItemCount(); ++row)
            codes.push_back(CodeList().GetItemText(row, 0));
        return codes;
    }
};

// A's press of OK on the window he holds.
using Press = std::function<void()>;

// The window is shown without waiting for it to close, so the test can go on while A holds it. The
// press captures the shared pointer by value, which keeps the window alive after the function that
// opened it has returned.
template <class Dialog, class... Args>
std::shared_ptr<Dialog> Shown(Args&&... args) {
    auto dialog = std::make_shared<Dialog>(std::forward<Args>(args)...);
    dialog->show();
    return dialog;
}

// Each race runs twice. With A alone, his press must give aloneStores. With B first, the rows must
// stay as B left them, and A must be told the text in told, which is empty where B already made
// the same change.
TEST_F(InsideWindows, AnotherOperatorsSaveMeanwhileIsKept) {
    // FZ and FZN are read as one text: "6602:20001" is FZ 2 followed by 0001, the currency Seed
    // put into WBT, and "6602:0" is an account with neither.
    const Strings accounts{"Select KNO||':'||FZ||FZN From Subt Where KNO In ('6602','6603') Order By KNO"};
    const Strings mode{"Select OP||':'||K0||K1||DW||':'||DLF From Subt Where KNO='1122'"};
    const Strings units{"Select Rtrim(KNO) From CKDW Order By KNO", "Select 'PM '||DW From PM",
                        "Select 'len '||Rtrim(CsVal) From SysCsTab Where Cs=9150"};
    const Strings projects{"Select Rtrim(KNO) From PRG Order By KNO", "Select 'PM '||KNO0 From PM",
                           "Select 'len '||CsN||'='||Rtrim(CsVal) From SysCsTab Where Cs=9150"};
    const Strings kind{"Select Rtrim(CsNa)||'|'||Rtrim(CsVal) From SysCsTab Where Cs=9011 And CsN=1"};
    // A firstKind of -1 leaves the kind as loaded, so the case changes the direction alone. Index
    // 3 of the box ends up as kind 2 in the file ("a:2:1"), and credit turns DLF from 1 to -1.
    const auto modeEdit = [this](int firstKind, bool credit) -> Press {
        auto edit = Shown<CCkModeEditDlg>(false, "1122", &db);
        if (firstKind >= 0) edit->control<QComboBox>(res::kModeFirstKind)->setCurrentIndex(firstKind);
        if (credit) edit->control<QWidget>(res::kModeCredit)->setProperty("checked", true);
        return [edit] { edit->control<QPushButton>(res::kIdOk)->click(); };
    };
    // The window is opened at once and the length is chosen only in the press, so B's save falls
    // between the two. The length change asks before it recodes, hence the queued Yes.
    const auto unitLength = [this](int length) -> Press {
        auto dialog = Shown<CCkDwDlg>(0, "", &db);
        return [this, dialog, length] {
            prompt.queueAnswer(platform::Answer::Yes);
            dialog->ChangeCodeLength(length);
        };
    };
    // For the first level of kind 1. Going from 2 to 3 puts a zero after the kind digit: 101
    // becomes 1001, in PRG as well as in KNO0 of the posting.
    const auto levelLength = [this](int length) -> Press {
        auto dialog = Shown<CCkKmDlg>(&db, kCodeBrowse, "1", true);
        return [this, dialog, length] {
            prompt.queueAnswer(platform::Answer::Yes);
            dialog->ChangeLevelLength(length);
        };
    };

    // The table below fills these fields by position. The function open returns the press instead
    // of pressing, which leaves room for B's statements between the two.
    const struct Race {
        const char* name;
        std::function<Press()> open;  // A opens his window and makes his change in it
        Strings bSaves;               // on B's own connection
        Strings read;
        Strings aloneStores;
        std::string told;  // when B saved first; "" nothing
    } races[] = {
        {"属性：什么也没改就确认",
         [this] {
             // Nothing is edited, and still the press has to notice B's change to 6602: a
             // confirmation without changes must not put the old values back over his.
             auto dialog = Shown<CZwSubtAttrDlg>(CZwSubt::ledgerMode, &db, "", Strings{"6602"});
             return Press([dialog] { dialog->control<QPushButton>(res::kIdOk)->click(); });
         },
         {"Update Subt Set FZ='1',FZN='吨' Where KNO='6602'"},
         accounts,
         {"6602:0", "6603:0"},
         "“6602”" + kChanged},
        {"属性：两个科目改成外币核算",
         [this] {
             // B touches 6603 alone, yet 6602 must stay unchanged as well. The accounts of one
             // window are stored together or not at all.
             auto dialog = Shown<CZwSubtAttrDlg>(CZwSubt::ledgerMode, &db, "", Strings{"6602", "6603"});
             // A click, unlike setChecked, also sends the clicked signal, as the user's own hand
             // would.
             dialog->control<QCheckBox>(res::kAttrCurrencyCheck)->click();
             return Press([dialog] { dialog->control<QPushButton>(res::kIdOk)->click(); });
         },
         {"Update Subt Set FZ='1',FZN='吨' Where KNO='6603'"},
         accounts,
         {"6602:20001", "6603:20001"},
         "“6603”" + kChanged},
        {"核算模式：改项目",
         [&] { return modeEdit(3, false); },
         {"Update Subt Set K1='4' Where KNO='1122'"},
         mode,
         {"a:2:1"},
         "“1122”" + kChanged},
        {"核算模式：只改方向",
         [&] { return modeEdit(-1, true); },
         {"Update Subt Set K0='3' Where KNO='1122'"},
         mode,
         {"a:1:-1"},
         "“1122”" + kChanged},
        {"核算模式：B撤销后记了普通凭证",
         [&] { return modeEdit(-1, true); },
         {"Update Subt Set OP='0',K0='',K1='',DW='' Where KNO='1122'",
          "Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) Values"
          "('20260105','记',1,'','1122',1,100,0,'','01','102','','')"},
         mode,
         {"a:1:-1"},
         "“1122”" + kChanged},
        {"核算模式：列表的删除",
         [this] {
             // The delete in the list unbinds the account and does not remove it: "0::1" is OP 0,
             // no kinds and DLF 1.
             auto dialog = Shown<CCkModeDlg>(0, "1122", &db);
             return Press([dialog] { dialog->List().DeleteItems(); });
         },
         {"Update Subt Set K0='2' Where KNO='1122'"},
         mode,
         {"0::1"},
         "“1122”已被其他操作员修改，不能删除！"},
        {"单位代码长度：B已改成同一长度",
         [&] { return unitLength(2); },
         {"Update CKDW Set KNO=Mid(KNO,2)", "Update PM Set DW=Mid(DW,2)",
          "Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9150,101,'','2')"},
         units,
         {"10", "20", "PM 10", "len 2"},
         ""},
        {"单位代码长度：B已改成另一长度",
         [&] { return unitLength(2); },
         {"Update CKDW Set KNO='0'||KNO", "Update PM Set DW='0'||DW",
          "Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9150,101,'','4')"},
         units,
         {"10", "20", "PM 10", "len 2"},
         "单位或部门代码的长度" + kChanged},
        {"项目级长：B已改成同一长度",
         [&] { return levelLength(3); },
         {"Update PRG Set KNO=Left(KNO,1)||'0'||Mid(KNO,2)",
          "Update PM Set KNO0=Left(KNO0,1)||'0'||Mid(KNO0,2)",
          "Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9150,6,'','3')"},
         projects,
         {"1001", "1002", "PM 1001", "len 6=3"},
         ""},
        {"项目级长：B已改成另一长度",
         [&] { return levelLength(3); },
         {"Update PRG Set KNO=Left(KNO,1)||Mid(KNO,3)", "Update PM Set KNO0=Left(KNO0,1)||Mid(KNO0,3)",
          "Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9150,6,'','1')"},
         projects,
         {"1001", "1002", "PM 1001", "len 6=3"},
         "项目科目代码的长度" + kChanged},
        {"项目进入最低级：B已给下一级定了长度",
         [this] {
             // Two deeper projects are added before the window opens, so that A can step down from
             // 101 through 10101 to 1010101.
             Sql("Insert Into PRG(KNO,Na,UN) Values('10101','三期',''),('1010101','四期','')");
             auto dialog = Shown<SteppingDlg>(&db, kCodeBrowse, "10101", true);
             // The second code is listed only after the first has been opened, so select and open
             // alternate. Stepping into 1010101 with no length stored for the level below stores
             // "9=1"; B's 3 for that level must stay, and without a word to A.
             return Press([dialog] {
                 for (const char* code : {"0101", "010101"}) {
                     dialog->Select(code);
                     dialog->OnCommand(res::kPrjOpen);
                 }
             });
         },
         {"Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9150,9,'','3')"},
         {"Select 'len '||CsN||'='||Rtrim(CsVal) From SysCsTab Where Cs=9150"},
         {"len 9=1"},
         ""},
        {"项目名、项目核算方式",
         [this] {
             // B changes both the name and the value of kind 1 while A has typed a name only.
             // Neither half of A's window may be stored then: the row stays 乙改|1, where A alone
             // gives 甲改|0.
             auto dialog = Shown<CCkKmNameDlg>(&db, 1);
             dialog->control<QLineEdit>(res::kPrjKindNameEdit)->setText(QStringLiteral("甲改"));
             return Press([dialog] { dialog->control<QPushButton>(res::kIdOk)->click(); });
         },
         {"Update SysCsTab Set CsNa='乙改',CsVal='1' Where Cs=9011 And CsN=1"},
         kind,
         {"甲改|0"},
         "序号1的项目名、项目核算方式" + kChanged},
    };
    for (const Race& race : races) {
        for (const bool bFirst : {false, true}) {
            SCOPED_TRACE(std::string(race.name) + (bFirst ? " / B saves first" : " / A alone"));
            Seed();
            // Messages of the run before must go, or a run in which nothing should be told would
            // find the last text of its predecessor.
            prompt.clear();
            const Press press = race.open();
            if (bFirst) {
                // B's connection lives in this block only and is closed before A presses. His
                // statements go past the application's parameters, so the lengths A's side holds
                // in memory are still the old ones at the press.
                platform::Database b(db.name());
                for (const std::string& sql : race.bSaves)
                    b.execute(sql, platform::dbFailOnError);
            }
            // Read after B's save and before the press. In the same-length case this is already
            // 10, 20 and "len 2", and a second shortening by A would cut 10 down to 0.
            const Strings held = Judged(race.read);
            press();
            std::string told;  // the last word A read, questions aside
            // The length changes ask before they act. Those questions are skipped so that only an
            // outcome counts as told.
            for (const platform::Message& message : prompt.messages())
                if (message.icon != platform::Icon::Question) told = message.text;
            EXPECT_EQ(told, bFirst ? race.told : "");
            EXPECT_EQ(Judged(race.read), bFirst ? held : race.aloneStores);
        }
    }
}

// A code made, checked or listed after another operator changed the unit code length or a project level
// length takes the length stored now, not the one read at log-on: A holds his window, B recodes through a
// connection of his own, A presses OK. With B idle, A's window stores as it did.
TEST_F(InsideWindows, ACodeTakesTheLengthStoredNow) {
    // Mid counts from 1, so Mid('010',2) is "10". Units, posting and length row change together,
    // as a finished length change leaves them.
    const Strings unitsTo2{"Update CKDW Set KNO=Mid(KNO,2)", "Update PM Set DW=Mid(DW,2)",
                           "Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9150,101,'','2')"};
    // The kind digit stays in front and the zero goes behind it: 101 is 1, 0 and 01 joined, 1001.
    const Strings projectsTo3{"Update PRG Set KNO=Left(KNO,1)||'0'||Mid(KNO,2)",
                              "Update PM Set KNO0=Left(KNO0,1)||'0'||Mid(KNO0,2)",
                              "Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9150,6,'','3')"};
    const auto units = [this] { return Rows("Select Rtrim(KNO) From CKDW Order By KNO"); };
    const auto projects = [this] { return Rows("Select Rtrim(KNO) From PRG Order By KNO"); };
    // What is judged goes with the press as a function, because the list case reads the rows of
    // its window and the other cases read the file.
    struct Held {
        Press press;
        std::function<Strings()> read;
    };
    // With an empty typed text the suggested code stays: 021 after 020 at length 3, or 21 after 20
    // once B has shortened the codes. A typed 10 clashes either way, with 010 at length 3 and with
    // 10 itself at length 2.
    const auto newUnit = [&](const char* typed) {
        auto edit = Shown<CCkDwEditDlg>(true, "", &db);
        if (*typed) edit->control<QLineEdit>(res::kUnitEditCode)->setText(QString::fromUtf8(typed));
        edit->control<QLineEdit>(res::kUnitEditName)->setText(QStringLiteral("三厂"));
        return Held{[edit] { edit->control<QPushButton>(res::kIdOk)->click(); }, units};
    };
    // The two texts default to empty, so a case in which nothing is told leaves them out. The rows
    // for A alone come before the rows for B first.
    const struct Race {
        const char* name;
        std::function<Held()> open;
        Strings bSaves;
        Strings aloneRead, bFirstRead;
        std::string aloneTold = {};  // "" nothing
        std::string bFirstTold = {};
    } races[] = {
        {"单位新增：建议的代码",
         [&] { return newUnit(""); },
         unitsTo2,
         {"010", "020", "021"},
         {"10", "20", "21"}},
        {"单位新增：键入10，B已把010改成10",
         [&] { return newUnit("10"); },
         unitsTo2,
         {"010", "020"},
         {"10", "20"},
         "该代码已被使用！",
         "该代码已被使用！"},
        {"项目新增：建议的代码",
         [&] {
             auto edit = Shown<CCkKmEditDlg>(&db, 1, "", "", true);
             edit->control<QLineEdit>(res::kPrjEditName)->setText(QStringLiteral("三期"));
             return Held{[edit] { edit->control<QPushButton>(res::kIdOk)->click(); }, projects};
         },
         projectsTo3,
         {"101", "102", "103"},
         {"1001", "1002", "1003"}},
        {"将会计科目的子目单位化",
         [&] {
             // The sub-accounts 6602-1 and 6602-2 become units whose codes are filled up with
             // zeros to the stored length: 001 and 002 at 3, 01 and 02 at 2.
             Sql("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) Values"
                 "('6602-1','办公费',5,'0','0','','0',1,0,'','',''),('6602-2','差旅费',5,'0','0','','0',1,0,'"
                 "','','')");
             auto convert = Shown<CCkConvertDlg>(0, &db);
             convert->control<QLineEdit>(res::kConvertSubject)->setText(QStringLiteral("6602"));
             convert->control<QRadioButton>(res::kConvertByUnit)->setChecked(true);
             return Held{[convert] { convert->OnCommand(res::kIdOk); }, units};
         },
         unitsTo2,
         {"001", "002", "010", "020"},
         {"01", "02", "10", "20"},
         "数据转换完毕！",
         "数据转换完毕！"},
        {"项目列表：按存着的长度列出",
         [&] {
             // Going to kind 2 and back makes the open window list kind 1 anew. The codes appear
             // without their kind digit, so project 101 is "01", and after B's recoding to 1001 it
             // is "001".
             auto list = Shown<SteppingDlg>(&db, kCodeBrowse, "1", true);
             return Held{[list] {
                             list->ChangeKind(2);
                             list->ChangeKind(1);
                         },
                         [list] { return list->Listed(); }};
         },
         projectsTo3,
         {"01", "02"},
         {"001", "002"}},
    };
    for (const Race& race : races) {
        for (const bool bFirst : {false, true}) {
            SCOPED_TRACE(std::string(race.name) + (bFirst ? " / B recodes first" : " / A alone"));
            Seed();
            prompt.clear();
            // A's window must be open before B recodes. Opened later, it could have read the new
            // length from the start and the case would show nothing.
            const Held held = race.open();
            if (bFirst) {
                platform::Database b(db.name());
                for (const std::string& sql : race.bSaves)
                    b.execute(sql, platform::dbFailOnError);
            }
            held.press();
            std::string told;  // the last word A read, questions aside
            for (const platform::Message& message : prompt.messages())
                if (message.icon != platform::Icon::Question) told = message.text;
            EXPECT_EQ(told, bFirst ? race.bFirstTold : race.aloneTold);
            EXPECT_EQ(held.read(), bFirst ? race.bFirstRead : race.aloneRead);
        }
    }
}

// A length change that meets a full disk is undone and told with the reason and the file, not as a write
// that broke off for no reason.
TEST_F(InsideWindows, ALengthChangeOnAFullDiskIsToldWithItsReason) {
    // Each window with its length box; the fourth entry is 4 for units, 3 for the first project level.
    const struct {
        const char* name;
        std::function<std::shared_ptr<CKwDlg>()> open;
        int box;
    } changes[] = {
        {"单位或部门代码的长度", [this] { return Shown<CCkDwDlg>(0, "", &db); }, res::kUnitCodeLength},
        {"项目科目代码的长度", [this] { return Shown<CCkKmDlg>(&db, kCodeBrowse, "1", true); },
         res::kPrjLevelLength},
    };
    // Only the file name is looked for in the message, so the test does not depend on the folder
    // the account set was made in.
    const std::string file = std::filesystem::path(db.name()).filename().string();
    // The rows a length change touches, in one list: unit codes, project codes, both codes of the
    // posting and the length rows. CsN below 1000 leaves out the filler rows, which are numbered
    // from 1000 up.
    const std::string judged =
        "Select Rtrim(KNO) From CKDW Union All Select Rtrim(KNO) From PRG Union All "
        "Select DW||KNO0 From PM Union All Select CsN||'='||Rtrim(CsVal) From SysCsTab "
        "Where Cs=9150 And CsN<1000";
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        Seed();
        prompt.clear();
        const std::shared_ptr<CKwDlg> dialog = change.open();
        const Strings before = Rows(judged);
        // The file is filled only after the window is open and the rows to compare are read, so
        // that the recoding is what runs out of space.
        test::FillToPageLimit(db, [this](int n) {
            Sql("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9150," + std::to_string(1000 + n) +
                ",'','4')");
        });
        prompt.queueAnswer(platform::Answer::Yes);
        // The signal is sent by hand because setCurrentIndex does not send activated, which Qt
        // keeps for a choice made by the user.
        emit dialog->control<QComboBox>(change.box)->activated(3);
        test::LiftPageLimit(db);
        const std::string told = prompt.lastText();
        EXPECT_NE(told.find("磁盘已满"), std::string::npos) << told;
        EXPECT_NE(told.find(file), std::string::npos) << told;
        // A depth of 0 shows that the failed change has ended its transaction. One left open would
        // hold the file and swallow what the next case writes.
        EXPECT_EQ(db.transactionDepth(), 0);
        EXPECT_EQ(Rows(judged), before);
    }
}

// The unit and project windows' refusals are shown once the unit of work has ended, also where the refused
// write runs inside the unit that carries the texts along: while the box is open, another program writes.
TEST_F(InsideWindows, ARefusalIsShownWithTheYearFileFree) {
    test::WriteWhileBoxShown boxes(db.name());
    // A project line on the account bound to kind 1: its mode can no longer change or go.
    const std::string kLineOf1122 =
        "Insert Into PM(T,CER,RN,KNO,KNO0,KNO1,DW,F,MY,NU,MK,TT,JC) Values"
        "('','',1,'1122','101','','010',1,10,0,'4','01','0')";
    // The other operator's rename comes after the fields are filled and before OK, so the window
    // still holds the name it loaded. The code passed is the one without the kind digit: "01" is
    // project 101.
    const auto project = [this](const char* code, const char* name) {
        auto dialog = Shown<CCkKmEditDlg>(&db, 1, "", "01", false);
        dialog->control<QLineEdit>(res::kPrjEditCode)->setText(QString::fromUtf8(code));
        dialog->control<QLineEdit>(res::kPrjEditName)->setText(QString::fromUtf8(name));
        Sql("Update PRG Set NA='一期二' Where KNO='101'");
        dialog->control<QPushButton>(res::kIdOk)->click();
    };
    // Typed as 20, the code counts as 020 at length 3, which Seed has stored. So both a new unit
    // and a recoded 010 run into an existing one.
    const auto edit = [this](bool isNew, const char* code, const char* typed) {
        auto dialog = Shown<CCkDwEditDlg>(isNew, code, &db);
        dialog->control<QLineEdit>(res::kUnitEditCode)->setText(QString::fromUtf8(typed));
        dialog->control<QLineEdit>(res::kUnitEditName)->setText(QStringLiteral("三厂"));
        dialog->control<QPushButton>(res::kIdOk)->click();
    };
    const std::pair<std::string, std::function<void()>> refusals[] = {
        {"该代码已被使用！", [&] { edit(true, "", "20"); }},
        {"目标代码已存在！", [&] { edit(false, "010", "20"); }},
        {"单位“010”已被其他操作员修改，不能存盘！\n请记下所作的修改，重新打开后再改。",
         [&] {
             auto dialog = Shown<CCkDwEditDlg>(false, "010", &db);
             Sql("Update CKDW Set NA='总部二' Where KNO='010'");
             dialog->control<QPushButton>(res::kIdOk)->click();
         }},
        {"此单位已被引用！",
         [&] {
             // Seed's posting carries unit 010, which is what keeps it from being deleted.
             auto dialog = Shown<CCkDwDlg>(0, "010", &db);
             dialog->List().SelectItems({"010"});
             dialog->List().DeleteItems();
         }},
        {"单位或部门代码的长度过小！",
         [&] {
             // Unit 010 needs two digits even without its leading zero, so length 1 cannot hold
             // it. The answer is queued on boxes, which takes the messages in this test.
             auto dialog = Shown<CCkDwDlg>(0, "", &db);
             boxes.queueAnswer(platform::Answer::Yes);
             dialog->ChangeCodeLength(1);
         }},
        {"本级代码长度过小！",
         [&] {
             // Project 110 makes length 1 too small. With 101 and 102 alone the codes would
             // shorten to 11 and 12 and the change would pass.
             Sql("Insert Into PRG(KNO,Na,UN) Values('110','十期','')");
             auto dialog = Shown<CCkKmDlg>(&db, kCodeBrowse, "1", true);
             boxes.queueAnswer(platform::Answer::Yes);
             dialog->ChangeLevelLength(1);
         }},
        {"此科目已有余额或发生额！",
         [&] {
             // The line on 1122 is added inside the case, since Seed empties PM just before each
             // case runs.
             Sql(kLineOf1122);
             auto dialog = Shown<CCkModeDlg>(0, "1122", &db);
             dialog->List().DeleteItems();
         }},
        {"此科目已有余额或发生额！",
         [&] {
             Sql(kLineOf1122);
             auto dialog = Shown<CCkModeEditDlg>(false, "1122", &db);
             dialog->control<QComboBox>(res::kModeFirstKind)->setCurrentIndex(3);
             dialog->control<QPushButton>(res::kIdOk)->click();
         }},
        // The project renamed by another operator while A edits it, under its code and to another one.
        {"“101”" + kChanged, [&] { project("01", "一期工程"); }},
        {"“101”" + kChanged, [&] { project("03", "一期"); }},
        {"分录类型“0001”" + kChanged,
         [&] {
             // Seed does not empty Flxz, so another case that needs an entry type has to reckon
             // with this row or use a code of its own.
             ASSERT_TRUE(test::insertEntryType(db, "0001", "提现", "6602", "6603", 1, 0));
             auto dialog = Shown<CEntryTypeEditDlg>(false, "0001", &db);
             dialog->control<QLineEdit>(res::kEntryTypeCodeEdit)->setText(QStringLiteral("0003"));
             Sql("Update Flxz Set NA='取现' Where KNO='0001'");
             dialog->control<QPushButton>(res::kIdOk)->click();
         }},
    };
    for (const auto& [text, run] : refusals) {
        SCOPED_TRACE(text);
        Seed();
        boxes.clear();
        run();
        std::string told;
        for (const platform::Message& message : boxes.messages())
            if (message.icon != platform::Icon::Question) told = message.text;
        EXPECT_EQ(told, text);
        // No box may have been up while the other program's write was held off. A refusal shown
        // before the transaction ends would fail here even though its text is right.
        EXPECT_EQ(boxes.locked(), Strings{});
        EXPECT_EQ(Rows("Select Rtrim(KNO) From CKDW Order By KNO"), (Strings{"010", "020"}));
    }
}

// A mode given again to an account that lost it meanwhile passes the checks of a new one: a plain
// voucher posted since keeps the account plain.
TEST_F(InsideWindows, ARebindOfAnAccountThatLostItsModeIsCheckedAsANewBinding) {
    Seed();
    // This copy stands for the account as A's window read it, still bound to kind 1. It is passed
    // to both calls below as the state the change started from.
    CZwSubt shown(CZwSubt::ledgerMode);
    ASSERT_TRUE(shown.FindBoundSubject("1122", &db));
    Sql("Update Subt Set OP='0',K0='',K1='',DW='' Where KNO='1122'");
    Sql("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) Values"
        "('20260105','记',1,'','1122',1,100,0,'','01','102','','')");
    CZwSubt changed = shown;
    changed.m_lValue[CZwSubt::lDlf] = -1;
    EXPECT_FALSE(changed.RebindSubject(shown, &db));
    EXPECT_EQ(prompt.lastText(), "对应会计科目已有余额或发生额！");
    // The refused call has written nothing: the account is still plain, with DLF 1 and not the -1
    // that was asked for.
    EXPECT_EQ(Rows("Select OP||':'||K0||':'||DLF From Subt Where KNO='1122'"), Strings{"0::1"});

    // With the voucher gone the very same call passes, which shows that the posting was the
    // obstacle and not the lost mode.
    Sql("Delete From P0");
    EXPECT_TRUE(changed.RebindSubject(shown, &db));
    EXPECT_EQ(Rows("Select OP||':'||K0||':'||DLF From Subt Where KNO='1122'"), Strings{"a:1:-1"});
}

// The same user's second change of a length, in the window that made the first, passes: the refusal is
// for a length another operator stored.
TEST_F(InsideWindows, TheSameUsersSecondLengthChangePasses) {
    Seed();
    auto units = Shown<CCkDwDlg>(0, "", &db);
    // From 3 to 2 and back to 3 in one window: 010 becomes 10 and then 010 again. The second
    // change passes only if the window goes on from the length it has just stored.
    for (const int length : {2, 3}) {
        prompt.queueAnswer(platform::Answer::Yes);
        units->ChangeCodeLength(length);
    }
    auto projects = Shown<CCkKmDlg>(&db, kCodeBrowse, "1", true);
    // The first level goes from 2 to 3 and back: 101 becomes 1001 and then 101.
    for (const int length : {3, 2}) {
        prompt.queueAnswer(platform::Answer::Yes);
        projects->ChangeLevelLength(length);
    }
    // A refusal would show as a message that is not a question. The rows checked below must be
    // Seed's again, the codes in the posting included.
    for (const platform::Message& message : prompt.messages())
        EXPECT_EQ(message.icon, platform::Icon::Question) << message.text;
    EXPECT_EQ(Rows("Select Rtrim(KNO) From CKDW Order By KNO"), (Strings{"010", "020"}));
    EXPECT_EQ(Rows("Select DW||' '||KNO0 From PM"), Strings{"010 101"});
    EXPECT_EQ(Rows("Select Rtrim(KNO) From PRG Order By KNO"), (Strings{"101", "102"}));
}

}  // namespace
