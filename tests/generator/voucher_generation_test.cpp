// A voucher generated in the voucher window from inventory documents: the command, the chooser, the
// lines, and the documents' marks through saving, renumbering, deleting and a failed marking.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "common/page_limit.h"
#include "fixtures/other_program_codes.h"
#include "platform/sql_error.h"
#include "voucher_generation_fixture.h"
#include "vouchers/pz_list.h"

namespace generatortest {
namespace {

using namespace pz_column;

TEST_F(VoucherGeneration, GeneratedFromTheWindowSavedMarkedRenumberedAndDeleted) {
    EXPECT_EQ(Generate("0001"), (Strings{"000001 ", "000002 "}));
    EXPECT_EQ(Lines(), (Strings{"购进 1243-1 150/", "应付购货款 2121 /150"}));
    EXPECT_EQ(doc->m_strGeneratorSource, "000001000002");
    // Lines came: the command stays off until the voucher is saved.
    EXPECT_FALSE(view->IsCommandEnabled(res::kCmdVoucherGenerator));
    ASSERT_TRUE(doc->SaveData(false));
    EXPECT_EQ(Ly("03", "0001"), "1");
    EXPECT_EQ(Marks(), (Strings{"000001:03_0001", "000002:03_0001", "000003:_"}));
    EXPECT_EQ(P3Marked("03", "0001"), 2);
    // The list's conditions are kept in the data file for the next run.
    std::vector<std::string> kept;
    CSysCsRow(source.get()).ReadValues(9000, 150, 0, kept);
    ASSERT_EQ(kept.size(), 7u);
    EXPECT_EQ(kept[1], "03");

    // A second run shows them with their voucher and does not hand them back.
    EXPECT_EQ(Generate("0002"), (Strings{"000001 03_0001", "000002 03_0001"}));
    EXPECT_TRUE(doc->m_strGeneratorSource.empty());
    // The list narrows to documents with or without a voucher, one filter at a time.
    std::vector<std::string> texts(7);
    CPzMakerGdListDlg chooser(0, texts, "购货单", 653, source.get());
    test::answerModalWhenIdle<CPzMakerGdListDlg>([](CPzMakerGdListDlg& d) {
        const auto numbers = [&d] {
            Strings out;
            for (int i = 0; i < d.List().GetItemCount(); ++i)
                out.push_back(d.List().GetItemText(i, 0));
            return out;
        };
        EXPECT_EQ(numbers().size(), 3u);
        d.ToggleVoucherFilter(false);
        EXPECT_EQ(numbers(), (Strings{"000003"}));
        d.ToggleVoucherFilter(true);
        EXPECT_EQ(numbers(), (Strings{"000001", "000002"}));
        EXPECT_EQ(d.VoucherFilter(), "1");
        d.ToggleVoucherFilter(true);
        EXPECT_EQ(numbers().size(), 3u);
        d.reject();
    });
    chooser.exec();

    // Renumbering the saved voucher moves the marks.
    Open("03_0001");
    doc->m_Head.CER = "0007";
    doc->ShowHead();
    ASSERT_TRUE(doc->SaveData(false));
    EXPECT_EQ(Marks(), (Strings{"000001:03_0007", "000002:03_0007", "000003:_"}));
    EXPECT_EQ(P3Marked("03", "0007"), 2);

    // Deleting it in the voucher list frees them.
    std::vector<std::string> settings(14);
    CZwPzList list(&db, settings, 0);
    list.Init();
    list.BuildFilter();
    ASSERT_EQ(list.GetItemCount(), 1);
    list.SetItemSelected(0, true);
    prompt.queueAnswer(platform::Answer::Yes);
    list.DeleteSelected();
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(Marks(), (Strings{"000001:_", "000002:_", "000003:_"}));
    EXPECT_EQ(P3Marked("03", "0007"), 0);
}

// The user reads the run's box about a line related to nothing (warehouse B) while another program
// swaps the stock account's code (1243-1 → 1243-8, 1243-3 → 1243-1): the generated line names the
// account its relation named when the run read it, and the save books it there, under its new code.
TEST_F(VoucherGeneration, GeneratedLinesNameTheAccountsTheirRelationsWereReadWith) {
    Accounts({{"1243-3", "0", ""}});
    Src("Insert Into P3(Rn,GNO,Yw,PTT,CNO,KNO,FNO,F,MY,MYS,Tax,TT,CER) "
        "Values(2,'000001','0','03','B','02','K1',1,10,0,0,'','')");
    struct SwapWhileTold : platform::ScopedScriptedPrompt {
        std::string file;
        bool swapped = false;
        platform::Answer show(const platform::Message& message) override {
            if (!swapped && message.text.starts_with("下列单据行不在任何数据关联之内")) {
                swapped = true;
                EXPECT_TRUE(test::RecodeAccountInOtherProgram(file, "1243-1", "8") &&
                            test::RecodeAccountInOtherProgram(file, "1243-3", "1"));
            }
            return ScriptedPrompt::show(message);
        }
    } told;
    told.file = db.name();
    Generate("0001");
    ASSERT_TRUE(told.swapped);
    ASSERT_EQ(doc->Cell(0, kAccount), "1243-1");
    EXPECT_TRUE(doc->SaveData(false)) << told.lastText();
    EXPECT_EQ(Column("Select Rtrim(KNO) From P0 Where TT='03' And CER='0001' And F=1"), Strings{"1243-8"});
    EXPECT_EQ(std::ranges::count(doc->InfoLines(), "第1行：会计科目“1243-1”已改为“1243-8”，按新的代码存盘"),
              1);
}

TEST_F(VoucherGeneration, DocumentsTakenMeanwhileStopTheSaveBeforeTheLedgerIsWritten) {
    Generate("0001");
    // Another window's voucher 0009 booked it meanwhile: its record and its mark.
    Sql("Insert Into PzMakerBooked(TT,CER,LY,Yw,GNo,PTT,St) Values('03','0009','1','0','000002','','')");
    Src("Update GdDir Set TT='03',CER='0009' Where GNO='000002'");
    EXPECT_FALSE(doc->SaveData(false));
    EXPECT_EQ(prompt.lastText(), "单据：“000002”已生成凭证！");
    EXPECT_EQ(GetSqlLong(&db, "Select Count(*) From CerDir"), 0);
    EXPECT_EQ(doc->m_Head.LY, "0");
    EXPECT_EQ(Marks(), (Strings{"000001:_", "000002:03_0009", "000003:_"}));
}

// Two windows save vouchers generated from the same documents at the same moment: the second one's
// claim runs in its own unit of work after the first has committed, so it is refused whole.
TEST_F(VoucherGeneration, OfTwoVouchersFromTheSameDocumentsOnlyOneIsSaved) {
    Generate("0001");
    std::unique_ptr<CKwzwpzDoc> first = std::move(doc);
    std::unique_ptr<CKwzwpzView> firstView = std::move(view);
    EXPECT_EQ(Generate("0002"), (Strings{"000001 ", "000002 "}));
    VoucherGeneratorHooks racing = GeneratorVoucherHooks();
    bool raced = false;
    racing.attachSource = [&](CDaoDatabase* ledger, int kind, const std::string& mark) {
        auto attached = GeneratorAttachSource(ledger, kind, mark);
        if (!std::exchange(raced, true)) {
            EXPECT_TRUE(first->SaveData(false));
        }
        return attached;
    };
    SetVoucherGeneratorHooks(racing);
    EXPECT_FALSE(doc->SaveData(false));
    EXPECT_TRUE(raced);
    EXPECT_EQ(prompt.lastText(), "单据：“000001”已生成凭证！");
    EXPECT_EQ(GetSqlText(&db, "Select Group_Concat(TT||'_'||CER||':'||LY) From CerDir"), "03_0001:1");
    EXPECT_EQ(GetSqlLong(&db, "Select Count(*) From P0 Where CER='0002'"), 0);
    EXPECT_EQ(Marks(), (Strings{"000001:03_0001", "000002:03_0001", "000003:_"}));
    EXPECT_EQ(doc->m_Head.LY, "0");
    EXPECT_EQ(doc->InfoLines().back(), "存盘失败！");
}

// A statement failing after the voucher's rows takes the claim of its documents back with it, for
// a first save and for a renumbering alike.
TEST_F(VoucherGeneration, AFailureAfterTheVoucherRowsLeavesBothFilesAsTheyWere) {
    Generate("0001");
    Sql("Create Trigger refuse After Insert On P0 Begin Select Raise(Abort,'磁盘已满'); End");
    EXPECT_FALSE(doc->SaveData(false));
    EXPECT_EQ(prompt.lastText(), "本次修改未能保存，已撤销：磁盘已满");
    EXPECT_EQ(GetSqlLong(&db, "Select Count(*) From CerDir"), 0);
    EXPECT_EQ(Marks(), (Strings{"000001:_", "000002:_", "000003:_"}));
    EXPECT_EQ(P3Marked("03", "0001"), 0);
    EXPECT_EQ(doc->m_Head.LY, "0");
    EXPECT_EQ(doc->m_nOpened, 0);
    // With the fault gone the same window saves and marks.
    Sql("Drop Trigger refuse");
    ASSERT_TRUE(doc->SaveData(false));
    EXPECT_EQ(Marks(), (Strings{"000001:03_0001", "000002:03_0001", "000003:_"}));

    Open("03_0001");
    doc->m_Head.CER = "0007";
    doc->ShowHead();
    Sql("Create Trigger refuse After Insert On P0 Begin Select Raise(Abort,'磁盘已满'); End");
    EXPECT_FALSE(doc->SaveData(false));
    EXPECT_EQ(Ly("03", "0001"), "1");
    EXPECT_EQ(GetSqlLong(&db, "Select Count(*) From CerDir Where CER='0007'"), 0);
    EXPECT_EQ(GetSqlLong(&db, "Select Count(*) From P0 Where TT='03' And CER='0001'"), 2);
    EXPECT_EQ(Marks(), (Strings{"000001:03_0001", "000002:03_0001", "000003:_"}));
    EXPECT_EQ(P3Marked("03", "0001"), 2);
    Sql("Drop Trigger refuse");
}

// The year file full once a generated voucher's save has attached the inventory file, filled where the
// voucher's head goes or where the record of what it booked journals its rows: the refusal names the
// year file, not the inventory file the same unit of work writes, and neither file keeps anything of the
// save, their sequences included; with room again the same window saves.
TEST_F(VoucherGeneration, AGeneratedVoucherMeetingAFullYearFileNamesItAndLeavesNothing) {
    struct Case {
        const char* filled;
        std::function<void(CDaoDatabase&, int)> add;  // the n-th row that fills it
    };
    const Case cases[] = {
        {"the voucher heads",
         [](CDaoDatabase& year, int n) {
             year.execute("Insert Into CerDir(T,TT,CER) Values('20060310','03',?)",
                          {std::string_view(std::to_string(10000 + n).substr(1))});
         }},
        // Rows a set's own record keeps for another kind: the claim's rows go after them.
        {"the record",
         [](CDaoDatabase& year, int) {
             year.execute(
                 "Insert Into main.PzMakerBooked(TT,CER,LY,Yw,GNo,PTT,St,PT,FNo) "
                 "Values('','','9','9','','','K','','')",
                 platform::dbFailOnError);
         }},
    };
    const auto sequences = [&] {
        return GetSqlText(&db, "Select Group_Concat(name||seq) From sqlite_sequence") + "|" +
               GetSqlText(source.get(), "Select Group_Concat(name||seq) From sqlite_sequence");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filled);
        // Numbered after the heads that fill the file.
        Generate("9000");
        // As the save found them, the rows that fill the file added.
        std::string before;
        VoucherGeneratorHooks hooks = GeneratorVoucherHooks();
        hooks.attachSource = [&](CDaoDatabase* ledger, int kind, const std::string& mark) {
            VoucherSourceAccess access = GeneratorAttachSource(ledger, kind, mark);
            EXPECT_GT(test::FillToPageLimit(*ledger, [&](int n) { c.add(*ledger, n); }), 0);
            before = sequences();
            return access;
        };
        SetVoucherGeneratorHooks(hooks);
        prompt.clear();
        EXPECT_FALSE(doc->SaveData(false));
        EXPECT_EQ(prompt.lastText(),
                  platform::sqlErrorText(platform::SqlError("", "", SQLITE_FULL)) + "\n文件：" + db.name());
        test::LiftPageLimit(db);
        SetVoucherGeneratorHooks(GeneratorVoucherHooks());
        EXPECT_EQ(db.transactionDepth(), 0);
        EXPECT_EQ(GetSqlLong(&db, "Select Count(*) From CerDir Where CER='9000'"), 0);
        EXPECT_EQ(GetSqlLong(&db, "Select Count(*) From P0"), 0);
        EXPECT_EQ(GetSqlLong(&db, "Select Count(*) From PzMakerBooked Where LY<>'9'"), 0);
        EXPECT_EQ(Marks(), (Strings{"000001:_", "000002:_", "000003:_"}));
        EXPECT_EQ(P3Marked("03", "9000"), 0);
        EXPECT_EQ(sequences(), before);

        Sql("Delete From CerDir Where LY Is Null");
        Sql("Delete From PzMakerBooked Where LY='9'");
        Sql("Delete From PzMakerJournal Where Yw='9'");
        ASSERT_TRUE(doc->SaveData(false)) << prompt.lastText();
        EXPECT_EQ(Marks(), (Strings{"000001:03_9000", "000002:03_9000", "000003:_"}));
        EXPECT_EQ(P3Marked("03", "9000"), 2);
        // Deleted again for the next case.
        view.reset();
        doc.reset();
        std::vector<std::string> settings(14);
        CZwPzList list(&db, settings, 0);
        list.Init();
        list.BuildFilter();
        list.SetItemSelected(0, true);
        prompt.queueAnswer(platform::Answer::Yes);
        list.DeleteSelected();
        ASSERT_EQ(Marks(), (Strings{"000001:_", "000002:_", "000003:_"}));
    }
}

// The settlement list (receipts, kind 8) and the cost-sheet chooser (sales cost, kind 1) feed the
// window the same way; the documents they chose are marked on saving.
TEST_F(VoucherGeneration, SettlementsAndACostSheetAreChosenAndMarked) {
    Src("Insert Into MoneySheetDir(JNO,Yw,JTT,JT,FNO,Op2,TT,CER) "
        "Values('000011','1','03','20060305','K2','102','',''),"
        "('000012','1','04','20060405','K2','102','','')");
    Src("Insert Into MoneySheet(JNO,Yw,FNO,KNO,My,GNo,TT,CER) Values('000011','1','K2','X1',80,'1','','')");
    Src("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(6,2,'','102'),(6,3,'','102')");
    Src("Insert Into P3(Rn,GNO,Yw,PTT,CNO,KNO,FNO,F,MY,MYS,Tax,TT,CER) "
        "Values(1,'000021','1','03','A','01-001','K2',-1,60,90,0,'','')");
    CPzMaker maker;
    maker.Init(&db);
    for (auto [rn, relation] : {std::pair{8, PzRelation{"1001", "X1"}},
                                {7, PzRelation{"2001", "K2"}},
                                {2, PzRelation{"5101", "01"}}}) {
        relation.resize(6);
        ASSERT_TRUE(CPzMakerKno(maker).Insert(0, rn, relation));
    }
    const auto inUse = [this](int kind) {
        Sql("Update SysCsTab Set CsVal='" + std::to_string(kind) + "' Where Cs=9131");
    };

    inUse(8);
    OpenMarchVoucher("0001");
    test::answerModalWhenIdle<CPzMakerJsListDlg>([](CPzMakerJsListDlg& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "应收账款结算单");
        d.SetMonthIndex(3);
        EXPECT_EQ(d.List().GetItemCount(), 1);
        d.List().SetItemSelected(0, true);
        d.accept();
    });
    view->OnCommand(res::kCmdVoucherGenerator);
    EXPECT_EQ(Lines(), (Strings{"收货款 1001 80/", "收货款 2001 /80"}));
    ASSERT_TRUE(doc->SaveData(false));
    EXPECT_EQ(Ly("03", "0001"), "7");
    EXPECT_EQ(GetSqlText(source.get(), "Select TT||'_'||CER From MoneySheetDir Where JNO='000011'"),
              "03_0001");
    EXPECT_EQ(GetSqlText(source.get(), "Select TT||'_'||CER From MoneySheet Where JNO='000011'"), "03_0001");

    inUse(1);
    OpenMarchVoucher("0002");
    test::answerModalWhenIdle<CPzMakerCostDlg>([](CPzMakerCostDlg& d) {
        // The last sheet is proposed.
        EXPECT_EQ(d.List().GetItemCount(), 2);
        EXPECT_TRUE(d.List().IsItemSelected(1));
        d.accept();
    });
    view->OnCommand(res::kCmdVoucherGenerator);
    EXPECT_EQ(Lines(), (Strings{"销售成本 5101 60/", "销售成本 1243-1 /60"}));
    ASSERT_TRUE(doc->SaveData(false));
    EXPECT_EQ(Ly("03", "0002"), "2");
    EXPECT_EQ(GetSqlText(source.get(), "Select CsNa From SysCsTab Where Cs=6 And CsN=3"), "03_0002");
    EXPECT_EQ(P3Marked("03", "0002"), 1);
}

// Cost vouchers of the class 转 (as an import brings the classes 收/付/转) for the sheets of March and
// April, both made in April: renumbering and deleting each touches only its own sheet, and a month
// with its voucher cannot be generated again.
TEST_F(VoucherGeneration, CostVouchersOfAChineseClassKeepEachSheetToItsOwnVoucher) {
    Classes({"收", "付", "转"});
    Src("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(6,3,'','102'),(6,4,'','102')");
    Src("Insert Into P3(Rn,GNO,Yw,PTT,CNO,KNO,FNO,F,MY,MYS,Tax,TT,CER) Values"
        "(1,'000021','1','03','A','01-001','K2',-1,60,90,0,'',''),(1,'000022','1','04','A','01-001','K2',-1,"
        "40,70,0,'','')");
    CPzMaker maker;
    maker.Init(&db);
    PzRelation relation{"5101", "01"};
    relation.resize(6);
    ASSERT_TRUE(CPzMakerKno(maker).Insert(0, 2, relation));
    Sql("Update SysCsTab Set CsVal='1' Where Cs=9131");
    const auto generate = [this](const std::string& number, int sheetRow) {
        Open();
        View();
        doc->m_Head.T = "20060420";
        doc->m_Head.CER = number;
        doc->ShowHead();
        view->SetCurrentCell(KwCellPos{});
        test::answerModalWhenIdle<CPzMakerCostDlg>([sheetRow](CPzMakerCostDlg& d) {
            for (int i = 0; i < d.List().GetItemCount(); ++i)
                d.List().SetItemSelected(i, i == sheetRow);
            d.accept();
        });
        view->OnCommand(res::kCmdVoucherGenerator);
        return doc->SaveData(false);
    };
    const auto sheet = [this](int month) {
        return GetSqlText(source.get(),
                          "Select CsNa From SysCsTab Where Cs=6 And CsN=" + std::to_string(month));
    };
    ASSERT_TRUE(generate("转01", 0));
    ASSERT_TRUE(generate("转02", 1));
    EXPECT_EQ(sheet(3), "04_转01");
    EXPECT_EQ(sheet(4), "04_转02");

    std::vector<std::string> settings(14);
    CZwPzList list(&db, settings, 0);
    list.Init();
    list.BuildFilter();
    ASSERT_EQ(list.GetItemCount(), 2);
    for (int i = 0; i < list.GetItemCount(); ++i)
        list.SetItemSelected(i, list.GetItemText(i, 0) == "04_转02");
    prompt.queueAnswer(platform::Answer::Yes);
    list.DeleteSelected();
    EXPECT_EQ(GetSqlLong(&db, "Select Count(*) From CerDir"), 1);
    EXPECT_EQ(sheet(3), "04_转01");
    EXPECT_EQ(sheet(4), "");

    Open("04_转01");
    doc->m_Head.CER = "转03";
    doc->ShowHead();
    ASSERT_TRUE(doc->SaveData(false));
    EXPECT_EQ(sheet(3), "04_转03");
    EXPECT_EQ(P3Marked("04", "转03"), 1);

    // March's sheet is taken; April's is free again and generated anew.
    CPzMaker check;
    check.Init(&db);
    std::string mark;
    EXPECT_FALSE(check.CheckSourceFree(1, "03", mark));
    EXPECT_EQ(prompt.lastText(), "03月份的此类凭证已生成！");
    ASSERT_TRUE(generate("转04", 1));
    EXPECT_EQ(sheet(4), "04_转04");
    EXPECT_EQ(sheet(3), "04_转03");
}

// A generated voucher saved with no line left is deleted: its documents are free again.
TEST_F(VoucherGeneration, SavingAGeneratedVoucherEmptyFreesItsDocuments) {
    Generate("0001");
    ASSERT_TRUE(doc->SaveData(false));
    Open("03_0001");
    for (std::size_t r = 0; r < doc->m_Rows.size(); ++r)
        for (int code : {kSummary, kAccount, kDebit, kCredit})
            doc->SetCell(static_cast<int>(r), code, "");
    ASSERT_TRUE(doc->SaveData(false));
    EXPECT_EQ(GetSqlLong(&db, "Select Count(*) From CerDir"), 0);
    EXPECT_EQ(Marks(), (Strings{"000001:_", "000002:_", "000003:_"}));
}

}  // namespace
}  // namespace generatortest
