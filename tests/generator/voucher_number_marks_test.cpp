// A voucher's month and number name it in the year file's project rows and in the inventory file's
// marks: a renamed class takes them all along in one unit of work or changes nothing, marks left by
// a voucher that is gone keep their number from any other voucher, and an inventory file another
// program holds is waited for, not taken for a missing one.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "admin/backup_restore.h"
#include "booking_sequences_fixture.h"
#include "common/second_process_lock.h"
#include "common/unit_of_work.h"
#include "core/kw_mdb_bak.h"
#include "core/year_file_identity.h"
#include "generator/booked_record_journal.h"
#include "generator/pz_maker_cost_dlg.h"
#include "generator/pz_maker_source_dlg.h"
#include "generator/pz_maker_source_link.h"
#include "generator/source_mark_audit.h"
#include "ledger/voucher_class.h"
#include "platform/sql_error_kind.h"
#include "projects/ck_type.h"
#include "ui/kw_edit.h"
#include "vouchers/pz_list.h"

namespace generatortest {
namespace {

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
    source.reset();

    // Held by another program, locked outright or in the middle of a write: the rename is refused
    // before anything is written, and can be done once the file is free.
    for (test::LockKind kind : {test::LockKind::Exclusive, test::LockKind::Write}) {
        test::SecondProcessLock held(file, kind);
        ASSERT_TRUE(held.held());
        refusal.clear();
        EXPECT_FALSE(RenameVoucherClass("转", {"记", "记账"}, &db, &refusal));
        EXPECT_EQ(refusal, "关联数据文件“" + file + "”正被其他程序使用，凭证类别未修改，请稍后再试！");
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

    // Another account set's inventory file in its place (its marks written last by a year file of
    // another identity), while the year file's record is not built: the refusal names that set.
    const std::string note = GetSqlText(&db, "Select CsVal From SysCsTab Where Cs=9132 And CsN=0");
    Sql("Delete From SysCsTab Where Cs=9132");
    const auto writtenBy = [&](const std::string& identity) {
        CDaoDatabase(file).execute("Update PzMakerMirrored Set Ledger=?", {std::string_view(identity)});
    };
    const std::string identity = YearFileIdentity(db);
    writtenBy("另一账套的年度数据文件");
    EXPECT_FALSE(RenameVoucherClass("转", {"记", "记账"}, &db, &refusal));
    const std::string place = [&] {
        CDaoDatabase own(file);
        return GetSqlText(&own, "Select Path From PzMakerMirrored");
    }();
    EXPECT_EQ(refusal, OtherSetSourceText(file, place) + "凭证类别未修改！");
    writtenBy(identity);
    db.execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9132,0,'生成凭证的单据记录',?)",
               {std::string_view(note)});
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

    // A document marked with the number after the record was built is no voucher's: the next
    // attachment frees it, and a cost voucher that booked nothing moves nothing.
    Src("Insert Into GdDir(GNO,Yw,PTT,TT,CER) Values('000011','1','03','03','0001')");
    ASSERT_TRUE(maker.ClearSource("1", "03", "0001"));
    EXPECT_EQ(Marks(), (Strings{"000001:_", "000002:03_0005", "000003:_", "000011:_"}));
    EXPECT_TRUE(maker.MarkSource("2", "03", "0001", "03", "0009"));
    EXPECT_EQ(Marks(), (Strings{"000001:_", "000002:03_0005", "000003:_", "000011:_"}));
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

    // Another account set's inventory file put in its place: its marks written last by a year file of
    // another identity.
    const std::string identity = YearFileIdentity(db);
    {
        CDaoDatabase own(file);
        own.execute("Update PzMakerMirrored Set Ledger='另一账套的年度数据文件'", platform::dbFailOnError);
    }
    EXPECT_EQ(GeneratorAttachSource(&db, -1, "1").unavailableFile, file);
    {
        CDaoDatabase own(file);
        own.execute("Update PzMakerMirrored Set Ledger=?", {std::string_view(identity)});
    }
    EXPECT_NE(GeneratorAttachSource(&db, -1, "1").attachment, nullptr);

    prompt.clear();
    EXPECT_EQ(DeleteInList("03_0001"), 0);
    EXPECT_EQ(InventoryFile(), "000001:/ 000002:/ 000003:/ P3:000001 P3:000002 P3:000003");
}

}  // namespace
}  // namespace generatortest

namespace generatortest {
namespace {

struct Sequence {
    const char* name;
    void (*steps)(Sequences&);
    bool byCheck;           // ended by the check's own putting right, not by an attachment
    const char* inventory;  // both files read afterwards
    const char* record;
    const char* offered;      // of purchases 000001, 000002 and March's sales cost: which may be booked again
    const char* listed = "";  // by the data-relationship check afterwards
};

constexpr const char* kUntouched =
    "000001:03转01/ 000002:/ 000003:/ 000011:/ P3:00000103转01 P3:000002 P3:000003 P3:000011 S3:";

constexpr const char* kCosted =
    "000001:/ 000002:/ 000003:/ 000011:03转02/ P3:000001 P3:000002 P3:000003 P3:00001103转02 S3:03_转02";

const Sequence kSequences[] = {
    {"renumbered into another class with the file away",
     [](Sequences& s) {
         s.Generated("转01", 0, "000001");
         s.Generated("转03", 1, "03");
         s.MoveAway();
         s.Renumber("03_转01", "收01");
         s.Renumber("03_转03", "收02");
         s.BringBack();
     },
     true,
     "000001:03收01/ 000002:/ 000003:/ 000011:03收02/ P3:00000103收01 P3:000002 P3:000003 P3:00001103收02 "
     "S3:03_收02",
     "03收01:10000001 03收02:2103", "000002"},
    {"a purchase deleted and the cost voucher renumbered onto its number with the file away",
     [](Sequences& s) {
         s.Generated("付01", 0, "000001");
         s.Generated("转01", 1, "03");
         s.MoveAway();
         s.Delete("03_付01");
         s.Renumber("03_转01", "付01");
         s.BringBack();
     },
     false,
     "000001:/ 000002:/ 000003:/ 000011:03付01/ P3:000001 P3:000002 P3:000003 P3:00001103付01 S3:03_付01",
     "03付01:2103", "000001 000002"},
    {"classes renamed 付 to 记 and 转 to 付 over a purchase and a cost voucher",
     [](Sequences& s) {
         s.Generated("付01", 0, "000001");
         s.Generated("转01", 1, "03");
         s.Rename("付", "记");
         s.Rename("转", "付");
     },
     false,
     "000001:03记01/ 000002:/ 000003:/ 000011:03付01/ P3:00000103记01 P3:000002 P3:000003 P3:00001103付01 "
     "S3:03_付01",
     "03付01:2103 03记01:10000001", "000002"},
    {"a class renamed onto the number marks of a voucher deleted with the file away carry",
     [](Sequences& s) {
         s.Generated("转01", 0, "000001");
         s.Generated("付01", 0, "000002");
         s.MoveAway();
         s.Delete("03_付01");
         s.BringBack();
         s.Rename("付", "记");
         s.Rename("转", "付");
     },
     false, "000001:03付01/ 000002:/ 000003:/ 000011:/ P3:00000103付01 P3:000002 P3:000003 P3:000011 S3:",
     "03付01:10000001", "000002 03"},
    {"a class renamed while the file is away",
     [](Sequences& s) {
         s.Generated("转01", 0, "000001");
         s.Generated("转02", 1, "03");
         s.MoveAway();
         s.Rename("转", "记");
         s.BringBack();
     },
     false,
     "000001:03记01/ 000002:/ 000003:/ 000011:03记02/ P3:00000103记01 P3:000002 P3:000003 P3:00001103记02 "
     "S3:03_记02",
     "03记01:10000001 03记02:2103", "000002"},
    {"a cost voucher whose cost sheet the inventory program deleted, then deleted itself",
     [](Sequences& s) {
         s.Generated("转01", 1, "03");
         s.Generated("转02", 0, "000002");
         s.Inventory("Delete From SysCsTab Where Cs=6");
         s.Delete("03_转01");
     },
     false, "000001:/ 000002:03转02/ 000003:/ 000011:/ P3:000001 P3:00000203转02 P3:000003 P3:000011",
     "03转02:10000002", "000001"},
    {"issue 71's: 转 to 记, 付 to 转, then the new 03/转01 deleted",
     [](Sequences& s) {
         s.Generated("转01", 0, "000001");
         s.Generated("付01", 0, "000002");
         s.Generated("转02", 1, "03");
         s.Rename("转", "记");
         s.Rename("付", "转");
         s.Delete("03_转01");
     },
     false,
     "000001:03记01/ 000002:/ 000003:/ 000011:03记02/ P3:00000103记01 P3:000002 P3:000003 P3:00001103记02 "
     "S3:03_记02",
     "03记01:10000001 03记02:2103", "000002"},
    {"the year boundary with the file carried: the new year has a 03/转01 of its own",
     [](Sequences& s) {
         s.Generated("转01", 0, "000001");
         s.Generated("转02", 1, "03");
         s.WithoutRecord();
         s.OwnVoucher("转01", '1', 777);
     },
     false,
     "000001:03转01/ 000002:/ 000003:/ 000011:03转02/ P3:00000103转01 P3:000002 P3:000003 P3:00001103转02 "
     "S3:03_转02",
     ":10000001K :2103K", "000002", "000001:03_转01/K 000011:03_转02/K 03:03_转02/K unnamed:03_转01"},
    {"a new year's build meets a marked document without amounts whose voucher it does not have",
     [](Sequences& s) {
         for (const char* table : {"GdDir", "P3"})
             s.Inventory(std::string("Update ") + table + " Set TT='03',CER='转07' Where GNO='000002'");
         s.Inventory("Update P3 Set MY=Null Where GNO='000002'");
         s.WithoutRecord();
     },
     false, "000001:/ 000002:03转07/ 000003:/ 000011:/ P3:000001 P3:00000203转07 P3:000003 P3:000011 S3:",
     ":10000002K", "000001 03", "000002:03_转07/K"},
    {"a booked purchase deleted and its number re-used by the inventory program",
     [](Sequences& s) {
         s.Generated("转01", 0, "000001");
         s.Reentered("000001");
     },
     false, "000001:/ 000002:/ 000003:/ 000011:/ P3:000001 P3:000002 P3:000003 P3:000011 S3:",
     "03转01:10000001", "000001 000002 03", "000001:gone/03_转01"},
    {"the re-used number booked by another voucher",
     [](Sequences& s) {
         s.Generated("转01", 0, "000001");
         s.Reentered("000001");
         s.Generated("转02", 0, "000001");
         s.Renumber("03_转01", "转03");
     },
     false, "000001:03转02/ 000002:/ 000003:/ 000011:/ P3:00000103转02 P3:000002 P3:000003 P3:000011 S3:",
     "03转02:10000001 03转03:10000001", "000002 03", "000001:gone/03_转03"},
    {"a record from before it knew its documents, then the number re-used",
     [](Sequences& s) {
         s.Generated("转01", 0, "000001");
         s.Sql("Update PzMakerBooked Set PT=Null,FNo=Null");
         s.Sql("Update SysCsTab Set CsVal='1' Where Cs=9132");
         s.Attach();
         s.Reentered("000001");
     },
     false, "000001:/ 000002:/ 000003:/ 000011:/ P3:000001 P3:000002 P3:000003 P3:000011 S3:",
     "03转01:10000001", "000001 000002 03", "000001:gone/03_转01"},
    {"a cost voucher from a backup made before the record, its sheet's slot cleared since",
     [](Sequences& s) {
         s.Generated("转01", 0, "000001");
         s.OwnVoucher("转05", '2', 100);
     },
     false, kUntouched, "03转01:10000001", "000002", "unnamed:03_转05"},
    {"an unrelated set taking the file over deletes its own voucher of the same number",
     [](Sequences& s) {
         s.Generated("转01", 0, "000001");
         s.WithoutRecord();
         s.OwnVoucher("转01", '1', 555);
         s.Attach();
         s.Delete("03_转01");
     },
     false, kUntouched, ":10000001K", "000002 03", "000001:03_转01/K"},
    {"a generated voucher deleted and another renumbered in the SQL console",
     [](Sequences& s) {
         s.Generated("转01", 0, "000001");
         s.Generated("转02", 0, "000002");
         for (const char* table : {"P0", "CerDir"}) {
             s.Sql(std::string("Delete From ") + table + " Where CER='转01'");
             s.Sql(std::string("Update ") + table + " Set CER='转05' Where CER='转02'");
         }
     },
     false,
     "000001:03转01/ 000002:03转02/ 000003:/ 000011:/ P3:00000103转01 P3:00000203转02 P3:000003 P3:000011 "
     "S3:",
     "03转01:10000001 03转02:10000002", "03", "000001:03_转01/K 000002:03_转02/K unnamed:03_转05"},
    {"a kept mark freed by the other set, then booked and deleted by this set",
     [](Sequences& s) {
         s.Generated("转01", 0, "000001");
         s.Sql("Insert Into PzMakerBooked(TT,CER,LY,Yw,GNo,PTT,St) Values('','','1','0','000002','','K')");
         s.Generated("转02", 0, "000002");
         s.Delete("03_转02");
     },
     false, kUntouched, "03转01:10000001", "000002 03"},
    {"an inventory file restored from a copy made before one voucher was deleted and another booked",
     [](Sequences& s) {
         s.Generated("转01", 0, "000001");
         s.CopyInventoryFile(s.file, s.set.folder() + "/存货.old");
         s.Generated("转02", 0, "000002");
         s.Delete("03_转01");
         s.CopyInventoryFile(s.set.folder() + "/存货.old", s.file);
     },
     false, "000001:/ 000002:03转02/ 000003:/ 000011:/ P3:000001 P3:00000203转02 P3:000003 P3:000011 S3:",
     "03转02:10000002", "000001 03"},
    // Each file put back from its own older copy holds an earlier value of what the record last wrote
    // into it: every mark is checked, though the journals have nothing to show.
    {"the inventory file put back from its own copy made before a voucher was saved",
     [](Sequences& s) {
         s.Generated("转01", 0, "000001");
         s.Attach();
         s.CopyInventoryFile(s.file, s.set.folder() + "/存货.old");
         s.Generated("转05", 0, "000003");
         s.CopyInventoryFile(s.set.folder() + "/存货.old", s.file);
     },
     false,
     "000001:03转01/ 000002:/ 000003:03转05/ 000011:/ P3:00000103转01 P3:000002 P3:00000303转05 P3:000011 "
     "S3:",
     "03转01:10000001 03转05:10000003", "000002 03"},
    {"the year file put back from its own copy made before a voucher was saved, then its number used again",
     [](Sequences& s) {
         s.Generated("转01", 0, "000001");
         s.Attach();
         s.BackUpYearFile(s.set.folder() + "/2006.old");
         s.Generated("转02", 0, "000002");
         s.RestoreYearFile(s.set.folder() + "/2006.old");
         s.Generated("转02", 0, "000003");
     },
     false,
     "000001:03转01/ 000002:/ 000003:03转02/ 000011:/ P3:00000103转01 P3:000002 P3:00000303转02 P3:000011 "
     "S3:",
     "03转01:10000001 03转02:10000003", "000002 03"},
    {"a year file restored from a backup made before a voucher was booked, then renumbering away",
     [](Sequences& s) {
         s.Generated("转01", 0, "000001");
         s.BackUpYearFile(s.set.folder() + "/2006.old");
         s.Generated("转02", 0, "000002");
         s.Attach();
         s.RestoreYearFile(s.set.folder() + "/2006.old");
         s.MoveAway();
         s.Renumber("03_转01", "转03");
         s.BringBack();
     },
     false, "000001:03转03/ 000002:/ 000003:/ 000011:/ P3:00000103转03 P3:000002 P3:000003 P3:000011 S3:",
     "03转03:10000001", "000002 03"},
    // The file is another set's now: used again only once confirmed in 设置, which writes this set's
    // marks from its record.
    {"another set's mirror freed this set's mark",
     [](Sequences& s) {
         s.Generated("转01", 0, "000001");
         s.Cleared("000001");
         s.Inventory("Delete From PzMakerMarkJournal");
         s.Inventory("Update PzMakerMirrored Set Ledger='0123456789abcdef'");
         EXPECT_EQ(GeneratorAttachSource(&s.db, 0, {}).attachment, nullptr);
         EXPECT_EQ(s.ConfirmSource(s.db, s.set.folder() + "/*.CHD").size(), 1U);
     },
     false, kUntouched, "03转01:10000001", "000002 03"},
    // The journal is believed only while it hears: a table the inventory program renamed away and made
    // anew (the engine took the triggers along to the renamed one), or a journal emptied, has a mark
    // cleared unheard after a mirror left both journals empty; it is written back all the same.
    {"GdDir renamed away and made anew by the inventory program, then a mark cleared in it",
     [](Sequences& s) {
         s.Generated("转01", 0, "000001");
         s.Attach();
         s.Inventory("Alter Table GdDir Rename To GdDir_old");
         s.Inventory("Create Table GdDir As Select * From GdDir_old");
         s.Inventory("Update GdDir Set TT='',CER='' Where GNO='000001'");
     },
     false, kUntouched, "03转01:10000001", "000002 03"},
    // A claim's quiet entry never outlives its unit of work; one found committed (another program wrote
    // it) kept the journal from hearing, so nothing it holds is believed.
    {"a quiet entry left in the inventory file's journal, then a mark cleared",
     [](Sequences& s) {
         s.Generated("转01", 0, "000001");
         s.Attach();
         s.Inventory("Insert Into PzMakerMarkJournal(Seq) Values(0)");
         s.Cleared("000001");
     },
     false, kUntouched, "03转01:10000001", "000002 03"},
    {"a mark cleared, then the journal emptied by the inventory program",
     [](Sequences& s) {
         s.Generated("转01", 0, "000001");
         s.Attach();
         s.Cleared("000001");
         s.Inventory("Delete From PzMakerMarkJournal");
     },
     false, kUntouched, "03转01:10000001", "000002 03"},
    {"a head's mark cleared, another head changed, then the first one's entry deleted",
     [](Sequences& s) {
         s.Generated("转01", 0, "000001");
         s.Attach();
         s.Inventory("Update GdDir Set TT='',CER='' Where GNO='000001'");
         s.Inventory("Update GdDir Set FNO='K1' Where GNO='000003'");
         s.Inventory("Delete From PzMakerMarkJournal Where GNo='000001'");
     },
     false, kUntouched, "03转01:10000001", "000002 03"},
    {"a mark the inventory program cleared",
     [](Sequences& s) {
         s.Generated("转01", 0, "000001");
         s.Cleared("000001");
     },
     false, kUntouched, "03转01:10000001", "000002 03"},
    // A cost voucher's record names its kind's month: a mark cleared since the last mirror is written
    // back, whichever way the marks are checked; a document entered in the month after the costing,
    // or entered again under a costed number, is not claimed.
    {"a cost mark the inventory program cleared",
     [](Sequences& s) {
         s.Generated("转02", 1, "03");
         s.Cleared("000011");
     },
     false, kCosted, "03转02:2103", "000001 000002"},
    {"a cost mark cleared, then every mark checked",
     [](Sequences& s) {
         s.Generated("转02", 1, "03");
         s.Cleared("000011");
         s.Inventory("Update PzMakerMirrored Set Stamp=Stamp+1");
     },
     false, kCosted, "03转02:2103", "000001 000002"},
    {"a cost mark cleared after a journal of the first layout was made anew",
     [](Sequences& s) {
         s.Generated("转02", 1, "03");
         s.FirstLayoutJournal();
         s.Attach();
         s.Cleared("000011");
     },
     false, kCosted, "03转02:2103", "000001 000002"},
    {"a year file restored from a backup made before a cost voucher's deletion",
     [](Sequences& s) {
         s.Generated("转02", 1, "03");
         s.BackUpYearFile(s.set.folder() + "/2006.old");
         s.Delete("03_转02");
         s.RestoreYearFile(s.set.folder() + "/2006.old");
     },
     false, kCosted, "03转02:2103", "000001 000002"},
    {"documents entered into a costed month after its costing, one under a costed number",
     [](Sequences& s) {
         s.Generated("转02", 1, "03");
         s.Cleared("000011");
         s.Inventory("Delete From P3 Where GNO='000011'");
         s.Inventory("Insert Into P3(Rn,GNO,Yw,PTT,TT,CER) Values(1,'000011','1','03','','')");
         s.Inventory("Insert Into GdDir(GNO,Yw,PTT,TT,CER,STT,SCER) Values('000012','1','03','','','','')");
         s.Inventory("Insert Into P3(Rn,GNO,Yw,PTT,TT,CER) Values(1,'000012','1','03','','')");
     },
     false,
     "000001:/ 000002:/ 000003:/ 000011:/ 000012:/ P3:000001 P3:000002 P3:000003 P3:000011 P3:000012 "
     "S3:03_转02",
     "03转02:2103", "000001 000002"},
    {"a record note carried from another year file without its record",
     [](Sequences& s) {
         s.Generated("转01", 0, "000001");
         s.WithoutRecord();
         s.Sql(
             "Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9132,0,'生成凭证的单据记录','2 "
             "0123456789abcdef')");
     },
     false, kUntouched, ":10000001K", "000002 03", "000001:03_转01/K"},
    // A note of the form before year files had an identity: carried into a new year, the inventory
    // file's marks are on documents of the year before; emptied by this year file itself, on its own.
    {"a note from before identities carried into a new year, the documents of the year before",
     [](Sequences& s) {
         s.Generated("转01", 0, "000001");
         s.WithoutRecord();
         s.Sql("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9132,0,'生成凭证的单据记录','2')");
         s.Inventory("Update GdDir Set PT='2005'||Substr(PT,5) Where Substr(PT,1,4)='2006'");
     },
     false, kUntouched, ":10000001K", "000002 03"},
    {"a note from before identities, its record emptied by this year file's own delete",
     [](Sequences& s) {
         s.Generated("转01", 0, "000001");
         s.Attach();
         s.MoveAway();
         s.Delete("03_转01");
         s.Sql("Update SysCsTab Set CsVal='2' Where Cs=9132");
         s.BringBack();
     },
     false, "000001:/ 000002:/ 000003:/ 000011:/ P3:000001 P3:000002 P3:000003 P3:000011 S3:", "",
     "000001 000002 03"},
};

// A claim writes the marks its record has: it leaves neither journal anything for the next attachment
// to look at, while a change the inventory program made since the attachment before it stays heard and
// is put right.
TEST_F(Sequences, AClaimLeavesTheJournalsNothingToFind) {
    const auto journalled = [&] {
        CDaoDatabase own(file);
        const long since = GetSqlLong(&own, "Select Seq From PzMakerMirrored");
        return std::to_string(GetSqlLong(&own, "Select Count(*) From PzMakerMarkJournal")) + "/" +
               std::to_string(
                   Count("Select Count(*) From PzMakerJournal Where Seq>" + std::to_string(since)));
    };
    // As the voucher window saves them: the claim, then the head with its source mark.
    const auto claim = [&](CPzMaker& maker, const std::string& number, int kind,
                           const std::string& documents) {
        ASSERT_TRUE(maker.WriteBackSource(kind, documents, "03", number)) << prompt.lastText();
        CVoucherHead head;
        head.T = "20060310";
        head.TT = "03";
        head.CER = number;
        head.OPP = "102";
        head.LY = maker.SourceMark(kind);
        test::InUnitOfWork(db, [&] {
            ASSERT_EQ(InsertVoucherHead(head, &db), 1);
            InsertVoucherLines(head, Balanced(10), &db);
        });
    };
    CPzMaker maker;
    maker.Init(&db);
    claim(maker, "转01", 0, "000001");
    claim(maker, "转02", 1, "03");
    EXPECT_EQ(journalled(), "0/0");
    {
        // The inventory program clears a mark while the file is attached for the next claim.
        const auto link = maker.AttachSource(0, {});
        ASSERT_NE(link, nullptr);
        Cleared("000001");
        claim(maker, "转03", 0, "000002");
        EXPECT_EQ(journalled(), "2/0");
    }
    Attach();
    EXPECT_EQ(InventoryFile(),
              "000001:03转01/ 000002:03转03/ 000003:/ 000011:03转02/ P3:00000103转01 P3:00000203转03 "
              "P3:000003 P3:00001103转02 S3:03_转02");
    EXPECT_EQ(journalled(), "0/0");
}

// The marks put right and the token that says so are one unit of work: a full disk at the token
// leaves the marks, the token and the year file's journal as they were, and the next attachment
// puts right what the failed one would have.
TEST_F(Sequences, AMirrorFailingAtItsTokenChangesNothing) {
    Generated("转01", 0, "000001");
    MoveAway();
    Delete("03_转01");
    BringBack();
    const auto token = [&] {
        CDaoDatabase own(file);
        return GetSqlText(&own, "Select Ledger||'/'||Seq||'/'||Stamp From PzMakerMirrored");
    };
    const std::string before = token();
    ASSERT_NE(before, "");
    Inventory(
        "Create Trigger refuse Before Insert On PzMakerMirrored Begin Select Raise(Abort,'磁盘已满'); End");
    EXPECT_EQ(GeneratorAttachSource(&db, 0, {}).attachment, nullptr);
    EXPECT_EQ(InventoryFile(), kUntouched);
    EXPECT_EQ(token(), before);
    Inventory("Drop Trigger refuse");
    prompt.clear();
    Attach();
    EXPECT_EQ(InventoryFile(),
              "000001:/ 000002:/ 000003:/ 000011:/ P3:000001 P3:000002 P3:000003 P3:000011 S3:");
    EXPECT_NE(token(), before);
}

// A year file from before the record: March's sales cost booked by 03/转08 on a sheet of the earlier
// layout (its slot cut to "03_转0"), and purchase 000001 marked by 03/转09, a voucher that is gone.
TEST_F(Sequences, AnEarlierLayoutSheetIsRecordedAndFollowsTheClassRenamedToACode) {
    ASSERT_EQ(Voucher("03", "转08"), 1);
    Sql("Update CerDir Set LY='2' Where CER='转08'");
    {
        CDaoDatabase own(file);
        own.execute("Update SysCsTab Set CsNa='03_转0' Where Cs=6 And CsN=3", platform::dbFailOnError);
        own.execute("Update GdDir Set TT='03',CER='转08' Where GNO='000011'", platform::dbFailOnError);
        own.execute("Update P3 Set TT='03',CER='转08',MY=100 Where GNO='000011'", platform::dbFailOnError);
        own.execute("Update GdDir Set TT='03',CER='转09' Where GNO='000001'", platform::dbFailOnError);
        own.execute("Update P3 Set TT='03',CER='转09' Where GNO='000001'", platform::dbFailOnError);
    }
    Rename("转", "AB");
    EXPECT_EQ(InventoryFile(),
              "000001:03AB09/ 000002:/ 000003:/ 000011:03AB08/ P3:00000103AB09 P3:000002 P3:000003 "
              "P3:00001103AB08 S3:03_AB08");
    // The mark of the gone voucher is kept as it was and listed; only the user frees it.
    std::optional<SourceMarkAudit> audit = AuditSourceMarks(db);
    ASSERT_TRUE(audit.has_value());
    ASSERT_EQ(audit->stale.size(), 1u);
    EXPECT_EQ(audit->stale[0].number, "000001");
    EXPECT_EQ(audit->stale[0].voucher, "03_AB09");
    EXPECT_TRUE(audit->stale[0].kept);
    EXPECT_TRUE(audit->unnamed.empty());
    ASSERT_TRUE(PutRightSourceMarks(db, audit->stale));
    // The cost voucher can be deleted, and its sheet is free again.
    Delete("03_AB08");
    EXPECT_EQ(Count("Select Count(*) From CerDir"), 0);
    EXPECT_EQ(InventoryFile(),
              "000001:/ 000002:/ 000003:/ 000011:/ P3:000001 P3:000002 P3:000003 P3:000011 S3:");
    EXPECT_TRUE(Offered(1, "03"));
}

// A copy of the account set in another folder finds its own copy of the inventory file written last by
// the original, which is still there: it is told so and how to take the file, and once taken in 设置, the
// file follows its vouchers while the original's stays as it was.
TEST_F(Sequences, ACopiedAccountSetIsToldHowToTakeItsOwnInventoryFile) {
    Generated("转01", 0, "000001");
    {
        CDaoDatabase own(file);
        own.execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(0,0,'会计账套',?)",
                    {set.folder() + "/*.yqd"});
    }
    const std::filesystem::path copy =
        std::filesystem::path(set.folder()).parent_path() /
        ("复制的账套" + std::filesystem::path(set.folder()).filename().string());
    std::filesystem::remove_all(copy);
    std::filesystem::create_directory(copy);
    std::filesystem::copy_file(set.yearFile(), copy / "2006.yqd");
    std::filesystem::copy_file(file, copy / "2006.CHD");
    CDaoDatabase copied((copy / "2006.yqd").string());
    const VoucherSourceAccess refused = GeneratorAttachSource(&copied, -1, "1");
    EXPECT_EQ(refused.attachment, nullptr);
    EXPECT_EQ(refused.reason, OtherCopySourceText((copy / "2006.CHD").string(), set.yearFile()) +
                                  "单据上的凭证标记在该文件能使用时按凭证改正。");
    const Strings told = ConfirmSource(copied, copy.string() + "/*.CHD");
    ASSERT_EQ(told.size(), 1U);
    EXPECT_NE(told[0].find("原属本年度数据文件的另一个副本“" + set.yearFile() + "”"), std::string::npos)
        << told[0];
    copied.execute("Update CerDir Set CER='转05' Where CER='转01'", platform::dbFailOnError);
    copied.execute("Update PzMakerBooked Set CER='转05' Where CER='转01'", platform::dbFailOnError);
    EXPECT_NE(GeneratorAttachSource(&copied, -1, "1").attachment, nullptr);
    CDaoDatabase copiedFile((copy / "2006.CHD").string());
    EXPECT_EQ(GetSqlText(&copiedFile, "Select TT||CER From GdDir Where GNO='000001'"), "03转05");
    CDaoDatabase original(file);
    EXPECT_EQ(GetSqlText(&original, "Select TT||CER From GdDir Where GNO='000001'"), "03转01");
    std::filesystem::remove_all(copy);
}

// Another account set (a year file of its own, its record built on its own inventory file) takes this
// set's file over through 设置→凭证生成器的数据源文件: the marks of this set's vouchers, which its record
// does not know, stay through its attachments; its check lists them as kept, and they go only when the
// user frees them there.
TEST_F(Sequences, ASetTakingOverAnotherSetsFileKeepsThatSetsMarksUntilTheUserFreesThem) {
    const std::filesystem::path other =
        std::filesystem::path(set.folder()).parent_path() /
        ("接手的账套" + std::filesystem::path(set.folder()).filename().string());
    std::filesystem::remove_all(other);
    std::filesystem::create_directory(other);
    std::filesystem::copy_file(set.yearFile(), other / "2006.yqd");
    CreateInventoryFile((other / "2006.CHD").string());
    CDaoDatabase taker((other / "2006.yqd").string());
    ASSERT_NE(GeneratorAttachSource(&taker, 0, {}).attachment, nullptr);

    Generated("转01", 0, "000001");
    Generated("转02", 1, "03");
    Inventory("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(0,0,'会计账套','" + set.folder() + "/*.yqd')");
    Attach();
    const std::string booked = InventoryFile();
    ASSERT_EQ(booked,
              "000001:03转01/ 000002:/ 000003:/ 000011:03转02/ P3:00000103转01 P3:000002 P3:000003 "
              "P3:00001103转02 S3:03_转02");

    prompt.clear();
    CPzMakerSourceDlg dialog(&taker);
    test::answerModal<CPzMakerSourceDlg>([this](CPzMakerSourceDlg& d) {
        d.Edit(0)->setText(QString::fromStdString(file));
        d.accept();
    });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    ASSERT_EQ(prompt.texts().size(), 1u);
    EXPECT_NE(prompt.lastText().find("本账套没有记录的凭证标记予以保留"), std::string::npos);
    // A run or a save attaches the file; the first set's marks stay.
    ASSERT_NE(GeneratorAttachSource(&taker, 0, {}).attachment, nullptr) << prompt.lastText();
    EXPECT_EQ(InventoryFile(), booked);
    EXPECT_EQ(GetSqlText(&taker,
                         "Select Group_Concat(LY||Yw||GNo||PTT||St,' ') From (Select * From "
                         "PzMakerBooked Order By LY,Yw,GNo)"),
              "10000001K 2103K");

    std::optional<SourceMarkAudit> audit = AuditSourceMarks(taker);
    ASSERT_TRUE(audit.has_value());
    Strings listed;
    for (const auto& row : audit->stale)
        listed.push_back(row.number + ":" + row.voucher + (row.kept ? " kept" : ""));
    EXPECT_EQ(listed, (Strings{"000001:03_转01 kept", "000011:03_转02 kept", "03:03_转02 kept"}));
    ASSERT_TRUE(PutRightSourceMarks(taker, audit->stale));
    EXPECT_EQ(InventoryFile(),
              "000001:/ 000002:/ 000003:/ 000011:/ P3:000001 P3:000002 P3:000003 P3:000011 S3:");
    std::filesystem::remove_all(other);
}

// A fault met in the inventory file after the year file's part of a renumbering leaves both as they
// were; the same renumbering goes through once the fault is gone.
TEST_F(Sequences, AFaultBetweenTheTwoFilesWritesLeavesBothAsTheyWere) {
    Generated("转01", 0, "000001");
    const std::string before = InventoryFile() + "|" + Record();
    {
        CDaoDatabase own(file);
        own.execute("Create Trigger refuse Before Update On P3 Begin Select Raise(Abort,'磁盘已满'); End",
                    platform::dbFailOnError);
    }
    Open("03_转01");
    doc->m_Head.CER = "转02";
    doc->ShowHead();
    EXPECT_FALSE(doc->SaveData(false));
    EXPECT_EQ(Count("Select Count(*) From CerDir Where CER='转01' And LY='1'"), 1);
    EXPECT_EQ(InventoryFile() + "|" + Record(), before);
    {
        CDaoDatabase own(file);
        own.execute("Drop Trigger refuse", platform::dbFailOnError);
    }
    view.reset();
    doc.reset();
    Renumber("03_转01", "转02");
    EXPECT_EQ(Record(), "03转02:10000001");
    EXPECT_EQ(InventoryFile(),
              "000001:03转02/ 000002:/ 000003:/ 000011:/ P3:00000103转02 P3:000002 P3:000003 "
              "P3:000011 S3:");
}

// The inventory file full (its journal can take no more entries) right after a generated voucher's save
// attached it: the claim writes its marks into the documents' rows as they stand and no journal hears
// the program's own marks, so the save goes through and the next mirror has nothing to find.
TEST_F(Sequences, AGeneratedVouchersSaveNeedsNoRoomInTheInventoryFile) {
    Generated("转01", 0, "000001");
    VoucherGeneratorHooks hooks = GeneratorVoucherHooks();
    hooks.attachSource = [](CDaoDatabase* ledger, int kind, const std::string& mark) {
        VoucherSourceAccess access = GeneratorAttachSource(ledger, kind, mark);
        ledger->execute("PRAGMA chd.synchronous=0", platform::dbFailOnError);
        ledger->execute(
            "PRAGMA chd.max_page_count=" + std::to_string(GetSqlLong(ledger, "PRAGMA chd.page_count")),
            platform::dbFailOnError);
        // Long entries first, then short ones until not even those fit.
        for (const std::size_t length : {200u, 0u})
            try {
                for (;;)
                    ledger->execute(
                        "Insert Into chd.PzMakerMarkJournal(Yw,GNo,WasCer) Values('9','999999',?)",
                        {std::string_view(std::string(length, 'x'))});
            } catch (const platform::SqlError& error) {
                EXPECT_EQ(error.code() & 0xFF, SQLITE_FULL);
            }
        return access;
    };
    SetVoucherGeneratorHooks(hooks);
    prompt.clear();
    OpenMarchVoucher("转02");
    Row(0, {{pz_column::kSummary, "摘要"}, {pz_column::kAccount, "1001"}, {pz_column::kDebit, "50"}});
    Row(1, {{pz_column::kSummary, "摘要"}, {pz_column::kAccount, "2001"}, {pz_column::kCredit, "50"}});
    doc->m_nGenerator = 0;
    doc->m_strGeneratorSource = "000002";
    EXPECT_TRUE(doc->SaveData(false)) << prompt.lastText();
    view.reset();
    doc.reset();
    SetVoucherGeneratorHooks(GeneratorVoucherHooks());
    {
        CDaoDatabase inventory(file);
        EXPECT_EQ(GetSqlLong(&inventory, "Select Count(*) From PzMakerMarkJournal Where Yw<>'9'"), 0);
        inventory.execute("Delete From PzMakerMarkJournal Where Yw='9'", platform::dbFailOnError);
    }
    EXPECT_EQ(Record(), "03转01:10000001 03转02:10000002");
    EXPECT_EQ(DocumentMarks(file), "000001:03转01/03转01 000002:03转02/03转02 000003:/ 000011:/");
}

// The inventory file (through its journal) can grow no more, as on a full disk: rows are added until not even
// a short one fits. Room takes them back.
struct FullTable {
    const char* schema;
    const char* insert;  // a row of `length` bytes
    const char* junk;
};
constexpr FullTable kFullInventoryFile{
    "chd", "Insert Into chd.PzMakerMarkJournal(Yw,GNo,WasCer) Values('9','999999',?)",
    "Delete From chd.PzMakerMarkJournal Where Yw='9'"};

void Full(CDaoDatabase& connection, const FullTable& table) {
    const std::string schema = table.schema;
    connection.execute("PRAGMA " + schema + ".max_page_count=" +
                           std::to_string(GetSqlLong(&connection, "PRAGMA " + schema + ".page_count")),
                       platform::dbFailOnError);
    for (const std::size_t length : {200u, 0u})
        try {
            for (;;)
                connection.execute(table.insert, {std::string_view(std::string(length, 'x'))});
        } catch (const platform::SqlError& error) {
            EXPECT_EQ(error.code() & 0xFF, SQLITE_FULL) << error.what();
        }
}
void Room(CDaoDatabase& connection, const FullTable& table) {
    connection.execute("PRAGMA " + std::string(table.schema) + ".max_page_count=1073741823",
                       platform::dbFailOnError);
    connection.execute(table.junk, platform::dbFailOnError);
}

// A full inventory file met by 改正标记: the refusal names the file that could not grow, and nothing
// changed; with room again the marks are put right.
TEST_F(Sequences, AFullFileIsNamedByPuttingRight) {
    Generated("转01", 0, "000001");
    // The disk full, said as the save or the putting right says it, then the file.
    const auto fullNaming = [&](const std::string& path) {
        const std::string text = prompt.lastText();
        return text.find("磁盘已满") != std::string::npos && text.ends_with("\n文件：" + path);
    };
    Cleared("000001");
    const std::string cleared = InventoryFile() + "|" + Record();
    {
        // Attached beforehand (its marks left as they are), the inventory file is the one 改正标记
        // writes through.
        CPzMaker maker;
        maker.Init(&db);
        const CPzMakerAttachment attached = maker.TryAttachSource(0, {}, true, false);
        ASSERT_NE(attached.link, nullptr);
        Full(db, kFullInventoryFile);
        const std::optional<SourceMarkAudit> audit = AuditSourceMarks(db);
        ASSERT_TRUE(audit);
        prompt.clear();
        EXPECT_FALSE(PutRightSourceMarks(db, audit->stale));
        EXPECT_TRUE(fullNaming(file)) << prompt.lastText();
        Room(db, kFullInventoryFile);
    }
    EXPECT_EQ(InventoryFile() + "|" + Record(), cleared);
    const std::optional<SourceMarkAudit> audit = AuditSourceMarks(db);
    ASSERT_TRUE(audit);
    ASSERT_TRUE(PutRightSourceMarks(db, audit->stale)) << prompt.lastText();
    EXPECT_EQ(DocumentMarks(file), "000001:03转01/03转01 000002:/ 000003:/ 000011:/");
}

// A voucher window left open while its class was renamed cannot save the old number, and says why.
TEST_F(Sequences, AWindowSavedAfterItsClassWasRenamedIsRefused) {
    ASSERT_EQ(Voucher("03", "转01"), 1);
    Open("03_转01");
    Rename("转", "记");
    prompt.clear();
    EXPECT_FALSE(doc->SaveData(false));
    EXPECT_EQ(prompt.lastText(), "凭证号“转01”的凭证类别已不存在（可能已被改名），不能存盘！");
    EXPECT_EQ(Count("Select Count(*) From CerDir Where CER='记01'"), 1);
    EXPECT_EQ(Count("Select Count(*) From CerDir"), 1);
}

// A cost voucher whose sheet the inventory program deleted, deleted from the voucher list: the user
// hears that the sheet's mark could not follow.
TEST_F(Sequences, DeletingACostVoucherWhoseSheetIsGoneSaysSo) {
    Generated("转01", 1, "03");
    Inventory("Delete From SysCsTab Where Cs=6");
    prompt.queueAnswer(Answer::Yes);
    DeleteInList("03_转01");
    EXPECT_EQ(Count("Select Count(*) From CerDir"), 0);
    const auto& texts = prompt.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "在存货数据文件中找不到成本凭证记录！"), texts.end());
}

// The inventory file carried over a year end, twice: the old year 2005 books 000001, the file is
// carried into 2006, whose first March purchase takes the number 03/转01 again; the old year books
// 000003 late and the inventory program carries its documents over again. Neither year frees or books
// what the other booked.
TEST_F(YearEnd, AYearEndWithTheFileCarriedTwiceBooksNoDocumentInBothYears) {
    GeneratedIn(*old, "转01", "000001", 100);

    CopyInventoryFile(oldFile, file);
    Inventory(
        "Insert Into GdDir(GNO,Yw,PTT,PT,FNO,TT,CER,STT,SCER) Values('000004','0','03','20060312','K1','',"
        "'','','')");
    Inventory(
        "Insert Into P3(Rn,GNO,Yw,PTT,PT,CNO,KNO,FNO,F,MY,MYS,Tax,TT,CER) Values(1,'000004','0','03',"
        "'20060312','A','01-001','K1',1,40,0,0,'','')");
    Attach();
    Generated("转01", 0, "000004");
    EXPECT_FALSE(Offered(0, "000001"));

    GeneratedIn(*old, "转05", "000003", 30);
    CarryAgain({"GdDir", "P3"});
    Attach();
    EXPECT_FALSE(Offered(0, "000003"));
    Generated("转02", 0, "000002");

    EXPECT_EQ(DocumentMarks(oldFile), "000001:03转01/03转01 000002:/ 000003:03转05/03转05 000011:/");
    EXPECT_EQ(DocumentMarks(file),
              "000001:03转01/03转01 000002:03转02/03转02 000003:03转05/03转05 000004:03转01/03转01 "
              "000011:/");
    EXPECT_EQ(Listed(), "");
    EXPECT_TRUE(OfferedIn(*old, 0, "000002"));
    // This year's class renamed: the old year's vouchers keep theirs.
    Rename("转", "记");
    EXPECT_EQ(DocumentMarks(file),
              "000001:03转01/03转01 000002:03记02/03记02 000003:03转05/03转05 000004:03记01/03记01 "
              "000011:/");
}

// The same year end with March's sales costed in both years: the new year costs its March while the
// old year's March sale is in the file, the old year costs its own later and its documents, then its
// sheet, come over again. Neither year's cost voucher marks, rewrites or frees the other's.
TEST_F(YearEnd, EachYearsCostVoucherOfAMonthLeavesTheOtherYearsDocumentsAndSheetAlone) {
    CopyInventoryFile(oldFile, file);
    NewYearsMarchSale();
    Attach();
    Generated("转03", 1, "03");
    EXPECT_EQ(InventoryFile(),
              "000001:/ 000002:/ 000003:/ 000011:/ 000012:03转03/ P3:000001 P3:000002 P3:000003 P3:000011 "
              "P3:00001203转03 S3:03_转03");

    GeneratedIn(*old, "转05", "03", 0, 1);
    CarryAgain({"GdDir", "P3"});
    Attach();
    const std::string both =
        "000001:/ 000002:/ 000003:/ 000011:03转05/ 000012:03转03/ P3:000001 P3:000002 P3:000003 "
        "P3:00001103转05 P3:00001203转03 S3:03_转03";
    EXPECT_EQ(InventoryFile(), both);
    EXPECT_EQ(Listed(), "");
    // This year's class renamed and back: the old year's cost voucher keeps its mark.
    Rename("转", "记");
    EXPECT_EQ(InventoryFile(),
              "000001:/ 000002:/ 000003:/ 000011:03转05/ 000012:03记03/ P3:000001 P3:000002 P3:000003 "
              "P3:00001103转05 P3:00001203记03 S3:03_记03");
    Rename("记", "转");
    EXPECT_EQ(InventoryFile(), both);

    Delete("03_转03");
    Attach();
    EXPECT_EQ(InventoryFile(),
              "000001:/ 000002:/ 000003:/ 000011:03转05/ 000012:/ P3:000001 P3:000002 P3:000003 "
              "P3:00001103转05 P3:000012 S3:");
    CarryAgain({"SysCsTab"});
    Attach();
    EXPECT_EQ(InventoryFile(),
              "000001:/ 000002:/ 000003:/ 000011:03转05/ 000012:/ P3:000001 P3:000002 P3:000003 "
              "P3:00001103转05 P3:000012 S3:03_转05");
    EXPECT_EQ(Listed(), "");
    // Renamed while a voucher of this year has the class: the old year's sheet keeps its mark.
    Generated("转04", 0, "000002");
    Rename("转", "记");
    EXPECT_EQ(InventoryFile(),
              "000001:/ 000002:03记04/ 000003:/ 000011:03转05/ 000012:/ P3:000001 P3:00000203记04 P3:000003 "
              "P3:00001103转05 P3:000012 S3:03_转05");
    EXPECT_EQ(InventoryOf(oldFile),
              "000001:/ 000002:/ 000003:/ 000011:03转05/ P3:000001 P3:000002 P3:000003 P3:00001103转05 "
              "S3:03_转05");
}

// A document of the old year booked by the new year, then by the old year in its own file, whose
// documents the inventory program carries over again: the old year's mark stays and the document is
// listed with the new year's voucher; the new year goes on making its vouchers.
TEST_F(YearEnd, AnEarlierYearsDocumentBookedInBothYearsKeepsThatYearsMarkAndIsListed) {
    BookInBothYears();
    const std::string both = "000001:/ 000002:/ 000003:03转05/03转05 000011:/";
    EXPECT_EQ(DocumentMarks(file), both);
    EXPECT_EQ(Listed(), "000003:03_转05/03_转01");
    EXPECT_FALSE(Offered(0, "000003"));
    Generated("转02", 0, "000002");
    Attach();
    EXPECT_EQ(DocumentMarks(file), "000001:/ 000002:03转02/03转02 000003:03转05/03转05 000011:/");
    EXPECT_EQ(Listed(), "000003:03_转05/03_转01");
    // Renumbered, the new year's voucher still leaves the old year's mark where it is.
    Renumber("03_转01", "转03");
    EXPECT_EQ(DocumentMarks(file), "000001:/ 000002:03转02/03转02 000003:03转05/03转05 000011:/");
    EXPECT_EQ(Listed(), "000003:03_转05/03_转03");
    EXPECT_EQ(DocumentMarks(oldFile), "000001:/ 000002:/ 000003:03转05/03转05 000011:/");
}

// The same document booked in both years, then each way the new year meets it again: its own
// voucher deleted (with the file there, or away and its token lost), the marks put right, the
// inventory file or the year file put back from a copy. The old year's mark is never freed nor
// written over; while the new year's voucher lives the document stays listed.
struct BothYearsStep {
    const char* name;
    void (*steps)(YearEnd&);
    const char* marks;  // of the new year's inventory file afterwards, the old year's voucher 03/转05
    const char* listed;
};

constexpr const char* kBothBooked = "000001:/ 000002:/ 000003:03转05/03转05 000011:/";

const BothYearsStep kBothYearsSteps[] = {
    {"its voucher deleted", [](YearEnd& y) { y.Delete("03_转01"); }, kBothBooked, ""},
    {"deleted with the file away, which comes back without its token",
     [](YearEnd& y) {
         y.MoveAway();
         y.Delete("03_转01");
         y.BringBack();
         y.Inventory("Delete From PzMakerMirrored");
         y.Attach();
     },
     kBothBooked, ""},
    {"the marks put right",
     [](YearEnd& y) {
         const std::optional<SourceMarkAudit> audit = AuditSourceMarks(y.db);
         ASSERT_TRUE(audit);
         ASSERT_TRUE(PutRightSourceMarks(y.db, audit->stale)) << y.prompt.lastText();
     },
     kBothBooked, "000003:03_转05/03_转01"},
    {"the inventory file put back from its copy",
     [](YearEnd& y) {
         const std::string copy = y.set.folder() + "/2006.CHD.bak";
         y.CopyInventoryFile(y.file, copy);
         y.Generated("转02", 0, "000002");
         y.CopyInventoryFile(copy, y.file);
         y.Attach();
     },
     "000001:/ 000002:03转02/03转02 000003:03转05/03转05 000011:/", "000003:03_转05/03_转01"},
    {"the year file put back from its copy",
     [](YearEnd& y) {
         const std::string copy = y.set.folder() + "/2006.old";
         y.BackUpYearFile(copy);
         y.Renumber("03_转01", "转03");
         y.RestoreYearFile(copy);
         y.Attach();
     },
     kBothBooked, "000003:03_转05/03_转01"},
    {"its voucher renumbered", [](YearEnd& y) { y.Renumber("03_转01", "转03"); }, kBothBooked,
     "000003:03_转05/03_转03"},
};

// Each way is met with the old year's voucher numbered otherwise (03/转05) and numbered as the new
// year's (03/转01): the mark's number alone does not make it the new year's.
struct BothYears : YearEnd, testing::WithParamInterface<std::tuple<BothYearsStep, const char*>> {
    static std::string WithOldNumber(std::string text, const std::string& number) {
        for (std::size_t at = text.find("转05"); at != std::string::npos;
             at = text.find("转05", at + number.size()))
            text.replace(at, std::string_view("转05").size(), number);
        return text;
    }
};

TEST_P(BothYears, TheOldYearsMarkIsNeverTheNewYearsToFreeOrWriteOver) {
    const auto& [step, oldNumber] = GetParam();
    BookInBothYears(oldNumber);
    ASSERT_EQ(Listed(), WithOldNumber("000003:03_转05/03_转01", oldNumber));
    step.steps(*this);
    EXPECT_EQ(DocumentMarks(file), WithOldNumber(step.marks, oldNumber));
    EXPECT_EQ(Listed(), WithOldNumber(step.listed, oldNumber));
    EXPECT_FALSE(Offered(0, "000003"));
    EXPECT_EQ(DocumentMarks(oldFile),
              WithOldNumber("000001:/ 000002:/ 000003:03转05/03转05 000011:/", oldNumber));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, BothYears, testing::Combine(testing::ValuesIn(kBothYearsSteps), testing::Values("转05", "转01")),
    [](const testing::TestParamInfo<BothYears::ParamType>& info) {
        return "Step" + std::to_string(info.index / 2) + (info.index % 2 ? "SameNumber" : "OtherNumber");
    });

// Either file put back from a copy made while the new year's mark on an earlier year's document was
// another: the year file from before its voucher booked the document (the mark then names no voucher of
// either year), or the inventory file from before the voucher was renumbered (the mark names its old
// number). The next attachment, and 改正标记, treat the mark as they treat one on this year's own
// documents: freed, so that the document can be booked again, or written with the voucher's number. The
// same steps after the old year booked the document too, its documents carried over again, leave its
// mark where it is.
struct PutBackStep {
    const char* name;
    void (*steps)(YearEnd&);  // from the new year's 03/转01 booking 000003
    const char* marks;        // of the new year's inventory file afterwards, and with the old year's mark
    const char* listed;
    bool offered;
};

const PutBackStep kPutBackSteps[] = {
    {"the year file from before the booking", [](YearEnd&) {}, "000001:/ 000002:/ 000003:/ 000011:/", "",
     true},
    {"the inventory file from before the renumbering",
     [](YearEnd& y) {
         const std::string copy = y.set.folder() + "/2006.CHD.bak";
         y.CopyInventoryFile(y.file, copy);
         y.Renumber("03_转01", "转03");
         y.CopyInventoryFile(copy, y.file);
     },
     "000001:/ 000002:/ 000003:03转03/03转03 000011:/", "", false},
};

struct PutBack : YearEnd, testing::WithParamInterface<PutBackStep> {
    // The new year books 000003 as 03/转01 (its year file copied first), then the step; the old year
    // may have booked it as 03/转05 and its documents come over again before the file is put back.
    void Run(bool oldYearBooked) {
        const std::string before = set.folder() + "/2006.old";
        const bool yearFile = std::string_view(GetParam().name).starts_with("the year file");
        CopyInventoryFile(oldFile, file);
        Attach();
        BackUpYearFile(before);
        Generated("转01", 0, "000003");
        if (oldYearBooked) {
            GeneratedIn(*old, "转05", "000003", 30);
            CarryAgain({"GdDir", "P3"});
        }
        GetParam().steps(*this);
        if (yearFile) RestoreYearFile(before);
        Attach();
    }
};

TEST_P(PutBack, TheNewYearsOwnMarkIsPutRightAndTheOldYearsStays) {
    Run(false);
    EXPECT_EQ(DocumentMarks(file), GetParam().marks);
    EXPECT_EQ(Listed(), GetParam().listed);
    EXPECT_EQ(Offered(0, "000003"), GetParam().offered);
    const std::optional<SourceMarkAudit> audit = AuditSourceMarks(db);
    ASSERT_TRUE(audit);
    ASSERT_TRUE(PutRightSourceMarks(db, audit->stale)) << prompt.lastText();
    EXPECT_EQ(DocumentMarks(file), GetParam().marks);
}

TEST_P(PutBack, TheOldYearsMarkWrittenOverTheNewYearsStays) {
    Run(true);
    EXPECT_EQ(DocumentMarks(file), kBothBooked);
    EXPECT_FALSE(Offered(0, "000003"));
    EXPECT_EQ(DocumentMarks(oldFile), kBothBooked);
}

INSTANTIATE_TEST_SUITE_P(Ways, PutBack, testing::ValuesIn(kPutBackSteps),
                         [](const testing::TestParamInfo<PutBackStep>& info) {
                             return "Step" + std::to_string(info.index);
                         });

// 数据恢复 of the new year's file from a backup made before it booked the old year's document 000003: the
// restored file is the same year file (its identity, which a backup made before the file had one takes
// from the file it replaces), so the mark the replaced file wrote is freed and the document offered.
TEST_F(YearEnd, ARestoredYearFileFreesTheMarkOfTheVoucherItNoLongerHolds) {
    CopyInventoryFile(oldFile, file);
    Attach();
    const std::string identity = YearFileIdentity(db);
    ASSERT_FALSE(identity.empty());
    for (const bool dumpedWithIdentity : {true, false}) {
        SCOPED_TRACE(dumpedWithIdentity ? "a backup holding the identity"
                                        : "a backup made before it had one");
        const std::string dump = set.folder() + "/备份2006_yqd.bak";
        if (!dumpedWithIdentity) Sql("Delete From SysCsTab Where Cs=9134 And CsN=0");
        ASSERT_TRUE(CKwMDBBak(app.GetYearDatabase()).WriteFile(dump));
        test::InUnitOfWork(db, [&] { KeepYearFileIdentity(db, identity); });
        Generated("转01", 0, "000003");
        ASSERT_EQ(DocumentMarks(file), "000001:/ 000002:/ 000003:03转01/03转01 000011:/");
        prompt.clear();
        ASSERT_TRUE(::RestoreYearFile(app, dump)) << prompt.lastText();
        EXPECT_EQ(prompt.texts(), std::vector<std::string>{"数据恢复成功！\n  请退出重新注册。"});
        EXPECT_EQ(YearFileIdentity(db), identity);
        Attach();
        EXPECT_EQ(DocumentMarks(file), "000001:/ 000002:/ 000003:/ 000011:/");
        EXPECT_EQ(Listed(), "");
        EXPECT_TRUE(Offered(0, "000003"));
    }
}

// The account folder moved (the token names where the year file lay), then the year file restored
// before the generator's first use at the new place, the file confirmed in 设置 or not (its
// registration naming the old folder): a place no longer there, or one holding another year file, is
// not another copy of this one nor another account set, and the mark of the voucher the restore took
// away is freed; a copy of this year file there still is: refused at attachment, or, confirmed in 设置,
// told and taken over, the copy's mark on the document kept.
enum class MovedOutcome { Freed, Refused, TakenOver };

struct MovedFolderCase {
    const char* name;
    void (*place)(YearEnd&, const std::string& at);  // what lies where the year file lay
    bool confirmed;                                  // the user confirms the file in 设置 first
    MovedOutcome outcome;
};

void NothingThere(YearEnd&, const std::string&) {}

void AnotherYearFileThere(YearEnd& y, const std::string& at) {
    std::filesystem::create_directories(std::filesystem::path(at).parent_path());
    y.BackUpYearFile(at);
    CDaoDatabase(at).execute("Update SysCsTab Set CsVal='另一个' Where Cs=9134 And CsN=0",
                             platform::dbFailOnError);
}

void ACopyThere(YearEnd& y, const std::string& at) {
    std::filesystem::create_directories(std::filesystem::path(at).parent_path());
    y.BackUpYearFile(at);
}

const MovedFolderCase kMovedFolderCases[] = {
    {"nothing", NothingThere, false, MovedOutcome::Freed},
    {"another year file", AnotherYearFileThere, false, MovedOutcome::Freed},
    {"a copy of this year file", ACopyThere, false, MovedOutcome::Refused},
    {"nothing, confirmed", NothingThere, true, MovedOutcome::Freed},
    {"another year file, confirmed", AnotherYearFileThere, true, MovedOutcome::Freed},
    {"a copy of this year file, confirmed", ACopyThere, true, MovedOutcome::TakenOver},
};

struct MovedFolder : YearEnd, testing::WithParamInterface<MovedFolderCase> {
    // Confirms the file in 设置 with its registration naming `registered`; what the user is told.
    Strings Confirm(const std::string& registered) {
        Inventory("Delete From SysCsTab Where Cs=0 And CsN=0");
        Inventory("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(0,0,'会计账套'," +
                  platform::sqlQuote(registered) + ")");
        CPzMakerSourceDlg dialog(&db);
        test::answerModal<CPzMakerSourceDlg>([this](CPzMakerSourceDlg& d) {
            d.Edit(0)->setText(QString::fromStdString(set.folder() + "/*.CHD"));
            d.accept();
        });
        prompt.clear();
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        CDaoDatabase registration(file);
        EXPECT_EQ(GetSqlText(&registration, "Select Rtrim(CsVal) From SysCsTab Where Cs=0 And CsN=0"),
                  set.folder() + "/*.yqd");
        return prompt.texts();
    }
};

TEST_P(MovedFolder, TheRestoredYearFileTakesItsInventoryFileUnlessACopyOfItWroteIt) {
    const MovedFolderCase& c = GetParam();
    CopyInventoryFile(oldFile, file);
    Attach();
    const std::string dump = set.folder() + "/备份2006_yqd.bak";
    ASSERT_TRUE(CKwMDBBak(app.GetYearDatabase()).WriteFile(dump));
    Generated("转01", 0, "000003");
    // Beside the set's own temporary folder and named after it: the cases run in parallel processes.
    const std::filesystem::path folder(set.folder());
    const std::filesystem::path before = folder.parent_path() / ("搬走的账套" + folder.filename().string());
    std::filesystem::remove_all(before);
    const std::string lay = (before / "2006.yqd").string();
    Inventory("Update PzMakerMirrored Set Path=" + platform::sqlQuote(lay));
    c.place(*this, lay);
    ASSERT_TRUE(::RestoreYearFile(app, dump)) << prompt.lastText();
    if (c.confirmed) {
        const std::string registered = before.string() + "/*.yqd";
        const Strings told = Confirm(registered);
        if (c.outcome == MovedOutcome::TakenOver) {
            ASSERT_EQ(told.size(), 1U);
            EXPECT_NE(told[0].find("原属本年度数据文件的另一个副本“" + lay + "”"), std::string::npos)
                << told[0];
        } else {
            EXPECT_EQ(told, Strings{}) << "not taken over from itself";
        }
    }
    prompt.clear();
    const VoucherSourceAccess access = GeneratorAttachSource(&db, 0, {});
    switch (c.outcome) {
        case MovedOutcome::Refused: {
            EXPECT_EQ(access.attachment, nullptr);
            const std::string told = access.reason + prompt.lastText();
            EXPECT_NE(told.find("另一个副本“" + lay + "”"), std::string::npos) << told;
            EXPECT_EQ(DocumentMarks(file), "000001:/ 000002:/ 000003:03转01/03转01 000011:/");
            break;
        }
        case MovedOutcome::Freed:
            EXPECT_NE(access.attachment, nullptr) << access.reason;
            EXPECT_EQ(DocumentMarks(file), "000001:/ 000002:/ 000003:/ 000011:/");
            EXPECT_EQ(Listed(), "");
            EXPECT_TRUE(Offered(0, "000003"));
            break;
        case MovedOutcome::TakenOver:
            EXPECT_NE(access.attachment, nullptr) << access.reason;
            EXPECT_EQ(DocumentMarks(file), "000001:/ 000002:/ 000003:03转01/03转01 000011:/");
            EXPECT_FALSE(Offered(0, "000003"));
            break;
    }
    std::filesystem::remove_all(before);
}

INSTANTIATE_TEST_SUITE_P(Places, MovedFolder, testing::ValuesIn(kMovedFolderCases),
                         [](const testing::TestParamInfo<MovedFolderCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

// The file carried whole into the new year after the old year costed its March: the new year costs its
// own March; the sheet's slot and the old year's documents keep the old year's mark, and each year's
// cost voucher of the month is kept from being made again only by that year's own.
TEST_F(YearEnd, TheNewYearCostsAMonthTheOldYearCostedAndTheSheetKeepsTheOldYearsSlot) {
    GeneratedIn(*old, "转05", "03", 0, 1);
    CopyInventoryFile(oldFile, file);
    NewYearsMarchSale();
    Attach();
    EXPECT_TRUE(Offered(1, "03"));
    // Made in the voucher window from its cost-sheet list, with the new year's document alone.
    Sql("Update SysCsTab Set CsVal='1' Where Cs=9131");
    {
        CPzMaker maker;
        maker.Init(&db);
        PzRelation relation{"5101", "01"};
        relation.resize(6);
        ASSERT_TRUE(CPzMakerKno(maker).Insert(0, 2, relation));
    }
    OpenMarchVoucher("转03");
    test::answerModalWhenIdle<CPzMakerCostDlg>([](CPzMakerCostDlg& d) {
        d.List().SetItemSelected(0, true);
        d.accept();
        if (d.isVisible()) d.reject();
    });
    view->OnCommand(res::kCmdVoucherGenerator);
    EXPECT_EQ(Lines(), (Strings{"销售成本 5101 25/", "销售成本 1243-1 /25"}));
    ASSERT_TRUE(doc->SaveData(false)) << prompt.lastText();
    view.reset();
    doc.reset();
    const std::string both =
        "000001:/ 000002:/ 000003:/ 000011:03转05/ 000012:03转03/ P3:000001 P3:000002 P3:000003 "
        "P3:00001103转05 P3:00001203转03 S3:03_转05";
    EXPECT_EQ(InventoryFile(), both);
    EXPECT_FALSE(Offered(1, "03"));
    // The list refuses the month now, naming this year's voucher.
    OpenMarchVoucher("转04");
    test::answerModalWhenIdle<CPzMakerCostDlg>([](CPzMakerCostDlg& d) {
        d.List().SetItemSelected(0, true);
        d.accept();
        EXPECT_TRUE(d.isVisible());
        d.reject();
    });
    view->OnCommand(res::kCmdVoucherGenerator);
    EXPECT_EQ(prompt.lastText(), "03月份的此类凭证已生成！,会计凭证：03_转03");
    view.reset();
    doc.reset();
    Attach();
    EXPECT_EQ(InventoryFile(), both);
    EXPECT_EQ(Listed(), "");
    EXPECT_FALSE(OfferedIn(*old, 1, "03"));

    Delete("03_转03");
    Attach();
    EXPECT_EQ(InventoryFile(),
              "000001:/ 000002:/ 000003:/ 000011:03转05/ 000012:/ P3:000001 P3:000002 P3:000003 "
              "P3:00001103转05 P3:000012 S3:03_转05");
    EXPECT_TRUE(Offered(1, "03"));
    EXPECT_EQ(Listed(), "");
}

// A generated voucher moved into another month in the SQL console: putting the marks right carries its
// record along as it does a renumbered one, and frees nothing.
TEST_F(Sequences, PuttingRightCarriesTheRecordOfAVoucherMovedIntoAnotherMonthInTheConsole) {
    Generated("转01", 0, "000001");
    for (const char* table : {"P0", "CerDir"})
        Sql("Update " + std::string(table) + " Set TT='04',CER='转07' Where TT='03' And CER='转01'");
    const std::optional<SourceMarkAudit> audit = AuditSourceMarks(db);
    ASSERT_TRUE(audit.has_value());
    ASSERT_TRUE(PutRightSourceMarks(db, audit->stale));
    EXPECT_EQ(Record(), "04转07:10000001");
    EXPECT_EQ(DocumentMarks(file), "000001:04转07/04转07 000002:/ 000003:/ 000011:/");
    EXPECT_FALSE(Offered(0, "000001"));
    EXPECT_EQ(Listed(), "");
}

// A generated voucher renumbered in the SQL console: putting the marks right carries its record to the
// voucher that shows its documents' amounts, and frees nothing while such a voucher may be it.
TEST_F(Sequences, PuttingRightCarriesTheRecordOfAVoucherRenumberedInTheConsole) {
    Generated("转01", 0, "000001");
    Generated("转02", 0, "000002");
    const auto console = [&](const std::string& sql) {
        for (const char* table : {"P0", "CerDir"})
            Sql("Update " + std::string(table) + " Set " + sql);
    };
    console("CER='收09' Where CER='转01'");
    // The other one renumbered with its lines changed: no voucher shows what its document came to.
    console("CER='收08' Where CER='转02'");
    Sql("Update P0 Set MY=77 Where CER='收08'");
    EXPECT_EQ(Listed(), "000001:03_转01/K 000002:03_转02/K unnamed:03_收08 unnamed:03_收09");
    const std::optional<SourceMarkAudit> audit = AuditSourceMarks(db);
    ASSERT_TRUE(audit.has_value());
    ASSERT_TRUE(PutRightSourceMarks(db, audit->stale));
    EXPECT_EQ(Record(), "03收09:10000001 03转02:10000002");
    EXPECT_EQ(DocumentMarks(file), "000001:03收09/03收09 000002:03转02/03转02 000003:/ 000011:/");
    EXPECT_FALSE(Offered(0, "000001"));
    EXPECT_FALSE(Offered(0, "000002"));
    EXPECT_EQ(Listed(), "000002:03_转02/K unnamed:03_收08");
}

// A copy of the year file (cp) used with the same inventory file: once the original booked more, the
// copy is refused as another account set is, frees nothing the original booked, and takes the file only
// through 设置→凭证生成器的数据源文件, keeping the original's marks.
TEST_F(Sequences, ACopyOfTheYearFileIsRefusedAsAnotherSetAndFreesNothingTheOriginalBooked) {
    Generated("转01", 0, "000001");
    const std::filesystem::path copy =
        std::filesystem::path(set.folder()).parent_path() /
        ("年度文件副本" + std::filesystem::path(set.folder()).filename().string());
    std::filesystem::remove_all(copy);
    std::filesystem::create_directory(copy);
    std::filesystem::copy_file(set.yearFile(), copy / "2006.yqd");
    CDaoDatabase copied((copy / "2006.yqd").string());
    copied.execute("Delete From SysCsTab Where Cs=9130 And CsN=0", platform::dbFailOnError);
    copied.execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9130,0,'存货',?)",
                   {set.folder() + "/*.CHD"});
    Generated("转02", 0, "000002");
    const std::string booked = DocumentMarks(file);
    ASSERT_EQ(booked, "000001:03转01/03转01 000002:03转02/03转02 000003:/ 000011:/");

    prompt.clear();
    const VoucherSourceAccess refused = GeneratorAttachSource(&copied, -1, "1");
    EXPECT_EQ(refused.attachment, nullptr);
    EXPECT_NE(refused.reason.find("另一个副本“"), std::string::npos) << refused.reason;
    {
        // The chooser's check tells the same reason.
        CPzMaker maker;
        maker.Init(&copied);
        std::string mark;
        prompt.clear();
        EXPECT_FALSE(maker.CheckSourceFree(0, "000003", mark));
        EXPECT_NE(prompt.lastText().find("另一个副本“"), std::string::npos) << prompt.lastText();
    }
    EXPECT_EQ(DocumentMarks(file), booked);

    CPzMakerSourceDlg dialog(&copied);
    test::answerModal<CPzMakerSourceDlg>([this](CPzMakerSourceDlg& d) {
        d.Edit(0)->setText(QString::fromStdString(set.folder() + "/*.CHD"));
        d.accept();
    });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_NE(prompt.lastText().find("原属本年度数据文件的另一个副本"), std::string::npos)
        << prompt.lastText();
    EXPECT_FALSE(OfferedIn(copied, 0, "000002"));
    GeneratedIn(copied, "转03", "000003", 30);
    EXPECT_EQ(DocumentMarks(file), "000001:03转01/03转01 000002:03转02/03转02 000003:03转03/03转03 000011:/");
    // The original is now the other one.
    prompt.clear();
    EXPECT_EQ(GeneratorAttachSource(&db, -1, "1").attachment, nullptr);
    EXPECT_EQ(DocumentMarks(file), "000001:03转01/03转01 000002:03转02/03转02 000003:03转03/03转03 000011:/");
    std::filesystem::remove_all(copy);
}

struct SequenceTable : Sequences, ::testing::WithParamInterface<Sequence> {};

TEST_P(SequenceTable, EachDocumentAndSheetIsBookedByAtMostOneLivingVoucherWhoseNumberItsMarkNames) {
    {
        const Sequence& sequence = GetParam();
        SCOPED_TRACE(sequence.name);
        sequence.steps(*this);
        if (sequence.byCheck) {
            const std::optional<SourceMarkAudit> audit = AuditSourceMarks(db);
            ASSERT_TRUE(audit.has_value());
            // Every listed mark is shown with the voucher that booked it, none is to be freed.
            for (const StaleSourceMark& row : audit->stale)
                EXPECT_FALSE(row.booker.empty()) << row.document << row.number;
            EXPECT_TRUE(audit->unnamed.empty());
            ASSERT_TRUE(PutRightSourceMarks(db, audit->stale));
        } else {
            Attach();
        }
        EXPECT_EQ(InventoryFile(), sequence.inventory);
        EXPECT_EQ(Record(), sequence.record);
        std::string offered;
        for (const auto& [kind, documents] : {std::pair{0, "000001"}, {0, "000002"}, {1, "03"}})
            if (Offered(kind, documents)) offered += (offered.empty() ? "" : " ") + std::string(documents);
        EXPECT_EQ(offered, sequence.offered);
        EXPECT_EQ(Listed(), sequence.listed);
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, SequenceTable, ::testing::ValuesIn(kSequences),
                         [](const ::testing::TestParamInfo<Sequence>& info) {
                             return "Sequence" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace generatortest
