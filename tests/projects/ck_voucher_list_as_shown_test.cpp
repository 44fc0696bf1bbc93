// The commands on a voucher with a project and unit breakdown, two operators on one year file: A holds
// the voucher list (or the project voucher window), B re-splits the breakdown through a connection of his
// own (600/400 becomes 500/500, the lines unchanged), then A presses the command. Nothing is reviewed,
// taken back or deleted but the voucher as A was shown it, breakdown included; A is told what changed,
// once the command's unit has ended, and is shown the voucher as it is now. A alone does what he asked.
#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <memory>
#include <stdexcept>

#include "common/box_while_locked.h"
#include "common/operator_rights.h"
#include "common/query_rows.h"
#include "common/unit_of_work.h"
#include "fixtures/voucher_window_program.h"
#include "platform/database.h"
#include "projects/ck_type.h"
#include "projects/ck_view.h"
#include "res/command_ids.h"
#include "res/forms_ids.h"
#include "res/ledger_ids.h"
#include "res/voucher_ids.h"
#include "shell/frame_fixture.h"
#include "vouchers/pz_list.h"
#include "vouchers/voucher_store.h"

namespace {

using Strings = std::vector<std::string>;

class ProjectListApp : public test::LedgerProgram {
  public:
    void RegisterModuleTypes() override {
        ledgerType = &static_cast<CZwDataType&>(RegisterDataType(std::make_unique<CCkType>()));
    }
    // Cash, and materials kept by project and unit.
    void Seed(CDaoDatabase& db) override {
        const auto sql = [&](const std::string& text) { db.execute(text, platform::dbFailOnError); };
        sql("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) Values"
            "('1001','库存现金',1,'0','0','',0,0,0,'','',''),('5101','材料',1,'a','0','',0,0,0,'1','','1')");
        sql("Insert Into PRG(KNO,Na,UN) Values('101','甲项目',''),('102','乙项目','')");
        sql("Insert Into CKDW(KNO,Na,Path) Values('001','一分厂',''),('002','二分厂','')");
        sql("Insert Into OPR(OPNO,NA,PSD) Values('103','复核员','')");
        test::GrantRights(db, {"102", "103"}, {"0101", "0114", "0116", "0117", "0118"});
    }
};

struct ProjectVoucherList : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(app.Start()); }
    CDaoDatabase& Db() { return app.set->db(); }
    void Sql(const std::string& text) { Db().execute(text, platform::dbFailOnError); }

    // 03_0001 of maker 102: 1000 of materials for 甲项目 600 / 乙项目 400 against cash; reviewed by 103
    // when asked.
    void Seed(bool reviewed) {
        for (const char* table : {"CerDir", "P0", "PM"})
            Sql(std::string("Delete From ") + table);
        CVoucherHead head;
        head.T = "20060310";
        head.TT = "03";
        head.CER = "0001";
        head.OPP = "102";
        head.LY = head.MK = head.bz = "0";
        std::vector<CPzLine> lines(2);
        lines[0].m_strSummary = lines[1].m_strSummary = "领料";
        lines[0].m_strAccount = "5101";
        lines[1].m_strAccount = "1001";
        lines[0].m_nDirection = 1;
        lines[1].m_nDirection = -1;
        lines[0].m_dAmount = lines[1].m_dAmount = 1000;
        test::InUnitOfWork(Db(), [&] {
            ASSERT_EQ(InsertVoucherHead(head, &Db()), 1);
            InsertVoucherLines(head, lines, &Db());
        });
        Sql("Insert Into PM(JC,RN,F,MY,NU,T,TT,Cer,Mry,KNO,KNO0,KNO1,DW,Mk,Opno,LY,bz) Values"
            "('0',1,1,600,0,'20060310','03','0001','甲料','5101','101','','001','0','102','0','0'),"
            "('0',1,1,400,0,'20060310','03','0001','乙料','5101','102','','002','0','102','0','0')");
        if (!reviewed) return;
        for (const char* table : {"CerDir", "P0", "PM"})
            Sql(std::string("Update ") + table + " Set MK='4'");
        Sql("Update CerDir Set OPN='103'");
    }
    CZwPzList& ListShown() {
        list = std::make_unique<CZwPzList>(&Db(), settings, 0);
        list->Init();
        list->InitColumns();
        list->BuildFilter();
        list->SetItemSelected(0, true);
        return *list;
    }
    Strings Stored() {
        Strings rows = test::JoinedRows(Db(), "Select TT||'_'||CER,Trim(OPN),MK From CerDir");
        for (const std::string& row : test::JoinedRows(Db(), "Select MY,MK From PM Order By KNO0"))
            rows.push_back(row);
        return rows;
    }
    void Become(const std::string& who) {
        app.who = who;
        ASSERT_TRUE(app.LogOn(true));
    }

    shelltest::TemporaryHome home;
    platform::ScopedScriptedPrompt prompt;
    test::TestDialogHost dialogs;
    ProjectListApp app;
    std::vector<std::string> settings = std::vector<std::string>(14);
    std::unique_ptr<CZwPzList> list;
};

TEST_F(ProjectVoucherList, ACommandTakesTheBreakdownOnlyAsShown) {
    using Press = std::function<void()>;
    const auto listCommand = [this](int id) -> Press {
        CZwPzList& shown = ListShown();
        return [&shown, id] {
            shown.SetItemSelected(0, true);
            shown.SendCommand(id);
        };
    };
    // The project voucher window, which compares the breakdown rows it loaded.
    const auto window = [this]() -> Press {
        app.ledgerType->OpenFormWithArg(100, 0, "03_0001");
        QApplication::processEvents();
        CCkView* view = app.frame().findChild<CCkView*>();
        if (!view) throw std::runtime_error("no project voucher window");
        return [view] { view->OnCommand(res::kCmdReviewKey); };
    };
    const std::string changed = "已被其他操作员或另一窗口修改了项目、单位明细，不能";
    const std::string p = "凭证：03_0001\n\t";
    const struct Race {
        const char* name;
        const char* a;  // the operator who presses
        bool reviewed;  // the voucher before
        std::function<Press()> open;
        Strings told;  // when B re-split it first (A alone is told nothing but the delete's question)
        Strings aloneStores;
    } races[] = {
        {"凭证列表 复核登账",
         "103",
         false,
         [&] { return listCommand(res::kCmdReviewVouchers); },
         {p + changed + "复核！"},
         {"03_0001|103|4", "600.0|4", "400.0|4"}},
        {"凭证列表 取消复核",
         "103",
         true,
         [&] { return listCommand(res::kCmdCancelReview); },
         {p + changed + "取消它的复核！"},
         {"03_0001||0", "600.0|0", "400.0|0"}},
        {"凭证列表 删除（同一制作员的另一窗口改过）",
         "102",
         false,
         [&] { return listCommand(res::kCmdDelete); },
         {"真的要删除这 1 张凭证吗？", "03月份 0001号凭证" + changed + "删除！"},
         {}},
        {"凭证窗口 复核",
         "103",
         false,
         window,
         {p + changed + "复核！\n\n是否重新读入该凭证？"},
         {"03_0001|103|4", "600.0|4", "400.0|4"}},
    };
    for (const Race& race : races) {
        for (const bool bFirst : {false, true}) {
            SCOPED_TRACE(std::string(race.name) + (bFirst ? " / B re-split it first" : " / A alone"));
            Seed(race.reviewed);
            Become(race.a);
            test::WriteWhileBoxShown boxes(Db().name());
            const Press press = race.open();
            if (bFirst) {
                platform::Database b(Db().name());
                b.execute("Update PM Set MY=500", platform::dbFailOnError);
            }
            const Strings held = Stored();
            boxes.queueAnswer(platform::Answer::Yes);
            boxes.queueAnswer(platform::Answer::Yes);
            press();
            Strings alone;
            if (race.told.size() > 1) alone.push_back(race.told.front());
            EXPECT_EQ(boxes.texts(), bFirst ? race.told : alone);
            EXPECT_EQ(boxes.locked(), Strings{});
            EXPECT_EQ(Stored(), bFirst ? held : race.aloneStores);
            if (bFirst) {
                // The list or window read the voucher again: the command now takes it as B left it.
                boxes.queueAnswer(platform::Answer::Yes);
                press();
                EXPECT_NE(Stored(), held);
            }
            list.reset();
            app.ExecuteCommand(res::kCmdFileClose);
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        }
    }
}

}  // namespace
