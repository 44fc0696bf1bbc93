// A voucher's month and number name it in the year file's project rows and in the inventory file's
// marks: a renamed class takes them all along in one unit of work or changes nothing, marks left by
// a voucher that is gone keep their number from any other voucher, and an inventory file another
// program holds is waited for, not taken for a missing one.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "common/second_process_lock.h"
#include "ledger/voucher_class.h"
#include "platform/sql_error_kind.h"
#include "projects/ck_type.h"
#include "voucher_generation_fixture.h"
#include "vouchers/pz_list.h"

namespace generatortest {
namespace {

using platform::Answer;

struct VoucherNumberMarks : VoucherGeneration {
    std::string file;
    std::vector<std::string> settings = std::vector<std::string>(14);

    void SetUp() override {
        VoucherGeneration::SetUp();
        // The project and unit module registers PM for the vouchers' numbers.
        app.add<CCkType>();
        SetVoucherClassMarksHook(GeneratorClassMarks);
        file = set.folder() + "/2006.CHD";
    }
    void TearDown() override {
        SetVoucherClassMarksHook({});
        VoucherGeneration::TearDown();
    }

    // A voucher of March stored as the generator stores it: with its source mark, claiming `documents`.
    void Generated(const std::string& number, int kind, const std::string& documents) {
        ASSERT_EQ(Voucher("03", number), 1);
        CPzMaker maker;
        maker.Init(&db);
        ASSERT_TRUE(maker.WriteBackSource(kind, documents, "03", number));
        Sql("Update CerDir Set LY='" + maker.SourceMark(kind) + "' Where TT='03' And CER='" + number + "'");
    }
    void ProjectRow(const std::string& number) {
        Sql("Insert Into PM(T,TT,CER,RN,KNO,KNO0,KNO1,DW,F,MY,NU,MK,JC) Values('20060310','03','" + number +
            "',1,'1243-1','01','','001',1,10,0,'0','0')");
    }
    // Everything that names a voucher, read from each file on its own connection.
    std::string YearFile() {
        return GetSqlText(&db,
                          "Select Group_Concat(x,' ') From (Select 'D:'||CER x From CerDir Union All "
                          "Select 'P0:'||CER From P0 Where RN=1 Union All Select 'PM:'||TT||CER From PM "
                          "Order By 1)");
    }
    std::string InventoryFile() {
        CDaoDatabase own(file);
        return GetSqlText(
            &own,
            "Select Group_Concat(x,' ') From (Select GNO||':'||TT||CER||'/'||STT||SCER x From GdDir "
            "Union All Select 'P3:'||GNO||TT||CER From P3 Union All Select JNO||':'||TT||CER "
            "From MoneySheetDir Union All Select 'L:'||JNO||TT||CER From MoneySheet Union All "
            "Select 'S'||CsN||':'||CsNa From SysCsTab Where Cs=6 Order By 1)");
    }
    int DeleteInList(const std::string& key) {
        CZwPzList list(&db, settings, 0);
        list.Init();
        list.BuildFilter();
        for (int i = 0; i < list.GetItemCount(); ++i)
            list.SetItemSelected(i, list.GetItemText(i, 0) == key);
        prompt.queueAnswer(Answer::Yes);
        list.DeleteSelected();
        return list.GetItemCount();
    }
};

// Vouchers of the class 转 of every kind of mark (purchase, sale revenue, payment, cost of March's
// sheet) with their project rows, and one of 付 that stays as it is.
struct ClassRename : VoucherNumberMarks {
    void SetUp() override {
        VoucherNumberMarks::SetUp();
        Classes({"转", "付"});
        Src("Insert Into GdDir(GNO,Yw,PTT,TT,CER,STT,SCER) Values('000011','1','03','','','','')");
        Src("Insert Into P3(Rn,GNO,Yw,PTT,TT,CER) Values(1,'000011','1','03','','')");
        Src("Insert Into MoneySheetDir(JNO,Yw,TT,CER) Values('000021','0','','')");
        Src("Insert Into MoneySheet(JNO,Yw,TT,CER) Values('000021','0','','')");
        Src("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(6,3,'','102')");
        Generated("转01", 0, "000001");
        Generated("转02", 1, "03");
        Generated("转03", 6, "000011");
        Generated("转04", 7, "000021");
        ASSERT_EQ(Voucher("03", "付01"), 1);
        for (const char* number : {"转01", "转03", "付01", ""})
            ProjectRow(number);
        prompt.clear();
    }
};

constexpr const char* kBefore =
    "000001:03转01/ 000002:/ 000003:/ 000011:03转02/03转03 000021:03转04 L:00002103转04 P3:00000103转01 "
    "P3:000002 P3:000003 P3:00001103转02 S3:03_转02";
constexpr const char* kAfter =
    "000001:03记01/ 000002:/ 000003:/ 000011:03记02/03记03 000021:03记04 L:00002103记04 P3:00000103记01 "
    "P3:000002 P3:000003 P3:00001103记02 S3:03_记02";

TEST_F(ClassRename, TheRenameTakesProjectRowsAndInventoryMarksAlongOrChangesNothing) {
    const std::string yearBefore = YearFile();
    ASSERT_EQ(yearBefore,
              "D:付01 D:转01 D:转02 D:转03 D:转04 P0:付01 P0:转01 P0:转02 P0:转03 P0:转04 PM:03 "
              "PM:03付01 PM:03转01 PM:03转03");
    ASSERT_EQ(InventoryFile(), kBefore);
    const auto unchanged = [&] {
        EXPECT_EQ(YearFile(), yearBefore);
        EXPECT_EQ(InventoryFile(), kBefore);
        EXPECT_EQ(GetSqlText(&db, "Select Group_Concat(CNO) From CerCls"), "转,付");
    };
    std::string refusal;
    const std::string moved = set.folder() + "/存货.bak";
    source.reset();

    // Away: refused, naming the file.
    ASSERT_EQ(std::rename(file.c_str(), moved.c_str()), 0);
    EXPECT_FALSE(RenameVoucherClass("转", {"记", "记账"}, &db, &refusal));
    EXPECT_EQ(refusal,
              "关联数据文件“" + file +
                  "”不能打开（或不属于本账套），生成凭证在单据上的标记不能随之改变，凭证类别未修改！");
    ASSERT_EQ(std::rename(moved.c_str(), file.c_str()), 0);
    unchanged();

    // Held by another program: locked outright, the rename is refused before anything is written;
    // in the middle of a write, the rename rolls back over both files.
    {
        test::SecondProcessLock held(file, test::LockKind::Exclusive);
        ASSERT_TRUE(held.held());
        refusal.clear();
        EXPECT_FALSE(RenameVoucherClass("转", {"记", "记账"}, &db, &refusal));
        EXPECT_EQ(refusal, "关联数据文件“" + file + "”正被其他程序使用，凭证类别未修改，请稍后再试！");
    }
    unchanged();
    {
        test::SecondProcessLock held(file, test::LockKind::Write);
        ASSERT_TRUE(held.held());
        try {
            RenameVoucherClass("转", {"记", "记账"}, &db);
            ADD_FAILURE() << "renamed under another program's write";
        } catch (const platform::SqlError& error) {
            EXPECT_TRUE(platform::heldByAnotherConnection(error)) << error.what();
            EXPECT_EQ(platform::sqlErrorText(error), platform::kDataFileBusy);
        }
    }
    unchanged();

    // A fault between the year file's writes and the inventory file's: both stay as they were.
    {
        CDaoDatabase own(file);
        own.execute(
            "Create Trigger refuse Before Update On SysCsTab Begin Select Raise(Abort,'磁盘已满'); End",
            platform::dbFailOnError);
    }
    EXPECT_THROW(RenameVoucherClass("转", {"记", "记账"}, &db), platform::SqlError);
    {
        CDaoDatabase own(file);
        own.execute("Drop Trigger refuse", platform::dbFailOnError);
    }
    unchanged();

    ASSERT_TRUE(RenameVoucherClass("转", {"记", "记账"}, &db, &refusal));
    EXPECT_EQ(YearFile(),
              "D:付01 D:记01 D:记02 D:记03 D:记04 P0:付01 P0:记01 P0:记02 P0:记03 P0:记04 PM:03 "
              "PM:03付01 PM:03记01 PM:03记03");
    EXPECT_EQ(InventoryFile(), kAfter);
}

// The file is needed only where a voucher of the class carries marks: 付 holds none.
TEST_F(ClassRename, AClassWithoutGeneratedVouchersRenamesWithoutTheInventoryFile) {
    source.reset();
    ASSERT_EQ(std::rename(file.c_str(), (set.folder() + "/存货.bak").c_str()), 0);
    std::string refusal;
    ASSERT_TRUE(RenameVoucherClass("付", {"收", "收款"}, &db, &refusal));
    EXPECT_EQ(refusal, "");
    EXPECT_EQ(Count("Select Count(*) From PM Where CER='收01'"), 1);
    EXPECT_EQ(Count("Select Count(*) From CerDir Where CER='收01'"), 1);
}

// Two purchases booked as 03/转01 and 03/付01, the classes renamed 转→记 and then 付→转, the new
// 03/转01 (the second purchase's) deleted: each document stays booked by exactly one voucher, and
// March's cost sheet keeps the mark of its cost voucher.
TEST_F(VoucherNumberMarks, RenamedClassesThenADeletionLeaveEachDocumentWithItsOwnVoucher) {
    Classes({"转", "付"});
    Src("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(6,3,'','102')");
    Src("Insert Into P3(Rn,GNO,Yw,PTT,TT,CER) Values(1,'000011','1','03','','')");
    Generated("转01", 0, "000001");
    Generated("付01", 0, "000002");
    Generated("转02", 1, "03");
    std::string refusal;
    ASSERT_TRUE(RenameVoucherClass("转", {"记", "记账"}, &db, &refusal)) << refusal;
    ASSERT_TRUE(RenameVoucherClass("付", {"转", "转账"}, &db, &refusal)) << refusal;
    EXPECT_EQ(DeleteInList("03_转01"), 2);
    EXPECT_EQ(Marks(), (Strings{"000001:03_记01", "000002:_", "000003:_"}));
    EXPECT_EQ(P3Marked("03", "记01"), 1);
    EXPECT_EQ(P3Marked("03", "记02"), 1);
    EXPECT_EQ(GetSqlText(source.get(), "Select CsNa From SysCsTab Where Cs=6 And CsN=3"), "03_记02");
    // The freed purchase can be booked again, the first one cannot.
    CPzMaker maker;
    maker.Init(&db);
    std::string mark;
    EXPECT_TRUE(maker.CheckSourceFree(0, "000002", mark));
    EXPECT_FALSE(maker.CheckSourceFree(0, "000001", mark));
}

// Marks a voucher left behind (deleted while its file was away) keep their number: a new voucher of
// that number claims nothing, a renumbering does not move onto it, and the deletion of the new
// voucher frees nothing of the old one's.
TEST_F(VoucherNumberMarks, MarksOfAVoucherThatIsGoneKeepTheirNumberFromAnyOther) {
    Src("Update GdDir Set TT='03',CER='0005' Where GNO='000002'");
    Src("Update P3 Set TT='03',CER='0005' Where GNO='000002'");
    Generated("0001", 0, "000001");
    CPzMaker maker;
    maker.Init(&db);
    prompt.clear();
    EXPECT_FALSE(maker.WriteBackSource(0, "000003", "03", "0005"));
    EXPECT_EQ(prompt.lastText(),
              "单据“000002”已记有03月份 0005号凭证的标记，不能再记入其他单据，请改用其他凭证号！");
    EXPECT_FALSE(maker.MarkSource("1", "03", "0001", "03", "0005"));
    EXPECT_EQ(Marks(), (Strings{"000001:03_0001", "000002:03_0005", "000003:_"}));

    // A cost document of the same month and number is another voucher's: the purchase's clear
    // leaves it alone.
    Src("Insert Into GdDir(GNO,Yw,PTT,TT,CER) Values('000011','1','03','03','0001')");
    ASSERT_TRUE(maker.ClearSource("1", "03", "0001"));
    EXPECT_EQ(Marks(), (Strings{"000001:_", "000002:03_0005", "000003:_", "000011:03_0001"}));

    // A cost voucher whose sheet holds no mark of it: its documents are not moved without the sheet.
    prompt.clear();
    EXPECT_FALSE(maker.MarkSource("2", "03", "0001", "03", "0009"));
    EXPECT_EQ(prompt.lastText(), "在存货数据文件中找不到成本凭证记录！");
    EXPECT_EQ(Marks(), (Strings{"000001:_", "000002:03_0005", "000003:_", "000011:03_0001"}));
}

// Another program holding the inventory file is waited for: the lock sentence, nothing changed, and
// the same delete and save go through once it lets go. Only a file that names another account set
// (or cannot be opened) brings the question of going on without the marks.
TEST_F(VoucherNumberMarks, ABusyInventoryFileIsNotAMissingOne) {
    Generated("0001", 0, "000001000002");
    source.reset();
    {
        test::SecondProcessLock held(file, test::LockKind::Exclusive);
        ASSERT_TRUE(held.held());
        Open("03_0001");
        doc->m_Head.CER = "0007";
        doc->ShowHead();
        prompt.clear();
        EXPECT_FALSE(doc->SaveData(false));
        EXPECT_EQ(prompt.texts().front(), platform::kDataFileBusy);
        view.reset();
        doc.reset();
        prompt.clear();
        EXPECT_EQ(DeleteInList("03_0001"), 1);
        EXPECT_EQ(prompt.lastText(), platform::kDataFileBusy);
    }
    {
        test::SecondProcessLock held(file, test::LockKind::Write);
        ASSERT_TRUE(held.held());
        prompt.clear();
        EXPECT_EQ(DeleteInList("03_0001"), 1);
        EXPECT_EQ(prompt.lastText(), platform::kDataFileBusy);
    }
    EXPECT_EQ(Ly("03", "0001"), "1");
    EXPECT_EQ(InventoryFile(),
              "000001:030001/ 000002:030001/ 000003:/ P3:000001030001 P3:000002030001 P3:000003");

    // Another account set's inventory file put in its place.
    const std::filesystem::path other = set.folder() + "/另一账套";
    std::filesystem::create_directory(other);
    {
        CDaoDatabase own(file);
        own.execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(0,0,'会计账套',?)",
                    {other.string() + "/*.yqd"});
    }
    EXPECT_EQ(GeneratorAttachSource(&db, -1, "1").unavailableFile, file);
    {
        CDaoDatabase own(file);
        own.execute("Update SysCsTab Set CsVal=? Where Cs=0", {set.folder() + "/*.yqd"});
    }
    EXPECT_NE(GeneratorAttachSource(&db, -1, "1").attachment, nullptr);

    prompt.clear();
    EXPECT_EQ(DeleteInList("03_0001"), 0);
    EXPECT_EQ(InventoryFile(), "000001:/ 000002:/ 000003:/ P3:000001 P3:000002 P3:000003");
}

}  // namespace
}  // namespace generatortest
