// Whose an inventory file is, known from the marks it holds rather than from a registration; and the
// marks a year file wrote on an earlier year's documents, through a restore of the year file and a
// save of the inventory program that changed no mark.
#include "booking_sequences_fixture.h"
#include "common/query_rows.h"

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

// What the data-relationship check of `year` lists (number:mark/booker, K for kept).
std::string ListedIn(CDaoDatabase& year) {
    const std::optional<SourceMarkAudit> audit = AuditSourceMarks(year);
    if (!audit) return "not read";
    std::string text;
    for (const StaleSourceMark& row : audit->stale)
        text += (text.empty() ? "" : " ") + row.number + ":" + row.voucher + "/" + row.booker +
                (row.kept ? "K" : "");
    return text;
}

// The documents of the shared file that living vouchers of both sets book, and that the set holding
// the file does not list: none may be.
std::string BookedTwiceUnlisted(CDaoDatabase& holder, CDaoDatabase& other) {
    const auto booked = [](CDaoDatabase& year) {
        return test::ColumnValues(year,
                                  "Select Distinct b.GNo From PzMakerBooked b Join CerDir c On "
                                  "c.TT=b.TT And c.CER=b.CER Where b.St='' And b.GNo<>'' Order By 1");
    };
    const Strings theirs = booked(other);
    const std::string listed = ListedIn(holder);
    std::string twice;
    for (const std::string& number : booked(holder))
        if (std::find(theirs.begin(), theirs.end(), number) != theirs.end() &&
            listed.find(number + ":") == std::string::npos)
            twice += number + " ";
    return twice;
}

// This set took B's file over and booked 000001 there; B took it back, freed this set's kept mark in
// 单据标记 as the takeover told it to and booked 000001 itself. Taken back again through 设置, the
// file keeps B's mark: this set's record does not write over it, and the takeover and the check name
// the document both book.
TEST_F(OtherSet, TakenBackAfterBFreedAndBookedThisSetsDocumentTheFileKeepsBsMarkAndListsIt) {
    const std::string pattern = folder.string() + "/*.CHD";
    Sql("Delete From SysCsTab Where Cs=9130");
    Sql("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9130,0,'存货账套','" + pattern + "')");
    ConfirmSource(db, pattern);
    Generated("转02", 0, "000001");
    ASSERT_EQ(DocumentMarks(bFile), "000001:03转02/03转02 000002:03转01/03转01 000003:/ 000011:/");

    ConfirmSource(*b, pattern);
    const std::optional<SourceMarkAudit> seen = AuditSourceMarks(*b);
    ASSERT_TRUE(seen.has_value());
    ASSERT_EQ(ListedIn(*b), "000001:03_转02/K");
    ASSERT_TRUE(PutRightSourceMarks(*b, seen->stale));
    GeneratedIn(*b, "转03", "000001", 100);
    ASSERT_EQ(DocumentMarks(bFile), "000001:03转03/03转03 000002:03转01/03转01 000003:/ 000011:/");

    const Strings told = ConfirmSource(db, pattern);
    ASSERT_EQ(told.size(), 1U) << testing::PrintToString(told);
    EXPECT_NE(told[0].find("单据000001：标记03_转03，本账套凭证03_转02"), std::string::npos) << told[0];
    Attach();
    EXPECT_EQ(DocumentMarks(bFile), "000001:03转03/03转03 000002:03转01/03转01 000003:/ 000011:/");
    EXPECT_EQ(ListedIn(db), "000001:03_转03/03_转02K 000002:03_转01/K");
    EXPECT_EQ(BookedTwiceUnlisted(db, *b), "");
    EXPECT_FALSE(Offered(0, "000001"));
    // The user chooses in 单据标记: putting the kept mark right writes this set's voucher over it.
    const std::optional<SourceMarkAudit> audit = AuditSourceMarks(db);
    ASSERT_TRUE(audit.has_value());
    ASSERT_TRUE(PutRightSourceMarks(db, {audit->stale.front()}));
    EXPECT_EQ(DocumentMarks(bFile), "000001:03转02/03转02 000002:03转01/03转01 000003:/ 000011:/");
}

// The account folder copied as a second set on the same inventory file: after the copy the original
// deletes its voucher and books the document again under another number. The copy, confirmed in 设置,
// keeps the original's newer mark and lists it; the original, confirmed back, finds its own mark.
TEST_F(Sequences, ACopiedFolderTakingTheFileOverKeepsTheOriginalsNewerMark) {
    Generated("转01", 0, "000001");
    const std::filesystem::path copy =
        std::filesystem::path(set.folder()).parent_path() /
        ("复制的账套" + std::filesystem::path(set.folder()).filename().string());
    std::filesystem::remove_all(copy);
    std::filesystem::create_directory(copy);
    std::filesystem::copy_file(set.yearFile(), copy / "2006.yqd");
    CDaoDatabase copied((copy / "2006.yqd").string());
    copied.execute("Delete From SysCsTab Where Cs=9130 And CsN=0", platform::dbFailOnError);
    copied.execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9130,0,'存货',?)",
                   {set.folder() + "/*.CHD"});
    Delete("03_转01");
    Generated("转02", 0, "000001");
    ASSERT_EQ(DocumentMarks(file), "000001:03转02/03转02 000002:/ 000003:/ 000011:/");

    const Strings told = ConfirmSource(copied, set.folder() + "/*.CHD");
    ASSERT_EQ(told.size(), 1U) << testing::PrintToString(told);
    EXPECT_NE(told[0].find("单据000001：标记03_转02，本账套凭证03_转01"), std::string::npos) << told[0];
    EXPECT_EQ(DocumentMarks(file), "000001:03转02/03转02 000002:/ 000003:/ 000011:/");
    EXPECT_EQ(ListedIn(copied), "000001:03_转02/03_转01K");
    EXPECT_EQ(BookedTwiceUnlisted(copied, db), "");

    const Strings back = ConfirmSource(db, set.folder() + "/*.CHD");
    ASSERT_EQ(back.size(), 1U) << testing::PrintToString(back);
    EXPECT_EQ(back[0].find("单据000001"), std::string::npos) << back[0];
    EXPECT_EQ(DocumentMarks(file), "000001:03转02/03转02 000002:/ 000003:/ 000011:/");
    EXPECT_EQ(Listed(), "");
    std::filesystem::remove_all(copy);
}

// The earlier year file moved out of the account folder before the new year first met the carried
// inventory file, or renamed there: its token names a year file of this folder, and the new year uses
// the file without calling it another set's.
TEST_F(YearEnd, ACarriedFileWhoseEarlierYearWasMovedOutIsThisSets) {
    old->execute("Delete From SysCsTab Where Cs=9134", platform::dbFailOnError);
    old->execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9134,0,'年度数据文件标识','上年')",
                 platform::dbFailOnError);
    for (const bool renamed : {false, true}) {
        SCOPED_TRACE(renamed ? "renamed in the folder" : "moved out of the folder");
        GeneratedIn(*old, renamed ? "转06" : "转05", renamed ? "000002" : "000001", 30);
        CopyInventoryFile(oldFile, file);
        old.reset();
        const fs::path away = renamed
                                  ? fs::path(set.folder()) / "2005旧.yqd"
                                  : fs::path(set.folder()).parent_path() /
                                        ("2005搬走" + fs::path(set.folder()).filename().string() + ".yqd");
        fs::rename(oldYear, away);
        prompt.clear();
        const VoucherSourceAccess access = GeneratorAttachSource(&db, 0, {});
        EXPECT_NE(access.attachment, nullptr) << access.reason << prompt.lastText();
        EXPECT_EQ((access.reason + prompt.lastText()).find("其他会计账套"), std::string::npos);
        fs::rename(away, oldYear);
        old = std::make_unique<CDaoDatabase>(oldYear);
    }
}

// The year file copied back by hand from a copy made before it had an identity, at the place its marks
// were written from: its own file, not another set's, and it takes back the identity it had there.
TEST_F(Sequences, AYearFileCopiedBackWithoutIdentityKeepsItsOwnFile) {
    Attach();
    Generated("转01", 0, "000001");
    const std::string identity = YearFileIdentity(db);
    ASSERT_FALSE(identity.empty());
    Sql("Delete From SysCsTab Where Cs=9134");
    prompt.clear();
    VoucherSourceAccess access = GeneratorAttachSource(&db, 0, {});
    EXPECT_NE(access.attachment, nullptr) << access.reason << prompt.lastText();
    EXPECT_EQ((access.reason + prompt.lastText()).find("其他会计账套"), std::string::npos);
    access.attachment.reset();
    EXPECT_EQ(YearFileIdentity(db), identity);
    EXPECT_EQ(DocumentMarks(file), "000001:03转01/03转01 000002:/ 000003:/ 000011:/");
    EXPECT_EQ(Listed(), "");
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

// How the inventory program saves a carried document: its lines and head deleted and inserted again,
// the marks as they were.
constexpr const char* kEnteredAgain =
    "Create Table Kept3 As Select * From GdDir Where GNO='000003';Create Table KeptL3 As Select * From P3 "
    "Where GNO='000003';Delete From P3 Where GNO='000003';Delete From GdDir Where GNO='000003';Insert Into "
    "GdDir Select * From Kept3;Insert Into P3 Select * From KeptL3;Drop Table Kept3;Drop Table KeptL3";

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
    {"deleted and entered again with its marks, the voucher deleted", kEnteredAgain, true,
     "000001:/ 000002:/ 000003:/ 000011:/"},
    {"deleted and entered again with its marks, the voucher renumbered", kEnteredAgain, false,
     "000001:/ 000002:/ 000003:03转03/03转03 000011:/"},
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

// The new year books the old year's document 000003 as 03/转01; then the old year books it under the
// very same number and its documents come over again, or the inventory program saves the carried
// document (deleted and entered again with its marks); the new year's voucher is then deleted or
// renumbered. With the old year file in this folder the new year can tell whose the mark is. With it
// kept in a folder of its own, or moved out after its booking, the new year cannot: the mark stays as
// it is, kept and listed in 单据标记, and the document is not offered to be booked a second time.
enum class OldYearLies { Here, OwnFolder, MovedOut };

struct WhoseMarkCase {
    const char* name;
    OldYearLies lies;
    bool oldYearBooked;  // else the inventory program saved the carried document
    bool deleted;        // the new year's voucher deleted, else renumbered to 转03
    const char* listedBefore;
    const char* marks;
    const char* listed;
    bool offered;
};

constexpr const char* kOldMark = "000001:/ 000002:/ 000003:03转01/03转01 000011:/";

const WhoseMarkCase kWhoseMarkCases[] = {
    {"here, booked, deleted", OldYearLies::Here, true, true, "000003:03_转01/03_转01", kOldMark, "", false},
    {"here, booked, renumbered", OldYearLies::Here, true, false, "000003:03_转01/03_转01", kOldMark,
     "000003:03_转01/03_转03", false},
    {"here, saved, deleted", OldYearLies::Here, false, true, "", "000001:/ 000002:/ 000003:/ 000011:/", "",
     true},
    {"here, saved, renumbered", OldYearLies::Here, false, false, "",
     "000001:/ 000002:/ 000003:03转03/03转03 000011:/", "", false},
    {"own folder, booked, deleted", OldYearLies::OwnFolder, true, true, "000003:03_转01/03_转01K", kOldMark,
     "000003:03_转01/K", false},
    {"own folder, booked, renumbered", OldYearLies::OwnFolder, true, false, "000003:03_转01/03_转01K",
     kOldMark, "000003:03_转01/03_转03K", false},
    {"moved out, booked, deleted", OldYearLies::MovedOut, true, true, "000003:03_转01/03_转01K", kOldMark,
     "000003:03_转01/K", false},
    {"moved out, booked, renumbered", OldYearLies::MovedOut, true, false, "000003:03_转01/03_转01K", kOldMark,
     "000003:03_转01/03_转03K", false},
    {"moved out, saved, deleted", OldYearLies::MovedOut, false, true, "000003:03_转01/03_转01K", kOldMark,
     "000003:03_转01/K", false},
    {"moved out, saved, renumbered", OldYearLies::MovedOut, false, false, "000003:03_转01/03_转01K", kOldMark,
     "000003:03_转01/03_转03K", false},
};

struct WhoseMark : YearEnd, testing::WithParamInterface<WhoseMarkCase> {
    fs::path elsewhere;

    void TearDown() override {
        old.reset();
        if (!elsewhere.empty()) fs::remove_all(elsewhere);
        YearEnd::TearDown();
    }
    // The old year file (with its inventory file when `withFile`) put into a folder of its own.
    void MoveOldYear(bool withFile) {
        const fs::path own(set.folder());
        elsewhere = own.parent_path() / ("上年" + own.filename().string());
        fs::create_directories(elsewhere);
        old.reset();
        fs::rename(oldYear, elsewhere / "2005.yqd");
        oldYear = (elsewhere / "2005.yqd").string();
        if (withFile) {
            fs::rename(oldFile, elsewhere / "2005.CHD");
            oldFile = (elsewhere / "2005.CHD").string();
        }
        old = std::make_unique<CDaoDatabase>(oldYear);
    }
};

TEST_P(WhoseMark, AMarkTheNewYearCannotTellAsItsOwnStaysAndIsListed) {
    const WhoseMarkCase& c = GetParam();
    if (c.lies == OldYearLies::OwnFolder) MoveOldYear(true);
    CopyInventoryFile(oldFile, file);
    Attach();
    Generated("转01", 0, "000003");
    if (c.oldYearBooked) {
        GeneratedIn(*old, "转01", "000003", 30);
        CarryAgain({"GdDir", "P3"});
    } else {
        for (const char* sql :
             {"Create Table Kept3 As Select * From GdDir Where GNO='000003'",
              "Create Table KeptL3 As Select * From P3 Where GNO='000003'",
              "Delete From P3 Where GNO='000003'", "Delete From GdDir Where GNO='000003'",
              "Insert Into GdDir Select * From Kept3", "Insert Into P3 Select * From KeptL3",
              "Drop Table Kept3", "Drop Table KeptL3"})
            Inventory(sql);
    }
    if (c.lies == OldYearLies::MovedOut) MoveOldYear(false);
    Attach();
    EXPECT_EQ(Listed(), c.listedBefore);
    if (c.deleted)
        Delete("03_转01");
    else
        Renumber("03_转01", "转03");
    Attach();
    EXPECT_EQ(DocumentMarks(file), c.marks);
    EXPECT_EQ(Listed(), c.listed);
    EXPECT_EQ(Offered(0, "000003"), c.offered);
    if (c.oldYearBooked) {
        EXPECT_EQ(DocumentMarks(oldFile), kOldMark);
    }
    if (c.lies == OldYearLies::Here || !c.deleted) return;
    // The user frees the kept mark in 单据标记: the document is offered again.
    const std::optional<SourceMarkAudit> audit = AuditSourceMarks(db);
    ASSERT_TRUE(audit);
    ASSERT_TRUE(PutRightSourceMarks(db, audit->stale)) << prompt.lastText();
    Attach();
    EXPECT_EQ(DocumentMarks(file), "000001:/ 000002:/ 000003:/ 000011:/");
    EXPECT_TRUE(Offered(0, "000003"));
}

INSTANTIATE_TEST_SUITE_P(Places, WhoseMark, testing::ValuesIn(kWhoseMarkCases),
                         [](const testing::TestParamInfo<WhoseMarkCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace generatortest
