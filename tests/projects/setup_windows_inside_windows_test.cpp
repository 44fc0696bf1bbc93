// Two operators on one year file, in the set-up windows opened from inside other windows: A holds his
// window, B saves first through a connection of his own, then A presses OK. The file keeps what B
// saved and A is told why, or nothing is told where B already made A's change; with B idle, A's
// path stores.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>

#include "ledger/account_attr_dlg.h"
#include "ledger/account_subject.h"
#include "projects/ck_dw_dlg.h"
#include "projects/ck_km.h"
#include "projects/ck_km_dlg.h"
#include "projects/ck_km_edit_dlg.h"
#include "projects/ck_mode_dlg.h"
#include "projects_fixture.h"
#include "res/account_subject_ids.h"
#include "res/project_ids.h"
#include "ui/dialog_fixture.h"

namespace {

using Strings = std::vector<std::string>;

const std::string kChanged = "已被其他操作员修改，不能存盘！\n请记下所作的修改，重新打开后再改。";

struct InsideWindows : test::ProjectsTest {
    test::TestDialogHost host;

    void SetUp() override {
        Sql("Insert Into PWR(OPNO,PWR) Values('102','0111')");
        ASSERT_TRUE(set.logOn("102"));
    }
    // Accounts 6602 and 6603 plain, 1122 bound to kind 1; units 010 and 020; projects 101 and 102 of
    // kind 1 with a posting (of another subject); kind 1 named 工程; every length at its default.
    void Seed() {
        for (const char* table : {"Subt", "P0", "PM", "CKDW", "PRG", "WBT"})
            Sql(std::string("Delete From ") + table);
        Sql("Delete From SysCsTab Where Cs In (9011,9150)");
        Sql("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) Values"
            "('6602','管理费用',5,'0','0','','0',1,0,'','',''),('6603','财务费用',5,'0','0','','0',1,0,'','',"
            "''),"
            "('1122','应收账款',1,'a','0','','0',1,0,'1','','')");
        Sql("Insert Into WBT(WNO,NA,HO) Values('0001','美元','')");
        Sql("Insert Into CKDW(KNO,Na) Values('010','总部'),('020','分厂')");
        Sql("Insert Into PRG(KNO,Na,UN) Values('101','一期',''),('102','二期','')");
        Sql("Insert Into PM(T,CER,RN,KNO,KNO0,KNO1,DW,F,MY,NU,MK,TT,JC) Values"
            "('','',1,'2241','101','','010',1,10,0,'4','01','0')");
        SetSysParamText(&db, 1, 0, "工程");
        type.Params().LoadParams(&db);
    }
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
    void Select(const std::string& code) {
        CodeList().ClearSelection();
        CodeList().SelectItems({code});
    }
};

// A's press of OK on the window he holds.
using Press = std::function<void()>;

template <class Dialog, class... Args>
std::shared_ptr<Dialog> Shown(Args&&... args) {
    auto dialog = std::make_shared<Dialog>(std::forward<Args>(args)...);
    dialog->show();
    return dialog;
}

TEST_F(InsideWindows, AnotherOperatorsSaveMeanwhileIsKept) {
    const Strings accounts{"Select KNO||':'||FZ||FZN From Subt Where KNO In ('6602','6603') Order By KNO"};
    const Strings mode{"Select OP||':'||K0||K1||DW||':'||DLF From Subt Where KNO='1122'"};
    const Strings units{"Select Rtrim(KNO) From CKDW Order By KNO", "Select 'PM '||DW From PM",
                        "Select 'len '||Rtrim(CsVal) From SysCsTab Where Cs=9150"};
    const Strings projects{"Select Rtrim(KNO) From PRG Order By KNO", "Select 'PM '||KNO0 From PM",
                           "Select 'len '||CsN||'='||Rtrim(CsVal) From SysCsTab Where Cs=9150"};
    const Strings kind{"Select Rtrim(CsNa)||'|'||Rtrim(CsVal) From SysCsTab Where Cs=9011 And CsN=1"};
    const auto modeEdit = [this](int firstKind, bool credit) -> Press {
        auto edit = Shown<CCkModeEditDlg>(false, "1122", &db);
        if (firstKind >= 0) edit->control<QComboBox>(res::kModeFirstKind)->setCurrentIndex(firstKind);
        if (credit) edit->control<QWidget>(res::kModeCredit)->setProperty("checked", true);
        return [edit] { edit->control<QPushButton>(res::kIdOk)->click(); };
    };
    const auto unitLength = [this](int length) -> Press {
        auto dialog = Shown<CCkDwDlg>(0, "", &db);
        return [this, dialog, length] {
            prompt.queueAnswer(platform::Answer::Yes);
            dialog->ChangeCodeLength(length);
        };
    };
    const auto levelLength = [this](int length) -> Press {
        auto dialog = Shown<CCkKmDlg>(&db, kCodeBrowse, "1", true);
        return [this, dialog, length] {
            prompt.queueAnswer(platform::Answer::Yes);
            dialog->ChangeLevelLength(length);
        };
    };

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
             auto dialog = Shown<CZwSubtAttrDlg>(CZwSubt::ledgerMode, &db, "", Strings{"6602"});
             return Press([dialog] { dialog->control<QPushButton>(res::kIdOk)->click(); });
         },
         {"Update Subt Set FZ='1',FZN='吨' Where KNO='6602'"},
         accounts,
         {"6602:0", "6603:0"},
         "“6602”" + kChanged},
        {"属性：两个科目改成外币核算",
         [this] {
             auto dialog = Shown<CZwSubtAttrDlg>(CZwSubt::ledgerMode, &db, "", Strings{"6602", "6603"});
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
             Sql("Insert Into PRG(KNO,Na,UN) Values('10101','三期',''),('1010101','四期','')");
             auto dialog = Shown<SteppingDlg>(&db, kCodeBrowse, "10101", true);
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
            prompt.clear();
            const Press press = race.open();
            if (bFirst) {
                platform::Database b(db.name());
                for (const std::string& sql : race.bSaves)
                    b.execute(sql, platform::dbFailOnError);
            }
            const Strings held = Judged(race.read);
            press();
            std::string told;  // the last word A read, questions aside
            for (const platform::Message& message : prompt.messages())
                if (message.icon != platform::Icon::Question) told = message.text;
            EXPECT_EQ(told, bFirst ? race.told : "");
            EXPECT_EQ(Judged(race.read), bFirst ? held : race.aloneStores);
        }
    }
}

// A mode given again to an account that lost it meanwhile passes the checks of a new one: a plain
// voucher posted since keeps the account plain.
TEST_F(InsideWindows, ARebindOfAnAccountThatLostItsModeIsCheckedAsANewBinding) {
    Seed();
    CZwSubt shown(CZwSubt::ledgerMode);
    ASSERT_TRUE(shown.FindBoundSubject("1122", &db));
    Sql("Update Subt Set OP='0',K0='',K1='',DW='' Where KNO='1122'");
    Sql("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) Values"
        "('20260105','记',1,'','1122',1,100,0,'','01','102','','')");
    CZwSubt changed = shown;
    changed.m_lValue[CZwSubt::lDlf] = -1;
    EXPECT_FALSE(changed.RebindSubject(shown, &db));
    EXPECT_EQ(prompt.lastText(), "对应会计科目已有余额或发生额！");
    EXPECT_EQ(Rows("Select OP||':'||K0||':'||DLF From Subt Where KNO='1122'"), Strings{"0::1"});

    Sql("Delete From P0");
    EXPECT_TRUE(changed.RebindSubject(shown, &db));
    EXPECT_EQ(Rows("Select OP||':'||K0||':'||DLF From Subt Where KNO='1122'"), Strings{"a:1:-1"});
}

// The same user's second change of a length, in the window that made the first, passes: the refusal is
// for a length another operator stored.
TEST_F(InsideWindows, TheSameUsersSecondLengthChangePasses) {
    Seed();
    auto units = Shown<CCkDwDlg>(0, "", &db);
    for (const int length : {2, 3}) {
        prompt.queueAnswer(platform::Answer::Yes);
        units->ChangeCodeLength(length);
    }
    auto projects = Shown<CCkKmDlg>(&db, kCodeBrowse, "1", true);
    for (const int length : {3, 2}) {
        prompt.queueAnswer(platform::Answer::Yes);
        projects->ChangeLevelLength(length);
    }
    for (const platform::Message& message : prompt.messages())
        EXPECT_EQ(message.icon, platform::Icon::Question) << message.text;
    EXPECT_EQ(Rows("Select Rtrim(KNO) From CKDW Order By KNO"), (Strings{"010", "020"}));
    EXPECT_EQ(Rows("Select DW||' '||KNO0 From PM"), Strings{"010 101"});
    EXPECT_EQ(Rows("Select Rtrim(KNO) From PRG Order By KNO"), (Strings{"101", "102"}));
}

}  // namespace
