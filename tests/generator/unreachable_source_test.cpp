// A generated voucher whose inventory file cannot be reached: moved away between two sessions, it
// can still be changed, renumbered and deleted once the user agrees to leave its documents' marks;
// pasted into another account set it is no generated voucher there; held on a write-ahead log by
// another program, the save and the delete stop before anything is written.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>
#include <string_view>

#include "common/file_size_limit.h"

#include "generator/pz_maker_source_link.h"
#include "held_open_process.h"
#include "ledger/ledger_schema.h"
#include "res/command_ids.h"
#include "res/ledger_ids.h"
#include "ui/list_clipboard.h"
#include "voucher_generation_fixture.h"
#include "vouchers/pz_list.h"

namespace generatortest {
namespace {

using platform::Answer;

// A full disk for the inventory file as the program opens it while this lives: every new connection
// to a file named 2006.CHD may not grow beyond the pages it has.
class InventoryFileFull {
  public:
    InventoryFileFull() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Limit)); }
    ~InventoryFileFull() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&Limit)); }
    InventoryFileFull(const InventoryFileFull&) = delete;
    InventoryFileFull& operator=(const InventoryFileFull&) = delete;

  private:
    static int Limit(sqlite3* db, const char**, const sqlite3_api_routines*) {
        const char* name = sqlite3_db_filename(db, "main");
        // A limit below the file's size holds it to the size it has.
        if (name && std::string_view(name).ends_with("/2006.CHD"))
            sqlite3_exec(db, "PRAGMA max_page_count=1", nullptr, nullptr, nullptr);
        return SQLITE_OK;
    }
};

struct UnreachableSource : VoucherGeneration {
    std::vector<std::string> settings = std::vector<std::string>(14);

    std::string Question(const std::string& file, const std::string& action) {
        return "关联数据文件“" + file +
               "”不能打开，单据上的凭证标记暂不能随之改变，在该文件能使用时按凭证改正。\n仍要" + action +
               "吗？";
    }
    // Each voucher of the year file as month_number:mark:lines.
    std::string Vouchers(CDaoDatabase& ledger) {
        return GetSqlText(&ledger,
                          "Select Group_Concat(TT||'_'||CER||':'||LY||':'||(Select Count(*) From P0 p Where "
                          "p.TT=c.TT And p.CER=c.CER)) From CerDir c");
    }
    void CaretOnNumber() {
        for (int r = 0; r < static_cast<int>(doc->m_HeadNotes.size()); ++r)
            for (int c = 0; c < static_cast<int>(doc->m_HeadNotes[r].notes.size()); ++c)
                if (doc->Definition().notes.at(doc->m_HeadNotes[r].notes[c]).sNote == "凭证号")
                    view->SetCurrentCell(KwCellPos{0, r, c, "HEAD"});
    }
    void LeaveSession() {
        view.reset();
        doc.reset();
        app.GetDataFile().Close();
    }

    // The logged-on year file `ledger` holds the generated voucher 03_0001 whose data file `file`
    // cannot be opened. A change of its lines keeps the marks right and asks nothing; the numbering
    // command and the list's delete ask first: No changes nothing, Yes saves or deletes the voucher
    // alone, in one unit of work.
    void ChangeRenumberAndDelete(CDaoDatabase& ledger, const std::string& file) {
        Open("03_0001");
        doc->SetCell(0, pz_column::kSummary, "购进钢材");
        prompt.clear();
        ASSERT_TRUE(doc->SaveData(false));
        EXPECT_TRUE(prompt.texts().empty());
        EXPECT_EQ(GetSqlText(&ledger, "Select MRY From P0 Where CER='0001' And RN=1"), "购进钢材");

        Open("03_0001");
        View();
        CaretOnNumber();
        ASSERT_TRUE(view->IsCommandEnabled(res::kCmdNextNumber));
        view->OnCommand(res::kCmdNextNumber);
        ASSERT_EQ(doc->m_Head.CER, "0002");
        prompt.queueAnswer(Answer::No);
        EXPECT_FALSE(doc->SaveData(false));
        EXPECT_EQ(prompt.texts(), Strings{Question(file, "保存此凭证")});
        EXPECT_EQ(Vouchers(ledger), "03_0001:1:2");
        // A fault while the voucher is rewritten leaves it as it was.
        ledger.execute("Create Trigger refuse After Insert On P0 Begin Select Raise(Abort,'磁盘已满'); End",
                       platform::dbFailOnError);
        prompt.queueAnswer(Answer::Yes);
        EXPECT_FALSE(doc->SaveData(false));
        EXPECT_EQ(Vouchers(ledger), "03_0001:1:2");
        ledger.execute("Drop Trigger refuse", platform::dbFailOnError);
        prompt.queueAnswer(Answer::Yes);
        ASSERT_TRUE(doc->SaveData(false));
        EXPECT_EQ(Vouchers(ledger), "03_0002:1:2");

        view.reset();
        doc.reset();
        CZwPzList list(&ledger, settings, 0);
        list.Init();
        list.BuildFilter();
        ASSERT_EQ(list.GetItemCount(), 1);
        list.SetItemSelected(0, true);
        prompt.clear();
        for (Answer answer : {Answer::Yes, Answer::No})
            prompt.queueAnswer(answer);
        list.DeleteSelected();
        EXPECT_EQ(prompt.texts(),
                  (Strings{"真的要删除这 1 张凭证吗？", Question(file, "删除03月份 0002号凭证")}));
        EXPECT_EQ(Vouchers(ledger), "03_0002:1:2");
        for (Answer answer : {Answer::Yes, Answer::Yes})
            prompt.queueAnswer(answer);
        list.DeleteSelected();
        EXPECT_EQ(list.GetItemCount(), 0);
        EXPECT_EQ(Vouchers(ledger), "");
    }
};

TEST_F(UnreachableSource, MovedAwayBetweenSessionsTheVoucherGoesOnAloneWhenTheUserAgrees) {
    Generate("0001");
    const std::string file = set.folder() + "/2006.CHD";
    const std::string moved = set.folder() + "/存货备份.CHD";
    source.reset();
    // Documents to claim need their file: moved away under the open window, nothing is saved.
    ASSERT_EQ(std::rename(file.c_str(), moved.c_str()), 0);
    EXPECT_FALSE(doc->SaveData(false));
    EXPECT_EQ(prompt.lastText(), "打开关联数据文件失败！");
    EXPECT_EQ(Vouchers(db), "");
    ASSERT_EQ(std::rename(moved.c_str(), file.c_str()), 0);
    ASSERT_TRUE(doc->SaveData(false));

    LeaveSession();
    ASSERT_EQ(std::rename(file.c_str(), moved.c_str()), 0);
    ASSERT_TRUE(set.logOn("102"));
    ChangeRenumberAndDelete(db, file);
    // The documents keep the marks of the voucher as it was first saved.
    source = std::make_unique<CDaoDatabase>(moved);
    EXPECT_EQ(Marks(), (Strings{"000001:03_0001", "000002:03_0001", "000003:_"}));
}

// A generated voucher pasted into another account set arrives as one entered by hand: its documents
// are in its own set's inventory file, so renumbering and deleting it there neither ask about nor
// touch the other set's inventory file, whose documents may carry the same month and number.
TEST_F(UnreachableSource, PastedIntoAnotherAccountSetTheVoucherArrivesWithoutItsSourceMark) {
    Generate("0001");
    ASSERT_TRUE(doc->SaveData(false));
    LeaveSession();
    test::AccountSet other{app};
    CDaoDatabase& target = other.db();
    UpdateLedgerSchema(&target);
    for (const char* account : {"'1243','科目',1", "'1243-1','科目',2", "'2121','科目',1"})
        target.execute(std::string("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) Values(") +
                           account + ",'0','0','','0',0,0,'','','')",
                       platform::dbFailOnError);
    for (const char* code : {"0114", "0116", "0117", "0118", "0101"})
        target.execute(std::string("Insert Into PWR(OPNO,PWR) Values('102','") + code + "')",
                       platform::dbFailOnError);
    target.execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9131,1,'在使用凭证生成器索引','0')",
                   platform::dbFailOnError);
    // The other set's own purchase, booked there on 03_0001.
    std::unique_ptr<CDaoDatabase> otherSource = CreateInventoryFile(other.folder() + "/2006.CHD");
    otherSource->execute(
        "Insert Into GdDir(GNO,Yw,PTT,PT,FNO,Op0,TT,CER,STT,SCER) "
        "Values('000001','0','03','20060305','K1','102','03','0001','','')",
        platform::dbFailOnError);
    otherSource->execute(
        "Insert Into P3(Rn,GNO,Yw,PTT,CNO,KNO,FNO,F,MY,MYS,Tax,TT,CER) "
        "Values(1,'000001','0','03','A','01-001','K1',1,70,0,0,'03','0001')",
        platform::dbFailOnError);
    const auto otherMarks = [&otherSource] {
        return GetSqlText(otherSource.get(),
                          "Select (Select Group_Concat(TT||'_'||CER) From GdDir)||' '||"
                          "(Select Group_Concat(TT||'_'||CER) From P3)");
    };
    ASSERT_TRUE(other.logOn("102"));
    {
        CZwPzList list(&target, settings, 0);
        list.Init();
        list.BuildFilter();
        ui::WriteClipboardItems(res::kVoucherClipboardFormat, false, db.name(), {"03_0001"});
        list.SendCommand(res::kCmdPaste);
    }
    ASSERT_EQ(Vouchers(target), "03_0001:0:2");

    Open("03_0001");
    doc->m_Head.CER = "0002";
    doc->ShowHead();
    prompt.clear();
    ASSERT_TRUE(doc->SaveData(false));
    EXPECT_TRUE(prompt.texts().empty());
    EXPECT_EQ(Vouchers(target), "03_0002:0:2");
    view.reset();
    doc.reset();
    CZwPzList list(&target, settings, 0);
    list.Init();
    list.BuildFilter();
    ASSERT_EQ(list.GetItemCount(), 1);
    list.SetItemSelected(0, true);
    prompt.queueAnswer(Answer::Yes);
    list.DeleteSelected();
    EXPECT_EQ(prompt.texts(), Strings{"真的要删除这 1 张凭证吗？"});
    EXPECT_EQ(Vouchers(target), "");
    EXPECT_EQ(otherMarks(), "03_0001 03_0001");
    // The documents it was made from keep their own set's voucher.
    EXPECT_EQ(Marks(), (Strings{"000001:03_0001", "000002:03_0001", "000003:_"}));
}

// An inventory file of the earlier layout is rebuilt when the generator opens it. A full disk or a
// failing device met there is told as what it is: the deletion of a generated voucher stops without
// asking whether to go on without the file, and both files stay as they were; once the fault is gone
// the deletion goes through over an upgraded file.
TEST_F(UnreachableSource, AFullDiskOrAFailingDeviceWhileAnOldFileIsUpgradedIsToldAsSuch) {
    const std::string file = set.folder() + "/2006.CHD";
    Generate("0001");
    ASSERT_TRUE(doc->SaveData(false));
    LeaveSession();
    source.reset();
    {
        // GdLib as earlier versions made it: this program's Create Table gives it our collation.
        CDaoDatabase own(file);
        for (const char* sql :
             {"Drop Table GdLib",
              "Create Table GdLib(KNo Char(14),Na Char(50),NT0 Char(50),NT1 Char(50),"
              "NT2 Char(50),NT3 Char(50),NT4 Char(50),NT5 Char(50),NT6 Char(50),NT7 Char(50),"
              "NT8 Char(50),NT9 Char(50))",
              "Insert Into GdLib(KNo,Na) Values('A','一库')", "Vacuum"})
            own.execute(sql, platform::dbFailOnError);
    }
    const auto inventory = [&file] {
        CDaoDatabase own(file);
        return GetSqlText(&own, "Select sql From sqlite_master Where name='GdLib'") + "|" +
               GetSqlText(&own, "Select Group_Concat(GNO||':'||TT||'_'||CER) From GdDir") + "|" +
               GetSqlText(&own, "Select Group_Concat(TT||'_'||CER) From P3") + "|" +
               GetSqlText(&own, "Select KNo||Na From GdLib");
    };
    const std::string before = inventory();
    ASSERT_NE(before.find("GBK"), std::string::npos);
    ASSERT_TRUE(set.logOn("102"));
    const auto deleteInList = [this] {
        CZwPzList list(&db, settings, 0);
        list.Init();
        list.BuildFilter();
        EXPECT_EQ(list.GetItemCount(), 1);
        list.SetItemSelected(0, true);
        prompt.clear();
        prompt.queueAnswer(Answer::Yes);
        list.DeleteSelected();
    };
    // Told as what it is, no question, both files as they were.
    const auto told = [&](const char* cause) {
        ASSERT_EQ(prompt.texts().size(), 2u) << prompt.lastText();
        EXPECT_NE(prompt.lastText().find(cause), std::string::npos) << prompt.lastText();
        EXPECT_EQ(prompt.lastText().find("仍要"), std::string::npos);
        EXPECT_EQ(Vouchers(db), "03_0001:1:2");
        EXPECT_EQ(inventory(), before);
    };
    {
        const InventoryFileFull full;
        deleteInList();
    }
    told("磁盘已满");
    {
        const test::FileSizeLimit nothingWritten(0);
        deleteInList();
    }
    told("输入输出错误");
    deleteInList();
    EXPECT_EQ(Vouchers(db), "");
    const std::string after = inventory();
    EXPECT_EQ(after.find("GBK"), std::string::npos);
    EXPECT_NE(after.find("|000001:_,000002:_,000003:_|_,_,_|A一库"), std::string::npos) << after;
}

// Under a write-ahead log the voucher and its marks would be two commits: another program holding
// either file open on the log stops the save and the delete before anything is written, each with
// its own sentence; once it is gone the inventory file goes back on the journal and the save runs.
TEST_F(UnreachableSource, AFileHeldOnAWriteAheadLogByAnotherProgramStopsTheSaveBeforeAnyWrite) {
    const std::string file = set.folder() + "/2006.CHD";
    source.reset();
    Generate("0001");
    {
        HeldOnWriteAheadLog held(file);
        ASSERT_TRUE(held.held());
        EXPECT_FALSE(doc->SaveData(false));
        EXPECT_EQ(prompt.lastText(), CPzMakerSourceLink::kWriteAheadLogRefusal);
        EXPECT_EQ(Vouchers(db), "");
    }
    ASSERT_TRUE(doc->SaveData(false));
    {
        HeldOnWriteAheadLog held(set.yearFile());
        ASSERT_TRUE(held.held());
        Open("03_0001");
        doc->m_Head.CER = "0007";
        doc->ShowHead();
        prompt.clear();
        EXPECT_FALSE(doc->SaveData(false));
        EXPECT_EQ(prompt.texts(), Strings{CPzMakerSourceLink::kYearFileWriteAheadLogRefusal});
        view.reset();
        doc.reset();
        CZwPzList list(&db, settings, 0);
        list.Init();
        list.BuildFilter();
        ASSERT_EQ(list.GetItemCount(), 1);
        list.SetItemSelected(0, true);
        prompt.queueAnswer(Answer::Yes);
        list.DeleteSelected();
        EXPECT_EQ(prompt.lastText(), CPzMakerSourceLink::kYearFileWriteAheadLogRefusal);
        EXPECT_EQ(Vouchers(db), "03_0001:1:2");
    }
    source = std::make_unique<CDaoDatabase>(file);
    EXPECT_EQ(Marks(), (Strings{"000001:03_0001", "000002:03_0001", "000003:_"}));
}

}  // namespace
}  // namespace generatortest
