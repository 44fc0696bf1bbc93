#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <thread>

#include "common/program_step.h"
#include "generator/booked_record_journal.h"
#include "generator/inventory_records.h"
#include "generator/pz_maker_source_link.h"
#include "generator_fixture.h"
#include "platform/held_messages.h"

namespace generatortest {
namespace {

// Another copy of the program books March's sheet for the sales cost (kind 1) under voucher 03_0008.
const test::RegisteredProgramStep kBookMarchSalesCost("book March's sales cost",
                                                      [](const std::string& yearFile) {
                                                          CDaoDatabase db(yearFile);
                                                          CPzMaker maker;
                                                          maker.Init(&db);
                                                          platform::ScopedScriptedPrompt told;
                                                          return maker.WriteBackSource(1, "03", "03", "0008")
                                                                     ? std::string()
                                                                     : told.lastText();
                                                      });

// Makes the journal's triggers in `file` as an earlier version made them: quiet while a table of their
// own, PzMakerQuiet, held a row. How many there were.
int EarlierLayout(CDaoDatabase& file, const std::string& journal) {
    std::vector<std::pair<std::string, std::string>> triggers;
    platform::Statement read(file,
                             "Select name,Replace(sql,?1,'PzMakerQuiet)') From sqlite_master Where "
                             "type='trigger' And Instr(sql,?1)>0");
    const std::string quiet = journal + " Where Seq=0)";
    read.bind(1, std::string_view(quiet));
    while (read.step())
        triggers.emplace_back(read.text(0), read.text(1));
    read.reset();
    file.execute("Create Table PzMakerQuiet(One Integer)", platform::dbFailOnError);
    for (const auto& [name, sql] : triggers) {
        file.execute("Drop Trigger " + name, platform::dbFailOnError);
        file.execute(sql, platform::dbFailOnError);
    }
    return static_cast<int>(triggers.size());
}

struct WriteBack : GeneratorTest {
    CPzMaker maker;
    void SetUp() override {
        GeneratorTest::SetUp();
        maker.Init(&db);
        // Purchases 000001-000003 (the third with a Null voucher number), a used purchase, a sale and
        // a stock gain or loss; each head with two lines.
        struct Head {
            const char *gno, *yw, *ptt, *cer;  // cer "null" for a Null number
        };
        const Head heads[] = {{"000001", "0", "03", "null"}, {"000002", "0", "03", ""},
                              {"000003", "0", "03", "null"}, {"000004", "0", "03", "0001"},
                              {"000005", "1", "03", ""},     {"000006", "5", "04", ""}};
        for (const Head& h : heads) {
            const std::string cer = std::string(h.cer) == "null" ? "Null" : platform::sqlQuote(h.cer);
            const std::string tt = std::string(h.cer) == "0001" ? "'02'" : "''";
            const std::string keys = platform::sqlQuote(h.gno) + "," + platform::sqlQuote(h.yw) + "," +
                                     platform::sqlQuote(h.ptt) + "," + tt + "," + cer;
            Src("Insert Into GdDir(GNO,Yw,PTT,TT,CER) Values(" + keys + ")");
            for (int line = 0; line < 2; ++line)
                Src("Insert Into P3(GNO,Yw,PTT,TT,CER) Values(" + keys + ")");
        }
        Src("Insert Into MoneySheetDir(JNO,Yw,TT,CER) Values('000007','0','',''),('000008','1','','')");
        Src("Insert Into MoneySheet(JNO,Yw,TT,CER) Values('000007','0','',''),('000008','1','','')");
    }
    long Count(const std::string& sql) { return GetSqlLong(source.get(), sql); }
    std::string Sheet(int month) {
        return SrcText("Select CsNa From SysCsTab Where Cs=6 And CsN=" + std::to_string(month));
    }
    void AddSheet(int month, const std::string& marks) {
        Src("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(6," + std::to_string(month) + "," +
            platform::sqlQuote(marks) + ",'')");
    }
};

TEST_F(WriteBack, FreeDocumentsIncludeThoseWithANullNumber) {
    std::string mark;
    EXPECT_TRUE(maker.CheckSourceFree(0, "000001000002000003", mark));
    EXPECT_EQ(mark, "1");
    EXPECT_TRUE(prompt.texts().empty());
    EXPECT_FALSE(maker.CheckSourceFree(0, "000001000004", mark));
    EXPECT_EQ(prompt.lastText(), "单据：“000004”已生成凭证！");
    // A document of another business kind counts as missing.
    EXPECT_FALSE(maker.CheckSourceFree(5, "000001", mark));
    EXPECT_EQ(mark, "1");
    EXPECT_TRUE(maker.CheckSourceFree(8, "000008", mark));
    EXPECT_EQ(mark, "7");
    EXPECT_FALSE(maker.CheckSourceFree(9, "000008", mark));
}

TEST_F(WriteBack, APurchaseVoucherMarksHeadsAndLines) {
    // Thirteen characters: two documents, the last character ignored.
    maker.WriteBackSource(0, "0000010000027", "04", "0005");
    EXPECT_EQ(Count("Select Count(*) From GdDir Where TT='04' And CER='0005'"), 2);
    EXPECT_EQ(Count("Select Count(*) From P3 Where TT='04' And CER='0005'"), 4);
    std::string mark;
    EXPECT_FALSE(maker.CheckSourceFree(0, "000002", mark));
}

// The inventory file is the inventory program's too: a trigger of its own on its documents hears the
// marks a claim writes, while the generator's journals keep none of the claim's own, and the rows that
// kept them quiet are gone with the claim.
TEST_F(WriteBack, TheInventoryProgramsOwnTriggersHearTheMarksWritten) {
    Src("Create Table TheirLog(GNo Text,Cer Text)");
    Src("Create Trigger their_log After Update Of CER On P3 Begin Insert Into TheirLog "
        "Values(new.GNO,new.CER); End");
    ASSERT_TRUE(maker.WriteBackSource(0, "000001000002", "04", "0005"));
    EXPECT_EQ(Count("Select Count(*) From TheirLog Where CER='0005'"), 4);
    EXPECT_EQ(Count("Select Count(*) From PzMakerMarkJournal Where GNo In ('000001','000002')"), 0);
    EXPECT_EQ(Count("Select Count(*) From PzMakerMarkJournal Where Seq=0"), 0);
    EXPECT_EQ(GetSqlLong(&db, "Select Count(*) From PzMakerJournal Where GNo In ('000001','000002')"), 0);
    EXPECT_EQ(GetSqlLong(&db, "Select Count(*) From PzMakerJournal Where Seq=0"), 0);
}

// Files of the earlier layout: the journal's triggers asked a table of their own, PzMakerQuiet, which the
// inventory program may drop. The attachment makes them anew, after which neither program's writes
// on the documents depend on any table but the journal, whoever drops that one, and between two of this
// program's writes (a claim, a renumbering, a deletion) the inventory program adds, deletes and changes
// documents as it likes. Judged by the marks and the record stored, and by what the journal heard.
TEST_F(WriteBack, NoWriteOnTheDocumentsFailsOnceTheInventoryProgramDropsTheQuietTable) {
    {
        // An earlier run of the program made the journals, as an earlier version made them.
        CDaoDatabase earlier(db.name());
        CPzMaker run;
        run.Init(&earlier);
        ASSERT_TRUE(run.AttachSource(0, {}));
    }
    ASSERT_EQ(EarlierLayout(*source, "PzMakerMarkJournal"), 12);
    ASSERT_EQ(EarlierLayout(db, "PzMakerJournal"), 3);
    Src("Drop Table PzMakerQuiet");
    EXPECT_THROW(Src("Update GdDir Set FNO='K1' Where GNO='000001'"), platform::SqlError);

    // This program attaches the file: the triggers are made anew.
    const auto link = maker.AttachSource(0, {});
    ASSERT_TRUE(link);
    // The inventory program's connection learns them at its next read (SQLite keeps a schema whose
    // trigger failed to compile until a statement runs), as it reads its documents before a change.
    EXPECT_EQ(Count("Select Count(*) From GdDir"), 6);
    Src("Update GdDir Set FNO='K1' Where GNO='000001'");
    ASSERT_TRUE(maker.WriteBackSource(0, "000001", "04", "0005"));
    // An earlier version of this program made the table again; the inventory program drops it again.
    Src("Create Table PzMakerQuiet(One Integer)");
    Src("Drop Table PzMakerQuiet");
    Src("Insert Into GdDir(GNO,Yw,PTT,TT,CER) Values('000009','0','03','','')");
    ASSERT_TRUE(maker.WriteBackSource(0, "000002", "04", "0006"));
    Src("Delete From P3 Where GNO='000003'");
    Src("Delete From GdDir Where GNO='000003'");
    // The claims' own marks went unheard; the inventory program's writes were heard, every one.
    EXPECT_EQ(
        SrcText("Select Group_Concat(Act||GNo,' ') From (Select * From PzMakerMarkJournal Order By Seq)"),
        "C000001 A000009 R000003 R000003 R000003");
    ASSERT_TRUE(maker.MarkSource("1", "04", "0005", "04", "0007"));
    Src("Update GdDir Set FNO='K2' Where GNO='000009'");
    ASSERT_TRUE(maker.ClearSource("1", "04", "0006"));
    EXPECT_TRUE(prompt.texts().empty());

    const auto marks = [&](const std::string& table) {
        const std::string rows = "(Select * From " + table + " Where Yw='0' Order By GNO)";
        return SrcText("Select Group_Concat(GNO||':'||Coalesce(TT,'')||Coalesce(CER,''),' ') From " + rows);
    };
    EXPECT_EQ(marks("GdDir"), "000001:040007 000002: 000004:020001 000009:");
    EXPECT_EQ(marks("P3"), "000001:040007 000001:040007 000002: 000002: 000004:020001 000004:020001");
    EXPECT_EQ(GetSqlText(&db, "Select Group_Concat(GNo||':'||TT||CER,' ') From PzMakerBooked Where St=''"),
              "000001:040007");
    EXPECT_EQ(Count("Select Count(*) From PzMakerMarkJournal Where Seq=0"), 0);
    EXPECT_EQ(GetSqlLong(&db, "Select Count(*) From PzMakerJournal Where Seq=0"), 0);
}

// A claim refused in the middle (the inventory file refuses its lines' marks) leaves nothing: neither
// marks nor record, nor the journals' quiet entries; the same claim goes through once the fault is gone.
TEST_F(WriteBack, AClaimFailingInTheMiddleLeavesNothingWritten) {
    ASSERT_TRUE(maker.AttachSource(0, {}));
    Src("Create Trigger refuse Before Update On P3 Begin Select Raise(Abort,'磁盘已满'); End");
    const std::string before = SrcText("Select Group_Concat(GNO||Coalesce(CER,'-'),' ') From GdDir");
    EXPECT_ANY_THROW(maker.WriteBackSource(0, "000001000002", "04", "0005"));
    EXPECT_EQ(SrcText("Select Group_Concat(GNO||Coalesce(CER,'-'),' ') From GdDir"), before);
    EXPECT_EQ(Count("Select Count(*) From P3 Where CER='0005'"), 0);
    EXPECT_EQ(GetSqlLong(&db, "Select Count(*) From PzMakerBooked Where CER='0005'"), 0);
    EXPECT_EQ(Count("Select Count(*) From PzMakerMarkJournal"), 0);
    EXPECT_EQ(GetSqlLong(&db, "Select Count(*) From PzMakerJournal Where Seq=0"), 0);
    Src("Drop Trigger refuse");
    ASSERT_TRUE(maker.WriteBackSource(0, "000001000002", "04", "0005"));
    EXPECT_EQ(Count("Select Count(*) From P3 Where CER='0005'"), 4);
}

// The attachment after a generator run believes both journals: the claim left them nothing to look at,
// and what they are made of stays as the first attachment made it.
TEST_F(WriteBack, TheAttachmentAfterAClaimBelievesTheJournals) {
    ASSERT_TRUE(maker.AttachSource(0, {}));
    ASSERT_TRUE(maker.WriteBackSource(0, "000001000002", "04", "0005"));
    const CPzMakerSourceLink link(db, sourcePath);
    platform::Transaction work(db);
    const booked::HeardChanges heard = booked::CollectTouchedKeys(db);
    EXPECT_TRUE(heard.touchedOnly);
    EXPECT_TRUE(heard.movesKnown);
    EXPECT_EQ(GetSqlLong(&db, "Select Count(*) From temp.PzMakerTouched"), 0);
}

TEST_F(WriteBack, SalesRevenueMarksOnlyTheHeadsRevenueColumns) {
    maker.WriteBackSource(6, "000005", "03", "0009");
    EXPECT_EQ(SrcText("Select STT||'_'||SCER||'_'||TT From GdDir Where GNO='000005'"), "03_0009_");
    EXPECT_EQ(Count("Select Count(*) From P3 Where GNO='000005' And CER<>''"), 0);
    std::string mark;
    EXPECT_FALSE(maker.CheckSourceFree(6, "000005", mark));
    EXPECT_EQ(mark, "6");
}

TEST_F(WriteBack, CostSheetSlotsAreCheckedWrittenRenamedAndCleared) {
    std::string mark;
    EXPECT_FALSE(maker.CheckSourceFree(4, "03", mark));
    EXPECT_EQ(prompt.lastText(), "在存货数据文件中找不到03月份的成本计算表！");
    AddSheet(3, "");
    EXPECT_TRUE(maker.CheckSourceFree(4, "03", mark));
    EXPECT_EQ(mark, "5");
    // An empty sheet gets three blank slots before the mark of kind 4.
    maker.WriteBackSource(4, "03", "03", "0005");
    EXPECT_EQ(Sheet(3), std::string(21, ' ') + "03_0005");
    EXPECT_FALSE(maker.CheckSourceFree(4, "03", mark));
    EXPECT_EQ(prompt.lastText(), "03月份的此类凭证已生成！");
    maker.WriteBackSource(1, "03", "03", "0006");
    EXPECT_EQ(Sheet(3), "03_0006" + std::string(14, ' ') + "03_0005");
    EXPECT_EQ(Count("Select Count(*) From GdDir Where Yw='1' And TT='03' And CER='0006'"), 1);

    // Renumbering moves the document marks and the slot; other slots stay.
    maker.MarkSource("2", "03", "0006", "03", "0007");
    EXPECT_EQ(Sheet(3), "03_0007" + std::string(14, ' ') + "03_0005");
    EXPECT_EQ(Count("Select Count(*) From P3 Where CER='0007'"), 2);
    EXPECT_EQ(Count("Select Count(*) From P3 Where CER='0006'"), 0);

    maker.ClearSource("5", "03", "0005");
    EXPECT_EQ(Sheet(3), "03_0007");
    // A voucher that booked nothing any more frees nothing else.
    maker.ClearSource("5", "03", "0005");
    EXPECT_EQ(Sheet(3), "03_0007");
}

// Two operators make March's sales-cost voucher at once: the other program books the sheet after this
// one found it free. The claim made with the save looks again in its own unit of work and refuses.
TEST_F(WriteBack, ACostSheetBookedByAnotherProgramAfterTheCheckIsRefusedAtTheSave) {
    AddSheet(3, "");
    std::string mark;
    ASSERT_TRUE(maker.CheckSourceFree(1, "03", mark));
    EXPECT_EQ(test::RunStepInOtherProgram("book March's sales cost", db.name()), "");
    EXPECT_FALSE(maker.WriteBackSource(1, "03", "03", "0009"));
    EXPECT_EQ(prompt.lastText(), "03月份的此类凭证已生成！");
    EXPECT_EQ(Sheet(3), "03_0008");
    EXPECT_EQ(Count("Select Count(*) From GdDir Where Yw='1' And CER='0009'"), 0);
}

// Cost vouchers of the Chinese class 转 (as imports bring them) for the sheets of March and April,
// both made in May: each sheet keeps exactly its own voucher through renumbering and deleting.
TEST_F(WriteBack, CostMarksOfChineseVoucherClassesKeepTheirWholeNumber) {
    AddSheet(3, "");
    AddSheet(4, "");
    ASSERT_TRUE(maker.WriteBackSource(1, "03", "05", "转01"));
    ASSERT_TRUE(maker.WriteBackSource(1, "04", "05", "转02"));
    EXPECT_EQ(Sheet(3), "05_转01");
    EXPECT_EQ(Sheet(4), "05_转02");
    // Slots are seven GBK bytes: a mark of the next kind starts right after.
    ASSERT_TRUE(maker.WriteBackSource(2, "04", "05", "转03"));
    EXPECT_EQ(Sheet(4), "05_转0205_转03");

    ASSERT_TRUE(maker.MarkSource("2", "05", "转01", "05", "转07"));
    EXPECT_EQ(Sheet(3), "05_转07");
    EXPECT_EQ(Sheet(4), "05_转0205_转03");
    ASSERT_TRUE(maker.ClearSource("2", "05", "转02"));
    EXPECT_EQ(Sheet(3), "05_转07");
    EXPECT_EQ(Sheet(4), std::string(7, ' ') + "05_转03");
    std::string mark;
    EXPECT_FALSE(maker.CheckSourceFree(1, "03", mark));
    EXPECT_EQ(prompt.lastText(), "03月份的此类凭证已生成！");
    EXPECT_TRUE(maker.CheckSourceFree(1, "04", mark));
    EXPECT_FALSE(maker.WriteBackSource(1, "03", "06", "转01"));
    EXPECT_EQ(Sheet(3), "05_转07");
}

// Sheets marked before slots were measured in GBK bytes hold "05_转0" for both 05_转01 and 05_转02:
// the documents costed in each month tell them apart when the year file's record is first built, and
// the slots are written whole from then on; a cut mark nothing tells apart is kept as it is.
TEST_F(WriteBack, CutMarksOfEarlierSheetsAreRecordedAsTheVoucherTheirDocumentsName) {
    for (const auto& [number, amount] : {std::pair{"转01", "30"}, {"转02", "40"}}) {
        Sql(std::string("Insert Into CerDir(T,TT,CER,LY) Values('20060531','05','") + number + "','2')");
        // Its line shows the cost of the sheet it booked.
        Sql(std::string("Insert Into P0(T,TT,CER,RN,KNO,F,MY) Values('20060531','05','") + number +
            "',1,'6401',1," + amount + ")");
    }
    AddSheet(3, "05_转0");
    AddSheet(4, "05_转0");
    AddSheet(5, "06_转0");
    Src("Insert Into GdDir(GNO,Yw,PTT,TT,CER) "
        "Values('000011','1','03','05','转01'),('000012','1','04','05','转02')");
    Src("Insert Into P3(GNO,Yw,PTT,TT,CER,MY) "
        "Values('000011','1','03','05','转01',30),('000012','1','04','05','转02',40)");
    ASSERT_TRUE(maker.ClearSource("2", "05", "转02"));
    EXPECT_EQ(Sheet(3), "05_转01");
    EXPECT_EQ(Sheet(4), "");
    ASSERT_TRUE(maker.MarkSource("2", "05", "转01", "05", "转04"));
    EXPECT_EQ(Sheet(3), "05_转04");
    EXPECT_EQ(SrcText("Select Group_Concat(GNO||':'||TT||CER,' ') From P3 Where GNO In ('000011','000012')"),
              "000011:05转04 000012:");
    EXPECT_EQ(Sheet(5), "06_转0");
    std::string mark;
    EXPECT_FALSE(maker.CheckSourceFree(1, "05", mark));
}

// Two operators, each on a connection of their own, claim the same documents at the same moment:
// the claims queue on the write lock of both files, one wins and the other is refused whole.
TEST_F(WriteBack, OfTwoOperatorsClaimingAtOnceOneWins) {
    CDaoDatabase other(db.name());
    const auto claim = [](CDaoDatabase* ledger, const std::string& number, bool& won) {
        CPzMaker maker;
        maker.Init(ledger);
        const auto link = maker.AttachSource(0, {});
        // As the voucher's save claims: its refusal told once its unit has ended.
        platform::HeldMessages held;
        platform::Transaction work(*ledger);
        won = link && maker.WriteBackSource(0, "000001000002", "04", number);
        if (won) work.commit();
    };
    bool first = false, second = false;
    std::thread a(claim, &db, "0011", std::ref(first));
    std::thread b(claim, &other, "0012", std::ref(second));
    a.join();
    b.join();
    ASSERT_NE(first, second);
    const std::string winner = first ? "0011" : "0012";
    EXPECT_EQ(Count("Select Count(*) From GdDir Where CER=" + platform::sqlQuote(winner)), 2);
    EXPECT_EQ(Count("Select Count(*) From P3 Where CER=" + platform::sqlQuote(winner)), 4);
    EXPECT_EQ(Count("Select Count(*) From P3 Where TT='04'"), 4);
    EXPECT_EQ(prompt.lastText(), "单据：“000001”已生成凭证！");
}

// Document numbers come from another program's file: quotes and NUL bytes are only data.
TEST_F(WriteBack, DocumentNumbersWithQuotesAndNulBytesAreClaimedAsData) {
    const std::string odd = std::string(
        "0'1\0"
        "02",
        6);
    source->execute("Insert Into GdDir(GNO,Yw,PTT,TT,CER) Values(?,'0','03','','')", {std::string_view(odd)});
    source->execute("Insert Into P3(GNO,Yw,PTT,TT,CER) Values(?,'0','03','','')", {std::string_view(odd)});
    ASSERT_TRUE(maker.WriteBackSource(0, odd + "000001", "04", "0002"));
    EXPECT_EQ(Count("Select Count(*) From GdDir Where CER='0002'"), 2);
    EXPECT_EQ(Count("Select Count(*) From P3 Where CER='0002'"), 3);
    CGdDirRec head;
    ASSERT_TRUE(ZwReadGdDir(0, odd, head, source.get()));
    EXPECT_EQ(head.Cer, "0002");
    EXPECT_FALSE(maker.WriteBackSource(0, "000003" + odd, "04", "0003"));
    EXPECT_EQ(prompt.lastText(), "单据：“" + odd + "”已生成凭证！");
    EXPECT_EQ(Count("Select Count(*) From GdDir Where CER='0003'"), 0);
}

TEST_F(WriteBack, DeletingAVoucherFreesItsDocuments) {
    maker.WriteBackSource(7, "000007", "05", "0001");
    EXPECT_EQ(Count("Select Count(*) From MoneySheet Where TT='05' And CER='0001'"), 1);
    maker.ClearSource("7", "05", "0001");
    EXPECT_EQ(Count("Select Count(*) From MoneySheetDir Where CER<>''"), 0);
    EXPECT_EQ(Count("Select Count(*) From MoneySheet Where CER<>''"), 0);
    std::string mark;
    EXPECT_TRUE(maker.CheckSourceFree(7, "000007", mark));
    EXPECT_TRUE(prompt.texts().empty());
    // A mark without a target changes nothing; "0" is a voucher not made by a generator.
    maker.ClearSource("0", "03", "0001");
    EXPECT_TRUE(prompt.texts().empty());
}

TEST_F(WriteBack, AMissingSourceFileIsReportedAndNothingIsWritten) {
    source.reset();
    QFile::remove(QString::fromStdString(sourcePath));
    std::string mark;
    EXPECT_FALSE(maker.CheckSourceFree(0, "000001", mark));
    EXPECT_EQ(prompt.lastText(), "打开关联数据文件失败！");
    CPzMaker later;
    later.Init(&db);
    later.WriteBackSource(0, "000001", "03", "0001");
    EXPECT_EQ(prompt.lastText(), "打开关联数据文件失败！");
}

}  // namespace
}  // namespace generatortest
