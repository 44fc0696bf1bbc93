// Whose an inventory file is, known from the marks it holds rather than from a registration; and the
// marks a year file wrote on an earlier year's documents, through a restore of the year file and a
// save of the inventory program that changed no mark.
#include "booking_sequences_fixture.h"

namespace generatortest {
namespace {

namespace fs = std::filesystem;

// Another account set B in a folder of its own (a year file of another identity, no vouchers, no
// record), whose inventory file started as a copy of this set's: B books 000002 as 03/转01 with the
// default pattern, never confirming 设置.
struct OtherSet : Sequences {
    fs::path folder;
    std::string bFile;
    std::unique_ptr<CDaoDatabase> b;

    void SetUp() override {
        Sequences::SetUp();
        const fs::path own(set.folder());
        folder = own.parent_path() / ("另一账套" + own.filename().string());
        fs::remove_all(folder);
        fs::create_directory(folder);
        bFile = (folder / "2006.CHD").string();
        CopyInventoryFile(file, bFile);
        BackUpYearFile((folder / "2006.yqd").string());
        b = std::make_unique<CDaoDatabase>((folder / "2006.yqd").string());
        for (const char* sql :
             {"Delete From P0", "Delete From CerDir", "Delete From PzMakerBooked",
              "Delete From SysCsTab Where Cs In (9132,9134)",
              "Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9134,0,'年度数据文件标识','b')"})
            b->execute(sql, platform::dbFailOnError);
        GeneratedIn(*b, "转01", "000002", 50);
    }
    void TearDown() override {
        b.reset();
        fs::remove_all(folder);
        Sequences::TearDown();
    }
    void Register(const std::string& place) {
        CDaoDatabase(bFile).execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(0,0,'会计账套',?)",
                                    {std::string_view(place)});
    }
};

struct OwnerCase {
    const char* name;
    bool ownRecord;     // this set booked 000001 in its own file first
    bool bRegistered;   // B confirmed 设置 (its folder registered in its file)
    const char* named;  // how the takeover names the file's earlier user
};

const OwnerCase kOwnerCases[] = {
    {"B never confirmed 设置", true, false, "原属另一会计账套（其年度数据文件“"},
    {"B confirmed 设置", true, true, "原属会计账套“"},
    {"this set has no record yet", false, false, "原属另一会计账套（其年度数据文件“"},
};

struct FileOfAnotherSet : OtherSet, testing::WithParamInterface<OwnerCase> {};

// This set turns to B's file: used without 设置 it is refused and changes nothing; confirmed in 设置 it
// is taken over, the user told, B's mark kept, listed as kept and refused by the chooser, while this
// set's own booking is written from its record.
TEST_P(FileOfAnotherSet, IsRefusedUntilTakenOverAndBsMarkStays) {
    const OwnerCase& c = GetParam();
    if (c.ownRecord) Generated("转01", 0, "000001");
    if (c.bRegistered) Register(folder.string() + "/*.yqd");
    const std::string pattern = folder.string() + "/*.CHD";
    Sql("Delete From SysCsTab Where Cs=9130");
    Sql("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9130,0,'存货账套','" + pattern + "')");
    const std::string bBooked = "000001:/ 000002:03转01/03转01 000003:/ 000011:/";
    ASSERT_EQ(DocumentMarks(bFile), bBooked);

    const VoucherSourceAccess refused = GeneratorAttachSource(&db, 0, {});
    EXPECT_EQ(refused.attachment, nullptr);
    EXPECT_NE((refused.reason + prompt.lastText()).find("不是本账套的数据文件"), std::string::npos)
        << refused.reason;
    EXPECT_EQ(DocumentMarks(bFile), bBooked);

    const Strings told = ConfirmSource(db, pattern);
    ASSERT_EQ(told.size(), 1U) << testing::PrintToString(told);
    EXPECT_NE(told[0].find(c.named), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("本账套没有记录的凭证标记予以保留"), std::string::npos) << told[0];
    Attach();
    EXPECT_EQ(DocumentMarks(bFile),
              c.ownRecord ? "000001:03转01/03转01 000002:03转01/03转01 000003:/ 000011:/" : bBooked);
    EXPECT_EQ(Listed(), "000002:03_转01/K");
    EXPECT_FALSE(Offered(0, "000002"));
    EXPECT_EQ(DocumentMarks(file), c.ownRecord ? "000001:03转01/03转01 000002:/ 000003:/ 000011:/"
                                               : "000001:/ 000002:/ 000003:/ 000011:/");
}

INSTANTIATE_TEST_SUITE_P(Owners, FileOfAnotherSet, testing::ValuesIn(kOwnerCases),
                         [](const testing::TestParamInfo<OwnerCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

// B moved out of the folder this set was then made in: B's file there names this set's folder as its
// ledger, but its marks were written by B's year file. 设置 takes it over as another set's.
TEST_F(OtherSet, AFileRegisteredToThisFolderButWrittenByAnotherSetIsTakenOver) {
    Generated("转01", 0, "000001");
    CopyInventoryFile(bFile, file);
    Inventory("Update PzMakerMirrored Set Path=" + platform::sqlQuote(set.yearFile()));
    Inventory("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(0,0,'会计账套','" + set.folder() + "/*.yqd')");
    const Strings told = ConfirmSource(db, set.folder() + "/*.CHD");
    ASSERT_EQ(told.size(), 1U) << testing::PrintToString(told);
    EXPECT_NE(told[0].find("原属另一会计账套（其年度数据文件“" + set.yearFile() + "”）"), std::string::npos)
        << told[0];
    Attach();
    EXPECT_EQ(DocumentMarks(file), "000001:03转01/03转01 000002:03转01/03转01 000003:/ 000011:/");
    EXPECT_EQ(Listed(), "000002:03_转01/K");
    EXPECT_FALSE(Offered(0, "000002"));
}

// The account folder moved and the file used once at the new place: its registration still names the
// old folder, but this year file wrote its marks. 设置 asks nothing and frees nothing.
TEST_F(Sequences, AFileThisSetWroteBeforeAndAfterAMoveStaysItsOwnWithoutAQuestion) {
    Generated("转01", 0, "000001");
    const fs::path own(set.folder());
    for (const bool oldFolderThere : {false, true}) {
        SCOPED_TRACE(oldFolderThere ? "the old folder holds another year file" : "the old folder is gone");
        const fs::path before = own.parent_path() / ("搬走前的" + own.filename().string());
        fs::remove_all(before);
        if (oldFolderThere) {
            fs::create_directory(before);
            BackUpYearFile((before / "2006.yqd").string());
            CDaoDatabase(((before / "2006.yqd").string()))
                .execute("Update SysCsTab Set CsVal='另一个' Where Cs=9134 And CsN=0",
                         platform::dbFailOnError);
        }
        Inventory("Delete From SysCsTab Where Cs=0");
        Inventory("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(0,0,'会计账套','" + before.string() +
                  "/*.yqd')");
        Attach();
        EXPECT_EQ(ConfirmSource(db, set.folder() + "/*.CHD"), Strings{});
        Attach();
        EXPECT_EQ(DocumentMarks(file), "000001:03转01/03转01 000002:/ 000003:/ 000011:/");
        EXPECT_EQ(Record(), "03转01:10000001");
        fs::remove_all(before);
    }
}

// The new year file backed up right after the year end (no record yet); the new year books the earlier
// year's document 000003; the backup is restored. The mark names a voucher the restored year does not
// hold, and the inventory file notes it as this year file's: it is freed and the document offered.
// Control: the earlier year booked the document too and its documents came over again; its mark stays.
TEST_F(YearEnd, ARestoredNewYearFreesTheMarkItWroteOnAnEarlierYearsDocument) {
    for (const bool earlierYearBooked : {false, true}) {
        SCOPED_TRACE(earlierYearBooked ? "the earlier year booked it too" : "booked by the new year alone");
        const std::string before = set.folder() + "/2006.atonce";
        fs::remove(before);
        CopyInventoryFile(oldFile, file);
        // As the year end makes the new year file: its identity and the journal with its tables.
        test::InUnitOfWork(db, [&] { MadeYearFileIdentity(db); });
        booked::MakeLedgerJournal(db);
        BackUpYearFile(before);
        Generated("转01", 0, "000003");
        ASSERT_EQ(DocumentMarks(file), "000001:/ 000002:/ 000003:03转01/03转01 000011:/");
        if (earlierYearBooked) {
            GeneratedIn(*old, "转05", "000003", 30);
            CarryAgain({"GdDir", "P3"});
        }
        RestoreYearFile(before);
        Attach();
        EXPECT_EQ(DocumentMarks(file), earlierYearBooked ? "000001:/ 000002:/ 000003:03转05/03转05 000011:/"
                                                         : "000001:/ 000002:/ 000003:/ 000011:/");
        EXPECT_EQ(Listed(), "");
        EXPECT_EQ(Offered(0, "000003"), !earlierYearBooked);
        if (earlierYearBooked) break;
        // The next round starts from the new year as the year end left it.
        RestoreYearFile(before);
    }
}

// The inventory program saves the earlier year's document 000003, which the new year booked, without
// changing its mark (as it is, or with a line's amount changed): the new year's note of its mark stays,
// so deleting the voucher frees the mark and renumbering it moves the mark.
struct SavedAgain {
    const char* name;
    const char* save;  // the inventory program's statements, ';' between them
    bool deleted;      // the voucher deleted, else renumbered to 转03
    const char* marks;
};

const SavedAgain kSavedAgain[] = {
    {"saved as it is, the voucher deleted",
     "Update GdDir Set PT=PT,FNO=FNO,TT=TT,CER=CER Where GNO='000003';Update P3 Set TT=TT,CER=CER Where "
     "GNO='000003'",
     true, "000001:/ 000002:/ 000003:/ 000011:/"},
    {"saved as it is, the voucher renumbered",
     "Update GdDir Set PT=PT,FNO=FNO,TT=TT,CER=CER Where GNO='000003';Update P3 Set TT=TT,CER=CER Where "
     "GNO='000003'",
     false, "000001:/ 000002:/ 000003:03转03/03转03 000011:/"},
    {"a line's amount changed, the voucher deleted", "Update P3 Set MY=31,TT=TT,CER=CER Where GNO='000003'",
     true, "000001:/ 000002:/ 000003:/ 000011:/"},
};

struct SavedByTheInventoryProgram : YearEnd, testing::WithParamInterface<SavedAgain> {};

TEST_P(SavedByTheInventoryProgram, TheNewYearsNoteOfItsMarkStays) {
    const SavedAgain& c = GetParam();
    CopyInventoryFile(oldFile, file);
    Attach();
    Generated("转01", 0, "000003");
    std::string statements = c.save;
    for (std::size_t from = 0; from <= statements.size();) {
        const std::size_t end = std::min(statements.find(';', from), statements.size());
        Inventory(statements.substr(from, end - from));
        from = end + 1;
    }
    Attach();
    if (c.deleted)
        Delete("03_转01");
    else
        Renumber("03_转01", "转03");
    Attach();
    EXPECT_EQ(DocumentMarks(file), c.marks);
    EXPECT_EQ(Listed(), "");
    EXPECT_EQ(Offered(0, "000003"), c.deleted);
}

INSTANTIATE_TEST_SUITE_P(Saves, SavedByTheInventoryProgram, testing::ValuesIn(kSavedAgain),
                         [](const testing::TestParamInfo<SavedAgain>& info) {
                             return "Case" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace generatortest
