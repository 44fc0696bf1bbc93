// The record's stamps and the year files it names, as a restore writes them and a log-on reads them: the
// stamps kept past the limit are those written last, and the names of other year files are only plain
// names of files beside the year file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "reports/report_file_record.h"
#include "reports/report_file_tree.h"

namespace {

using Strings = std::vector<std::string>;

std::string Mark(int i) {
    std::string mark = std::to_string(i);
    return std::string(64 - mark.size(), 'f') + mark;  // digest order is not write order
}

Strings Kept(CDaoDatabase* db) {
    Strings kept;
    platform::Statement row(*db, "Select sMark From bbCodeMark Order By rowid");
    while (row.step())
        kept.push_back(row.text(0));
    return kept;
}

struct RecordMarks : ::testing::Test {
    CDaoDatabase db{":memory:", CDaoDatabase::OpenMode::Create};
    void SetUp() override { report_files::TakeUpRecord(&db); }
    void Stamp(int from, int to) {
        const std::string year = report_files::ReadTree(&db).year;
        for (int i = from; i <= to; ++i)
            report_files::StampContent(&db, Mark(i), "", year);
    }
};

// A restore: the data it replaces stamped 11 to 40 after the backup's 1 to 10. The replaced record's
// stamps are the newest, each in the order written, and past the limit those written last stay.
TEST_F(RecordMarks, ARestoreKeepsTheNewestStamps) {
    Stamp(1, 40);
    const std::any before = RecordBeforeRestore(&db);
    // The backup's record: stamps 1 to 10 and one of its own, 41, written before the restore's.
    db.execute("Delete From bbCodeMark Where rowid>10", platform::dbFailOnError);
    Stamp(41, 41);
    SettleRestoredFiles(&db, before);
    report_files::ForgetOldMarks(&db, {}, 20);
    Strings newest;
    for (int i = 21; i <= 40; ++i)
        newest.push_back(Mark(i));
    EXPECT_EQ(Kept(&db), newest);
}

// The record written again as it was read (an import) keeps its stamps in the order written.
TEST_F(RecordMarks, ARecordWrittenAgainKeepsTheOrderOfItsWrites) {
    Stamp(1, 30);
    report_files::WriteRecord(&db, report_files::ReadRecord(&db));
    report_files::ForgetOldMarks(&db, {Mark(3)}, 10);
    Strings kept{Mark(3)};
    for (int i = 21; i <= 30; ++i)
        kept.push_back(Mark(i));
    EXPECT_EQ(Kept(&db), kept);
}

// Names of other year files: a damaged or hostile copy's paths out of the folder, hidden names and
// names without end are not read.
TEST_F(RecordMarks, OnlyPlainNamesOfFilesBesideTheYearFileAreRead) {
    platform::Statement name(db, "Insert Into bbCodeYear(sFile) Values(?)");
    for (const char* each :
         {"2025.yqd", "../x.yqd", "/tmp/x.yqd", "sub/x.yqd", "..", ".", ".hidden.yqd", "a\\b.yqd", ""}) {
        name.reset();
        name.bind(1, each);
        name.step();
    }
    EXPECT_EQ(report_files::ReadTree(&db).years, (std::set<std::string>{"2025.yqd"}));
    for (int i = 0; i < 100000; ++i) {
        name.reset();
        name.bind(1, "absent" + std::to_string(i) + ".yqd");
        name.step();
    }
    const std::set<std::string> years = report_files::ReadTree(&db).years;
    EXPECT_TRUE(years.contains("2025.yqd"));
    EXPECT_LE(years.size(), 200u);
}

// A year file of the folder names others: only a file beside it, reached by its plain name and not by a
// link, is read, and read only: one cut off inside a write keeps its journal for its own program.
TEST(RecordYears, OnlyTheFolderOwnYearFilesAreReadAndNeverWritten) {
    namespace fs = std::filesystem;
    const test::TempFolder folder{"set"};
    const test::TempFolder outside{"out"};
    const auto made = [](const std::string& path, const std::string& mark) {
        auto db = std::make_unique<CDaoDatabase>(path, CDaoDatabase::OpenMode::Create);
        report_files::TakeUpRecord(db.get());
        db->execute("Update bbCodeHead Set sYear='history'", platform::dbFailOnError);
        report_files::StampContent(db.get(), mark, "", "history");
        return db;
    };
    auto year = made(folder.file("2024.yqd"), Mark(1));
    made(folder.file("2025.yqd"), Mark(2)).reset();
    made(outside.file("y.yqd"), Mark(5)).reset();
    {
        // 2026 cut off inside a write: the file and its journal as the write left them.
        auto writing = made(folder.file("w.yqd"), Mark(3));
        platform::Transaction work(*writing);
        writing->execute("Delete From bbCodeMark", platform::dbFailOnError);
        report_files::StampContent(writing.get(), Mark(4), "", "history");
        fs::copy_file(folder.file("w.yqd"), folder.file("2026.yqd"));
        ASSERT_TRUE(fs::exists(folder.file("w.yqd-journal")));
        fs::copy_file(folder.file("w.yqd-journal"), folder.file("2026.yqd-journal"));
    }
    fs::remove(folder.file("w.yqd"));
    fs::create_symlink(outside.file("y.yqd"), folder.file("link.yqd"));
    platform::Statement name(*year, "Insert Into bbCodeYear(sFile) Values(?)");
    for (const std::string& each :
         {std::string("2025.yqd"), std::string("2026.yqd"), std::string("link.yqd"),
          "../" + fs::path(outside.path()).filename().string() + "/y.yqd", outside.file("y.yqd")}) {
        name.reset();
        name.bind(1, each);
        name.step();
    }
    const auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string journal = bytes(folder.file("2026.yqd-journal"));
    std::set<std::string> elsewhere;
    report_files::WithOtherYears(year.get(), report_files::ReadRecord(year.get()),
                                 {Mark(2), Mark(4), Mark(5)}, true, &elsewhere);
    EXPECT_TRUE(elsewhere.contains(Mark(2)));
    EXPECT_FALSE(elsewhere.contains(Mark(5)));
    EXPECT_FALSE(elsewhere.contains(Mark(4)));
    EXPECT_EQ(bytes(folder.file("2026.yqd-journal")), journal);
}

}  // namespace
