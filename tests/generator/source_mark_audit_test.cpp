// Marks that differ from what the year file records its generated vouchers booked, where the user let
// a voucher be renumbered or deleted while its file was away: listed by the data-relationship check
// with the voucher that booked each, and put right there.
#include "generator/source_mark_audit.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>

#include "common/second_process_lock.h"
#include "generator/attached_file_error.h"
#include "generator/pz_maker_source_link.h"
#include "generator_fixture.h"
#include "platform/sql_error.h"
#include "platform/sql_read_error.h"
#include "voucher_generation_fixture.h"
#include "vouchers/pz_list.h"

namespace generatortest {
namespace {

using platform::Answer;

Strings StaleRows(const SourceMarkAudit& audit) {
    Strings rows;
    for (const StaleSourceMark& row : audit.stale)
        rows.push_back(row.document + " " + row.number + " " + row.voucher + " " +
                       (row.kept             ? "保留"
                        : row.booker.empty() ? "无"
                                             : row.booker) +
                       " " + row.place);
    return rows;
}

Strings UnnamedRows(const SourceMarkAudit& audit) {
    Strings rows;
    for (const UnnamedGeneratedVoucher& row : audit.unnamed)
        rows.push_back(row.voucher + " " + row.mark + " " + row.generator);
    return rows;
}

// Vouchers generated, renumbered and deleted through the voucher window and list.
struct LeftMarks : VoucherGeneration {
    std::string file, away;
    std::vector<std::string> settings = std::vector<std::string>(14);

    void SetUp() override {
        VoucherGeneration::SetUp();
        file = set.folder() + "/2006.CHD";
        away = set.folder() + "/存货备份.CHD";
    }
    // Generated voucher 03_0001 of purchases 000001 and 000002, saved.
    void GenerateAndSave() {
        Generate("0001");
        ASSERT_TRUE(doc->SaveData(false));
        view.reset();
        doc.reset();
    }
    void MoveAway() {
        source.reset();
        ASSERT_EQ(std::rename(file.c_str(), away.c_str()), 0);
    }
    void BringBack() {
        ASSERT_EQ(std::rename(away.c_str(), file.c_str()), 0);
        source = std::make_unique<CDaoDatabase>(file);
    }
    SourceMarkAudit Audit() {
        std::optional<SourceMarkAudit> audit = AuditSourceMarks(db);
        EXPECT_TRUE(audit.has_value());
        return audit.value_or(SourceMarkAudit{});
    }
};

TEST_F(LeftMarks, ConsistentFilesListNothing) {
    GenerateAndSave();
    const SourceMarkAudit audit = Audit();
    EXPECT_TRUE(audit.stale.empty());
    EXPECT_TRUE(audit.unnamed.empty());
    EXPECT_TRUE(prompt.texts().empty());
}

TEST_F(LeftMarks, ADocumentWhoseVoucherWasDeletedWhileTheFileWasAwayIsListedAndCleared) {
    GenerateAndSave();
    MoveAway();
    {
        CZwPzList list(&db, settings, 0);
        list.Init();
        list.BuildFilter();
        ASSERT_EQ(list.GetItemCount(), 1);
        list.SetItemSelected(0, true);
        for (Answer answer : {Answer::Yes, Answer::Yes})
            prompt.queueAnswer(answer);
        list.DeleteSelected();
    }
    ASSERT_EQ(GetSqlLong(&db, "Select Count(*) From CerDir"), 0);
    BringBack();
    ASSERT_EQ(Marks(), (Strings{"000001:03_0001", "000002:03_0001", "000003:_"}));

    const SourceMarkAudit audit = Audit();
    EXPECT_EQ(StaleRows(audit), (Strings{"购货单 000001 03_0001 无 单据及其明细上的凭证号",
                                         "购货单 000002 03_0001 无 单据及其明细上的凭证号"}));
    EXPECT_TRUE(audit.unnamed.empty());
    // No voucher booked them any more: putting right frees both, heads and lines.
    ASSERT_TRUE(PutRightSourceMarks(db, {audit.stale[0]}));
    EXPECT_EQ(Marks(), (Strings{"000001:_", "000002:_", "000003:_"}));
    EXPECT_EQ(P3Marked("03", "0001"), 0);
    EXPECT_TRUE(Audit().stale.empty());
    // Free again: the purchases can be booked once more.
    CPzMaker maker;
    maker.Init(&db);
    std::string mark;
    EXPECT_TRUE(maker.CheckSourceFree(0, "000001000002", mark));
}

// Renumbered while the file was away, the voucher still books its documents, which name the number
// it had, now taken by a voucher typed by hand.
TEST_F(LeftMarks, AVoucherRenumberedWhileTheFileWasAwayAndItsDocumentsAreBothListed) {
    GenerateAndSave();
    MoveAway();
    Open("03_0001");
    doc->m_Head.CER = "0002";
    doc->ShowHead();
    prompt.queueAnswer(Answer::Yes);
    ASSERT_TRUE(doc->SaveData(false));
    ASSERT_EQ(Ly("03", "0002"), "1");
    ASSERT_EQ(Voucher("03", "0001"), 1);
    BringBack();

    const SourceMarkAudit audit = Audit();
    EXPECT_EQ(StaleRows(audit), (Strings{"购货单 000001 03_0001 03_0002 单据及其明细上的凭证号",
                                         "购货单 000002 03_0001 03_0002 单据及其明细上的凭证号"}));
    EXPECT_TRUE(audit.unnamed.empty());
    // Put right, they name the voucher that booked them; the hand-typed 0001 takes none.
    ASSERT_TRUE(PutRightSourceMarks(db, audit.stale));
    EXPECT_EQ(Marks(), (Strings{"000001:03_0002", "000002:03_0002", "000003:_"}));
    EXPECT_EQ(P3Marked("03", "0002"), 2);
    EXPECT_TRUE(Audit().stale.empty());
}

// Marks of every kind written straight into the files.
struct StoredMarks : GeneratorTest {
    void SetUp() override {
        GeneratorTest::SetUp();
        // Generated vouchers of March: purchase 0001, sales cost 0003, sales revenue 0002, payment
        // 0004, and purchase 0010 that no document names; 0006 typed by hand. The cost voucher
        // 05_转01 of April's sheet, which the earlier layout cut to "05_转0".
        for (const char* voucher :
             {"'03','0001','1'", "'03','0003','2'", "'03','0002','6'", "'03','0004','7'", "'03','0010','1'",
              "'03','0006','0'", "'05','转01','2'"})
            Sql(std::string("Insert Into CerDir(T,TT,CER,LY) Values('20060331',") + voucher + ")");
        Src("Insert Into GdDir(GNO,Yw,PTT,TT,CER,STT,SCER) Values('000001','0','03','03','0001','',''),"
            "('000005','1','03','03','0003','03','0002'),('000006','1','03','','','03','0006')");
        Src("Insert Into P3(GNO,Yw,PTT,TT,CER) Values('000001','0','03','03','0001'),"
            "('000005','1','03','03','0003'),('000006','1','03','','')");
        Src("Insert Into MoneySheetDir(JNO,Yw,TT,CER) "
            "Values('000007','0','03','0004'),('000008','1','03','0009')");
        Src("Insert Into MoneySheet(JNO,Yw,TT,CER) "
            "Values('000007','0','03','0004'),('000008','1','03','0009'),"
            "('000008','1','03','0009')");
        // March: the sales cost voucher (made) and the transfer cost voucher (gone); April cut.
        Src("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(6,3,'03_000303_0005',''),(6,4,'05_转0','')");
    }
    SourceMarkAudit Audit() {
        std::optional<SourceMarkAudit> audit = AuditSourceMarks(db);
        EXPECT_TRUE(audit.has_value());
        return audit.value_or(SourceMarkAudit{});
    }
};

TEST_F(StoredMarks, MarksNamingNoGeneratedVoucherAreListedAndClearedAndNoOthers) {
    const SourceMarkAudit audit = Audit();
    // A mark naming a voucher typed by hand names no generated voucher; a cost sheet's slot is
    // listed under its generator.
    // The record is built from these marks: those naming no generated voucher are kept as they are
    // and listed, the cut slot of April is listed with the voucher it names in full.
    EXPECT_EQ(StaleRows(audit),
              (Strings{"销货单 000006 03_0006 保留 单据上的销售收入凭证号",
                       "应收账款结算单 000008 03_0009 保留 结算单及其明细上的凭证号",
                       "出库成本计算表 03 03_0005 保留 成本计算表上“内部调拨成本”的凭证号",
                       "出库成本计算表 04 05_转0 05_转01 成本计算表上“存货销售成本”的凭证号"}));
    EXPECT_EQ(UnnamedRows(audit), Strings{"03_0010 1 存货购进、存货损溢"});

    ASSERT_TRUE(PutRightSourceMarks(db, audit.stale));
    EXPECT_EQ(SrcText("Select Group_Concat(GNO||':'||TT||'_'||CER||'/'||STT||'_'||SCER,' ') From GdDir"),
              "000001:03_0001/_ 000005:03_0003/03_0002 000006:_/_");
    EXPECT_EQ(SrcText("Select Group_Concat(JNO||':'||TT||'_'||CER,' ') From MoneySheet"),
              "000007:03_0004 000008:_ 000008:_");
    EXPECT_EQ(SrcText("Select Group_Concat(JNO||':'||TT||'_'||CER,' ') From MoneySheetDir"),
              "000007:03_0004 000008:_");
    EXPECT_EQ(SrcText("Select Trim(CsNa) From SysCsTab Where Cs=6 And CsN=3"), "03_0003");
    EXPECT_EQ(SrcText("Select CsNa From SysCsTab Where Cs=6 And CsN=4"), "05_转01");
    EXPECT_EQ(GetSqlLong(&db, "Select Count(*) From CerDir"), 7);
    EXPECT_TRUE(Audit().stale.empty());
}

// A failure in the middle of putting right leaves every mark and the record as they were; kept
// marks not chosen stay kept.
TEST_F(StoredMarks, PuttingRightIsOneUnitOfWorkAndFreesOnlyTheChosenKeptMarks) {
    const SourceMarkAudit audit = Audit();
    ASSERT_EQ(audit.stale.size(), 4u);
    Src("Create Trigger refuse Before Update On MoneySheet Begin Select Raise(Abort,'磁盘已满'); End");
    EXPECT_FALSE(PutRightSourceMarks(db, audit.stale));
    EXPECT_EQ(prompt.lastText(), "本次修改未能保存，已撤销：磁盘已满");
    EXPECT_EQ(StaleRows(Audit()), StaleRows(audit));
    EXPECT_EQ(SrcText("Select STT||'_'||SCER From GdDir Where GNO='000006'"), "03_0006");
    Src("Drop Trigger refuse");

    ASSERT_TRUE(PutRightSourceMarks(db, {audit.stale[0]}));
    EXPECT_EQ(SrcText("Select STT||'_'||SCER From GdDir Where GNO='000006'"), "_");
    EXPECT_EQ(SrcText("Select Group_Concat(JNO||':'||TT||'_'||CER,' ') From MoneySheetDir"),
              "000007:03_0004 000008:03_0009");
    EXPECT_EQ(Audit().stale.size(), 2u);
}

// A full disk or an input/output error met while both files are written names the file that failed:
// the one the failing statement writes (a statement naming neither writes the year file), or both when it
// was the commit; another failure names none.
TEST_F(StoredMarks, AFullDiskNamesTheFileThatCouldNotGrow) {
    const CPzMakerSourceLink link(db, sourcePath);
    const struct {
        int code;
        const char* statement;
        std::string named;
    } cases[] = {
        {SQLITE_FULL, "Update chd.GdDir As d Set TT='' From (Select 1 From main.PzMakerBooked) w",
         sourcePath},
        {SQLITE_FULL, "Insert Into main.PzMakerBooked(TT) Select TT From chd.GdDir", db.name()},
        {SQLITE_FULL, "Commit", db.name() + "、" + sourcePath},
        // The voucher's own rows name no schema: the year file's.
        {SQLITE_FULL, "Insert Into P0(TT,CER) Values('03','转01')", db.name()},
        {SQLITE_IOERR, "Update chd.GdDir Set TT=''", sourcePath},
        {SQLITE_CONSTRAINT, "Update chd.GdDir Set TT=''", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        const std::string told =
            WithFullFile(db, platform::SqlError("full", c.statement, c.code), "磁盘已满");
        EXPECT_EQ(told, c.named.empty() ? std::string("磁盘已满") : "磁盘已满\n文件：" + c.named);
    }
}

TEST_F(StoredMarks, AMissingFileIsNamedAndABusyOneToldInTheProgramsWords) {
    source.reset();
    const std::string away = set.folder() + "/别处.CHD";
    ASSERT_EQ(std::rename(sourcePath.c_str(), away.c_str()), 0);
    EXPECT_FALSE(AuditSourceMarks(db).has_value());
    EXPECT_EQ(prompt.lastText(),
              "存货数据文件“" + sourcePath + "”不存在或不能打开，不能检查单据上的凭证标记！");
    ASSERT_EQ(std::rename(away.c_str(), sourcePath.c_str()), 0);

    const SourceMarkAudit audit = Audit();
    {
        // Another program writing: the list reads, the clear waits and gives up.
        test::SecondProcessLock lock(sourcePath, test::LockKind::Write);
        ASSERT_TRUE(lock.held());
        EXPECT_EQ(Audit().stale.size(), 4u);
        EXPECT_FALSE(PutRightSourceMarks(db, audit.stale));
        EXPECT_EQ(prompt.lastText(), platform::kDataFileBusy);
    }
    {
        test::SecondProcessLock lock(sourcePath, test::LockKind::Exclusive);
        ASSERT_TRUE(lock.held());
        prompt.clear();
        EXPECT_FALSE(AuditSourceMarks(db).has_value());
        EXPECT_EQ(prompt.texts(), Strings{platform::kDataFileUnreadable});
    }
    EXPECT_EQ(Audit().stale.size(), 4u);
}

}  // namespace
}  // namespace generatortest
