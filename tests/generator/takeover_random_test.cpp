// Two account sets on one inventory file outside both folders, driven by random steps as their users
// meet them: the set holding the file books documents; either set deletes or renumbers its generated
// vouchers (the other one going on without the file); the other set takes the file over through 设置;
// the inventory program saves a document by deleting and inserting it again with its marks; the
// holder's user frees, in 单据标记, the kept marks of vouchers that no longer book their document.
// After every step no document is booked by living vouchers of both sets, and every mark that names
// no living voucher booking its document is listed by the holder's check.
//
// YQ_TAKEOVER_STEPS sets the number of steps (CI runs a few; a local run at least 1,000) and
// YQ_TAKEOVER_SEED the seed.
#include <cstdlib>
#include <random>

#include "booking_sequences_fixture.h"
#include "common/query_rows.h"

namespace generatortest {
namespace {

namespace fs = std::filesystem;

int FromEnvironment(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

const char* const kDocuments[] = {"000001", "000002", "000003", "000004", "000005", "000006"};

struct TwoSets : Sequences {
    fs::path folderB, outside;
    std::string shared, pattern;
    std::unique_ptr<CDaoDatabase> b;
    bool aHolds = true;

    void SetUp() override {
        Sequences::SetUp();
        for (const char* number : {"000004", "000005", "000006"}) {
            Inventory(std::string("Insert Into GdDir(GNO,Yw,PTT,PT,FNO,Op0,TT,CER,STT,SCER) Values('") +
                      number + "','0','03','20060312','K1','102','','','','')");
            Inventory(
                std::string("Insert Into P3(Rn,GNO,Yw,PTT,CNO,KNO,FNO,F,MY,MYS,Tax,TT,CER) Values(1,'") +
                number + "','0','03','A','01-001','K1',1,40,0,0,'','')");
        }
        const fs::path own(set.folder());
        folderB = own.parent_path() / ("乙账套" + own.filename().string());
        outside = own.parent_path() / ("共用存货" + own.filename().string());
        for (const fs::path& folder : {folderB, outside}) {
            fs::remove_all(folder);
            fs::create_directory(folder);
        }
        shared = (outside / "2006.CHD").string();
        pattern = (outside / "*.CHD").string();
        CopyInventoryFile(file, shared);
        BackUpYearFile((folderB / "2006.yqd").string());
        b = std::make_unique<CDaoDatabase>((folderB / "2006.yqd").string());
        for (const char* sql :
             {"Delete From P0", "Delete From CerDir", "Delete From PzMakerBooked",
              "Delete From SysCsTab Where Cs In (9132,9134)",
              "Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9134,0,'年度数据文件标识','乙')"})
            b->execute(sql, platform::dbFailOnError);
        for (CDaoDatabase* year : {&db, b.get()}) {
            year->execute("Delete From SysCsTab Where Cs=9130", platform::dbFailOnError);
            year->execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9130,0,'存货',?)",
                          {std::string_view(pattern)});
        }
        ConfirmSource(db, pattern);
    }
    void TearDown() override {
        b.reset();
        fs::remove_all(folderB);
        fs::remove_all(outside);
        Sequences::TearDown();
    }

    CDaoDatabase& Year(bool a) { return a ? db : *b; }
    CDaoDatabase& Holder() { return Year(aHolds); }
    CDaoDatabase& Other() { return Year(!aHolds); }

    // The generated vouchers of a set and the documents each books: "03_转01" -> documents.
    static Strings Living(CDaoDatabase& year, const std::string& document = {}) {
        return test::ColumnValues(
            year,
            "Select Distinct b.TT||'_'||b.CER From PzMakerBooked b Join CerDir c On c.TT=b.TT And "
            "c.CER=b.CER And Trim(c.LY)=b.LY Where b.St='' And b.GNo<>'' " +
                (document.empty() ? std::string() : "And b.GNo=" + platform::sqlQuote(document) + " ") +
                "Order By 1");
    }
    static Strings Vouchers(CDaoDatabase& year) {
        return test::ColumnValues(year, "Select TT||'_'||CER From CerDir Where Trim(LY)<>'0' Order By 1");
    }
    // The lowest number of March that no voucher of the set has and no mark in the file carries (the
    // program refuses a number marks carry).
    std::string FreeNumber(CDaoDatabase& year) {
        CDaoDatabase inventory(shared);
        for (int n = 1; n < 100; ++n) {
            const std::string number = std::string("转") + (n < 10 ? "0" : "") + std::to_string(n);
            const std::string quoted = platform::sqlQuote(number);
            if (GetSqlLong(&year, "Select Count(*) From CerDir Where TT='03' And CER=" + quoted) == 0 &&
                GetSqlLong(&inventory, "Select Count(*) From GdDir Where TT='03' And CER=" + quoted) == 0)
                return number;
        }
        return {};
    }
    void DeleteIn(CDaoDatabase& year, const std::string& key) {
        CZwPzList list(&year, settings, 0);
        list.Init();
        list.BuildFilter();
        for (int i = 0; i < list.GetItemCount(); ++i)
            list.SetItemSelected(i, list.GetItemText(i, 0) == key);
        for (int i = 0; i < 3; ++i)
            prompt.queueAnswer(Answer::Yes);
        list.DeleteSelected();
        prompt.clear();
    }
    // The inventory program saves a document as it saves a carried one: deleted and inserted again.
    void SavedAgain(const std::string& number) {
        CDaoDatabase inventory(shared);
        const std::string of = " Where GNO=" + platform::sqlQuote(number);
        for (const std::string& sql :
             {"Create Table KeptHead As Select * From GdDir" + of,
              "Create Table KeptLines As Select * From P3" + of, "Delete From P3" + of,
              "Delete From GdDir" + of, std::string("Insert Into GdDir Select * From KeptHead"),
              std::string("Insert Into P3 Select * From KeptLines"), std::string("Drop Table KeptHead"),
              std::string("Drop Table KeptLines")})
            inventory.execute(sql, platform::dbFailOnError);
    }
    std::string ListedIn(CDaoDatabase& year) {
        const std::optional<SourceMarkAudit> audit = AuditSourceMarks(year);
        if (!audit) return "not read: " + prompt.lastText();
        std::string text;
        for (const StaleSourceMark& row : audit->stale)
            text += row.number + ":" + row.voucher + "/" + row.booker + (row.kept ? "K" : "") + " ";
        return text;
    }
    // 单据标记 as a careful user uses it: a kept mark, or one nothing books, is freed only when no living
    // voucher of the other set books the document.
    void FreeUnneededMarks() {
        const std::optional<SourceMarkAudit> audit = AuditSourceMarks(Holder());
        if (!audit) return;
        std::vector<StaleSourceMark> chosen;
        for (const StaleSourceMark& row : audit->stale)
            if ((row.kept || row.booker.empty()) && Living(Other(), row.number).empty())
                chosen.push_back(row);
        if (chosen.empty()) return;
        ASSERT_TRUE(PutRightSourceMarks(Holder(), chosen)) << prompt.lastText();
    }

    // No document booked by both sets' living vouchers, and no dead mark, that the holder's check leaves
    // out.
    std::string Unlisted() {
        const std::string listed = ListedIn(Holder());
        CDaoDatabase inventory(shared);
        std::string faults;
        for (const char* number : kDocuments) {
            const Strings mine = Living(Holder(), number), theirs = Living(Other(), number);
            const bool shown = listed.find(std::string(number) + ":") != std::string::npos;
            if (!mine.empty() && !theirs.empty() && !shown)
                faults += std::string(number) + " booked by both " + mine[0] + "/" + theirs[0] + "; ";
            const std::string mark =
                GetSqlText(&inventory, "Select Coalesce(TT,'')||'_'||Coalesce(CER,'') From GdDir Where GNO=" +
                                           platform::sqlQuote(number) + " And Trim(Coalesce(CER,''))<>''");
            if (mark.empty() || shown) continue;
            const bool named = std::find(mine.begin(), mine.end(), mark) != mine.end() ||
                               std::find(theirs.begin(), theirs.end(), mark) != theirs.end();
            if (!named) faults += std::string(number) + " dead mark " + mark + "; ";
        }
        return faults;
    }
};

TEST_F(TwoSets, RandomTakeoversAndSavesAgainBookNoDocumentTwice) {
    const int steps = FromEnvironment("YQ_TAKEOVER_STEPS", 60);
    const unsigned seed = static_cast<unsigned>(FromEnvironment("YQ_TAKEOVER_SEED", 133));
    std::mt19937 random(seed);
    const auto pick = [&random](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    int takeovers = 0, saves = 0;
    for (int step = 0; step < steps; ++step) {
        const int action = static_cast<int>(pick(10));
        std::string did;
        if (action < 4) {
            const std::string document = kDocuments[pick(std::size(kDocuments))];
            CDaoDatabase& year = Holder();
            const std::string number = FreeNumber(year);
            did = "book " + document + " as " + number;
            // This set through its voucher window, the other as the generator stores a voucher.
            if (!number.empty() && OfferedIn(year, 0, document)) {
                if (aHolds)
                    Generated(number, 0, document);
                else
                    GeneratedIn(year, number, document, 40);
            }
        } else if (action < 6) {
            const bool a = pick(2) == 0;
            const Strings vouchers = Vouchers(Year(a));
            if (!vouchers.empty()) {
                const std::string key = vouchers[pick(vouchers.size())];
                did = std::string(a ? "A" : "B") + " deletes " + key;
                DeleteIn(Year(a), key);
            }
        } else if (action < 7) {
            const Strings vouchers = Vouchers(db);
            const std::string number = FreeNumber(db);
            if (!vouchers.empty() && !number.empty()) {
                const std::string key = vouchers[pick(vouchers.size())];
                did = "A renumbers " + key + " to " + number;
                Renumber(key, number);
            }
        } else if (action < 8) {
            did = aHolds ? "B takes over" : "A takes over";
            aHolds = !aHolds;
            ConfirmSource(Holder(), pattern);
            ++takeovers;
        } else if (action < 9) {
            const std::string document = kDocuments[pick(std::size(kDocuments))];
            did = "saved again " + document;
            SavedAgain(document);
            ++saves;
        } else {
            did = "frees unneeded marks";
            FreeUnneededMarks();
        }
        if (HasFatalFailure()) FAIL() << "seed " << seed << " step " << step << ": " << did;
        const std::string faults = Unlisted();
        ASSERT_EQ(faults, "") << "seed " << seed << " step " << step << ": " << did << "\n"
                              << DocumentMarks(shared) << "\nA " << Record() << "\nB "
                              << testing::PrintToString(Living(*b));
    }
    if (steps >= 100) {
        EXPECT_GT(takeovers, 0);
        EXPECT_GT(saves, 0);
    }
}

}  // namespace
}  // namespace generatortest
