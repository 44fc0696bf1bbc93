// The report data exchange, reached from the catalogue tree: tables of one year file exported with
// their reporting numbers and loaded into another year file under those numbers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "common/file_size_limit.h"
#include "common/temp_folder.h"
#include "core/kw_mdb_bak.h"
#include "core/store_refusal.h"
#include "report_fixture.h"
#include "reports/bb_upload_dlg.h"
#include "reports/kwbb_catalog_tree.h"
#include "reports/kwbb_doc.h"
#include "res/command_ids.h"
#include "res/report_group_ids.h"
#include "res/report_ids.h"
#include "ui/dialog_fixture.h"
#include "ui/kw_edit.h"

namespace {

using Texts = std::vector<std::string>;

// Starts with the sending account set logged on. db() is its year file until a test logs on to a
// second account set; from then on app.GetYearDatabase() is the receiver's file, while set.db()
// still reaches the sender's.
struct ExchangeFixture : test::ReportFixture {
    void SetUp() override {
        ReportFixture::SetUp();
        ASSERT_TRUE(set.logOn("102"));
    }
    // Cells run row by row, so "100" is the cell at (2,2), the one the tests replace in sub-tables
    // with '250'. The helper returns void because ASSERT_TRUE needs it; a failure ends this helper
    // and not the calling test.
    static void StoreReport(CDaoDatabase* target, int number, const std::string& name) {
        CKwbbData sheet = test::SizedSheet(2, 2);
        sheet.sNa = name;
        sheet.aCells = {"项目", "金额", "收入", "100"};
        ASSERT_TRUE(sheet.SaveAllToDb(number, "", false, target));
    }
    // Each catalogue row becomes one text, number|sub-number|name|reporting number, such as
    // "5|3|三月|12\7". SQL's || gives NULL as soon as one part is NULL, so rows inserted by hand
    // carry '' for an empty reporting number. The ordering puts a report, whose sSubNo is empty,
    // before its sub-tables.
    static Texts Catalog(CDaoDatabase* from) {
        Texts rows;
        platform::Statement read(
            *from, "Select nNo||'|'||sSubNo||'|'||sNa||'|'||srptNo From bbInfo7 Order By nNo,sSubNo");
        while (read.step())
            rows.push_back(read.text(0));
        return rows;
    }
    // Returns the cell texts without number or name, so that a table can be compared with its copy
    // stored under another number in another database.
    static Texts Cells(CDaoDatabase* from, int number, const std::string& subNo) {
        CKwbbData sheet;
        sheet.LoadFromDb(number, subNo, false, from);
        return sheet.aCells;
    }
};

TEST_F(ExchangeFixture, ExportedTablesLoadIntoAnotherYearFileUnderTheirReportingNumbers) {
    StoreReport(db(), 5, "利润表");
    // A sub-table is laid down by hand as a catalogue row here and its cells in bbInfo6 below; it
    // brings no size of its own, that being the report's 2 by 2.
    db()->execute("Insert into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(5,'3','三月','')");
    db()->execute("Insert into bbInfo6(nNo,sSubNo,nx,ny,sValue) Values(5,'3',2,2,'250')");
    test::TempFolder out;
    const std::string file = out.file("甲单位报表数据.bbdata");
    CKwbbTree tree(type);
    tree.FillTree();

    // The handler has to be in place before RunCommand below opens the dialog: the command does
    // not return until the handler has worked the dialog and closed it.
    test::answerModal<CBbUploadDlg>([&](CBbUploadDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "导出报表");
        dialog.control<CKwEdit>(res::kUploadUnit)->setText(QStringLiteral("甲单位"));
        // Report 5 is chosen a second time after its sub-table, and that third choice must add no
        // row.
        for (const ReportKeyPath& key : {ReportKeyPath{"5"}, ReportKeyPath{"5", "3"}, ReportKeyPath{"5"}}) {
            dialog.Tree().SetKeyPath(key);
            dialog.Tree().SelectReportItem();
            dialog.Tree().RunCommand(res::kCmdOpen);
        }
        ASSERT_EQ(dialog.List().GetItemCount(), 2) << "a table is listed once";
        // The refused number shows the first of the two messages expected below and leaves the row
        // free to take "12" next.
        EXPECT_FALSE(dialog.List().SetReportingNumber(0, "12a"));
        ASSERT_TRUE(dialog.List().SetReportingNumber(0, "12"));
        // The number reads 12\7: sub-table 7 of the receiver's report 12, into which the sender's
        // 5\3 is to go.
        ASSERT_TRUE(dialog.List().SetReportingNumber(1, "12\\7"));
        dialog.SetFile(file);
        dialog.OnCommand(res::kIdOk);
        dialog.reject();
    });
    ASSERT_TRUE(tree.RunCommand(res::kCmdExportReports));
    EXPECT_EQ(prompt.texts(),
              (Texts{"上报表号中有非法字符！", "已成功地将报表卸出到文件：\n\t" + file + "！"}));
    // The export also writes the numbers typed in the list into the sender's own catalogue, where
    // srptNo was empty before.
    EXPECT_EQ(Catalog(db()), (Texts{"5||利润表|12", "5|3|三月|12\\7"})) << "the reporting numbers are kept";

    // The receiving unit already has a report 12 of its own.
    test::AccountSet other(app, 2007);
    ASSERT_TRUE(other.logOn("102"));
    // Report 12 exists here under another name, so the load meets one target already there (12)
    // and one that has to be made (12\7).
    StoreReport(app.GetYearDatabase(), 12, "旧表");
    app.GetYearDatabase()->execute("Update bbInfo Set nColNum=2 Where nNo=12");
    std::string tempPath;
    test::answerModal<CBbUploadDlg>([&](CBbUploadDlg& dialog) {
        dialog.SetFile(file);
        // The path is copied while the dialog is open, since the check that the file is gone runs
        // after the dialog has closed.
        tempPath = dialog.TempDatabase().Path();
        ASSERT_EQ(dialog.List().GetItemCount(), 2);
        // The columns are reporting number, the sender's own number and report name. A sub-table
        // is listed under its report's name, 利润表, and not under its own, 三月.
        EXPECT_EQ(dialog.List().GetItemText(1, 0), "12\\7");
        EXPECT_EQ(dialog.List().GetItemText(1, 1), "5\\3");
        EXPECT_EQ(dialog.List().GetItemText(1, 2), "利润表");
        // Nothing was typed here: the sending unit's name came out of the data file.
        EXPECT_EQ(dialog.control<CKwEdit>(res::kUploadUnit)->text(), "甲单位");
        dialog.OnCommand(res::kIdOk);
        dialog.reject();
    });
    CKwbbTree receiving(type);
    ASSERT_TRUE(receiving.RunCommand(res::kCmdLoadReports));
    EXPECT_EQ(prompt.texts().back(), "数据载入完毕！");
    EXPECT_TRUE(tempPath.starts_with(std::filesystem::temp_directory_path().string()));
    EXPECT_FALSE(std::filesystem::exists(tempPath)) << "closing deletes the temporary database";
    CDaoDatabase* year = app.GetYearDatabase();
    // The last column stays empty: the numbers the tables were sent under choose the targets and
    // are not stored as the receiver's own reporting numbers.
    EXPECT_EQ(Catalog(year), (Texts{"12||旧表|", "12|7|甲单位|"}))
        << "report 12 takes the sent content and keeps its name; 12\\7 is named after the sender";
    EXPECT_EQ(Cells(year, 12, ""), Cells(&set.db(), 5, ""));
    EXPECT_EQ(Cells(year, 12, "7"), Cells(&set.db(), 5, "3"));
}

// A sub-table new to the receiving year file is named after the sending unit: a name wider than the
// catalogue's names (a unit named in another program's data file) is refused in words before anything
// is loaded.
TEST_F(ExchangeFixture, ANameWiderThanTheCatalogueIsRefusedBeforeLoading) {
    CBbExchangeDb temp;
    ASSERT_TRUE(temp.Create());
    StoreReport(temp.Database(), 5, "利润表");
    temp.Database()->execute("Insert into bbInfo6(nNo,sSubNo,nx,ny,sValue) Values(5,'3',2,2,'250')");
    // The limit counts two bytes for a Chinese character, as GBK does, not the three of this UTF-8
    // literal: 31 characters make 62 bytes, one character over the 60 allowed.
    const std::string wide = "华东区第一分公司下属第二核算单位暨第三业务部门合并报表专用单位";  // 62 bytes
    // Each pair is source first, target second. The unit's name is the name of target 12\7, so a
    // wide one spoils the second pair and leaves the first acceptable.
    const auto pairs = [](const std::string& unit) {
        return std::vector<BbLoadPair>{{CBbCatalogItem(5, {}), CBbCatalogItem(12, {}, "利润表")},
                                       {CBbCatalogItem(5, "3"), CBbCatalogItem(12, "7", unit)}};
    };
    std::string refusal;
    try {
        // A name too wide leaves LoadReports as a StoreRefusal, whereas a statement failing during
        // the load is told through the prompt and gives 0.
        LoadReports(pairs(wide), db(), temp.Database());
    } catch (const StoreRefusal& refused) {
        refusal = refused.what();
    }
    EXPECT_EQ(refusal, "上报单位超过60个字节，不能存盘！");
    // Report 12 would have fitted, yet it is missing too: the names of all pairs are checked
    // before the first table is written.
    EXPECT_EQ(Catalog(db()), Texts{});
    // The result is the number of tables loaded, here the report and its sub-table.
    EXPECT_EQ(LoadReports(pairs("甲单位"), db(), temp.Database()), 2);
    EXPECT_EQ(Catalog(db()), (Texts{"12||利润表|", "12|7|甲单位|"}));
}

// The unit's name goes into the file's settings, 200 bytes wide: a wider one is refused in words
// before anything is written, the year file's reporting numbers included.
TEST_F(ExchangeFixture, AUnitNameWiderThanTheFileKeepsIsRefusedBeforeExporting) {
    StoreReport(db(), 5, "利润表");
    test::TempFolder out;
    const std::string file = out.file("报表数据.bbdata");
    // A row holds the reporting number, the table's own number and its name, in the order of the
    // dialog's columns.
    const std::vector<BbUploadRow> rows = {{"12", "5", "利润表"}};
    std::string wide;
    for (int i = 0; i < 101; ++i)
        wide += "单";  // 202 bytes
    EXPECT_FALSE(ExportReports(rows, wide, db(), file));
    EXPECT_EQ(prompt.lastText(), "上报单位超过200个字节，不能存盘！");
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(Catalog(db()), Texts{"5||利润表|"});
    // substr counts UTF-8 bytes, three for each 单, so 300 of them keep 100 characters. The limit
    // counts two for each, which makes exactly 200, the widest name accepted.
    EXPECT_TRUE(ExportReports(rows, wide.substr(0, 100 * 3), db(), file));
    EXPECT_EQ(Catalog(db()), Texts{"5||利润表|12"});
}

// A statement failing in the middle of the second table loaded rolls the first back too: the year
// file keeps its old tables whole, and the load done again afterwards brings every table.
TEST_F(ExchangeFixture, ALoadIsOneUnitOfWorkOverEveryChosenTable) {
    CBbExchangeDb temp;
    ASSERT_TRUE(temp.Create());
    StoreReport(temp.Database(), 5, "利润表");
    temp.Database()->execute(
        "Insert into bbInfo6(nNo,sSubNo,nx,ny,sValue) Values(5,'3',1,1,'新'),(5,'3',2,2,'250')");
    StoreReport(db(), 12, "旧表");
    // The old cells are made to differ from the incoming ones; with equal texts a rollback could
    // not be told from a finished load.
    db()->execute("Update bbInfo5 Set sValue='旧'||sValue Where nNo=12");
    db()->execute("Insert into bbInfo6(nNo,sSubNo,nx,ny,sValue) Values(12,'7',1,1,'旧'),(12,'7',2,2,'1')");
    const Texts oldMother = Cells(db(), 12, "");
    const Texts oldSub = Cells(db(), 12, "7");
    // The report comes first and its sub-table second, so a failure in the sub-table finds the
    // report already written and shows whether that is taken back.
    const std::vector<BbLoadPair> pairs = {{CBbCatalogItem(5, {}), CBbCatalogItem(12, {}, "旧表")},
                                           {CBbCatalogItem(5, "3"), CBbCatalogItem(12, "7", "甲单位")}};

    // The trigger lets the sub-table's cell (1,1) through and aborts at (2,2), because it looks at
    // nx=2. It watches bbInfo6, where sub-table cells are kept, so the report's cells in bbInfo5
    // are not held up.
    db()->execute(
        "Create Trigger refuse Before Insert On bbInfo6 When New.nx=2 "
        "Begin Select Raise(Abort,'磁盘已满'); End",
        platform::dbFailOnError);
    EXPECT_EQ(LoadReports(pairs, db(), temp.Database()), 0);
    ASSERT_EQ(prompt.texts().size(), 1u);
    EXPECT_NE(prompt.texts()[0].find("磁盘已满"), std::string::npos);
    EXPECT_EQ(Cells(db(), 12, ""), oldMother);
    EXPECT_EQ(Cells(db(), 12, "7"), oldSub);

    db()->execute("Drop Trigger refuse", platform::dbFailOnError);

    // A value outside the sheet in a hostile data file refuses the load as a whole too.
    temp.Database()->execute("Insert into bbInfo6(nNo,sSubNo,nx,ny,sValue) Values(5,'3',1,3,'越界')");
    // The stray cell has ny=3 in a sheet of 2 by 2. The message names the table by its number in
    // the data file, 5\3, not by its target 12\7.
    EXPECT_EQ(LoadReports(pairs, db(), temp.Database()), 0);
    EXPECT_EQ(prompt.texts().back(), "子表5\\3有行、栏范围以外的单元格，打开文档失败。");
    EXPECT_EQ(Cells(db(), 12, ""), oldMother);
    EXPECT_EQ(Cells(db(), 12, "7"), oldSub);
    // Takes out just the stray cell, so the same pairs can load from the same data file.
    temp.Database()->execute("Delete From bbInfo6 Where ny=3");

    EXPECT_EQ(LoadReports(pairs, db(), temp.Database()), 2);
    EXPECT_EQ(prompt.texts().back(), "数据载入完毕！");
    EXPECT_EQ(Cells(db(), 12, ""), Cells(temp.Database(), 5, ""));
    EXPECT_EQ(Cells(db(), 12, "7"), Cells(temp.Database(), 5, "3"));
}

// The temporary databases of runs that ended without deleting them go at the next start; those of
// a run still going, and every other file, stay.
TEST(ExchangeTempFiles, ThoseOfEndedRunsAreRemoved) {
    test::TempFolder folder;
    const std::string own = std::to_string(::getpid());
    const std::string ended = "2147483000";  // above any process number the system hands out
    // A file goes when its name has the prefix, a process number that is no longer running and the
    // .bbdata ending, with or without -journal. Each of the last four rows breaks one of these: a
    // running process, another ending, x in place of a number, no prefix.
    const struct {
        std::string name;
        bool stale;
    } files[] = {
        {"BbDataMDB_" + ended + "_a1b2c3.bbdata", true},
        {"BbDataMDB_" + ended + "_a1b2c3.bbdata-journal", true},
        {"BbDataMDB_" + own + "_d4e5f6.bbdata", false},
        {"BbDataMDB_" + ended + "_a1b2c3.txt", false},
        {"BbDataMDB_x_a1b2c3.bbdata", false},
        {"单位报表数据.bbdata", false},
    };
    for (const auto& file : files)
        std::ofstream(folder.file(file.name)) << "x";
    // The count covers the journal as well as the database it belongs to, hence 2.
    EXPECT_EQ(RemoveStaleExchangeDbs(folder.path()), 2);
    for (const auto& file : files)
        EXPECT_EQ(std::filesystem::exists(folder.file(file.name)), !file.stale) << file.name;

    CBbExchangeDb temp;
    ASSERT_TRUE(temp.Create());
    // Ties the made-up names above to the real ones: Create puts this process's number into the
    // file name, which is what the clearing goes by.
    EXPECT_TRUE(std::filesystem::path(temp.Path()).filename().string().starts_with("BbDataMDB_" + own + "_"));
    RemoveStaleExchangeDbs(std::filesystem::path(temp.Path()).parent_path().string());
    EXPECT_TRUE(std::filesystem::exists(temp.Path())) << "this run's own database stays";
}

// The system's temporary folder named by TMPDIR for the test's span.
class ScopedTmpDir {
  public:
    explicit ScopedTmpDir(const std::string& folder) {
        // The value is copied into a string because setenv may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv("TMPDIR")) saved_ = old;
        Point(folder);
    }
    ~ScopedTmpDir() {
        if (saved_) {
            setenv("TMPDIR", saved_->c_str(), 1);
        } else {
            // A variable that was not set before is removed again; setting it to "" would leave
            // the environment different from how it was found.
            unsetenv("TMPDIR");
        }
    }
    // A copy would restore the variable a second time, at the end of its own life.
    ScopedTmpDir(const ScopedTmpDir&) = delete;
    ScopedTmpDir& operator=(const ScopedTmpDir&) = delete;
    // Moves TMPDIR without saving anything, so a test can switch folders while one living object
    // still holds the value to restore.
    static void Point(const std::string& folder) { setenv("TMPDIR", folder.c_str(), 1); }

  private:
    // Empty when TMPDIR was not set, which differs from set to an empty text.
    std::optional<std::string> saved_;
};

// Opening a report data file writes only the temporary database. A temporary folder that is not
// there, or that fills while the database is made or while the file is read into it, is named to the
// user with what is wrong with it, and nothing is said to be undone; no temporary file stays, the
// list stays empty, the year file keeps its reports, and the same file opens once the folder takes it.
TEST_F(ExchangeFixture, ATemporaryFolderThatTakesNoDatabaseIsNamedAndChangesNothing) {
    // A report whose rows need far more room than the temporary database's empty tables.
    CKwbbData sheet = test::SizedSheet(80, 12);
    // All 960 cells are filled below, so that reading the file in makes the temporary database
    // grow well beyond its empty size.
    sheet.sNa = "收支明细表";
    for (std::string& cell : sheet.aCells)
        cell = "本月收入合计金额";
    ASSERT_TRUE(sheet.SaveAllToDb(5, "", false, db()));
    test::TempFolder out;
    const std::string file = out.file("甲单位报表数据.bbdata");
    ASSERT_TRUE(ExportReports({{"12", "5", "收支明细表"}}, "甲单位", db(), file));
    const Texts catalog = Catalog(db());

    // Kept apart from the folder of the data file, so that an empty folder later means no
    // temporary database was left. Declared before the object that points TMPDIR at it, it also
    // outlives that object.
    test::TempFolder tmp{"tmp"};
    ScopedTmpDir pointed(tmp.path());
    std::uintmax_t empty = 0;
    std::uintmax_t read = 0;
    {
        // A trial run measures the database just made and after the import. The block ends the
        // probe before the cases start, as its file would otherwise lie in the folder they expect
        // to find empty.
        CBbExchangeDb probe;
        ASSERT_TRUE(probe.Create());
        empty = std::filesystem::file_size(probe.Path());
        ASSERT_TRUE(CKwMDBBak(probe.Database()).ReadFile(file, CKwMDBBak::kImport));
        read = std::filesystem::file_size(probe.Path());
    }
    // The limit used below is the middle of the two sizes. A gap of more than 32768 bytes keeps it
    // over 16384 away from both, so creation fits and reading in does not.
    ASSERT_GT(read, empty + 32768);
    // A path inside the folder that is named but not created.
    const std::string missing = tmp.file("不存在");
    const std::string full = "临时文件夹“" + tmp.path() + "”已满（或已达到容许的大小），";
    const struct {
        const char* what;
        std::string folder;
        rlim_t limit;
        std::string told;
    } cases[] = {
        {"no such folder", missing, RLIM_INFINITY,
         "临时文件夹“" + missing + "”不能写入（不存在、只读或没有写入的权限），不能建立临时数据库！"},
        {"full while the file is read in", tmp.path(), (empty + read) / 2,
         full + "报表数据文件“" + file + "”未能打开！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::answerModal<CBbUploadDlg>([&](CBbUploadDlg& dialog) {
            prompt.clear();
            ScopedTmpDir::Point(c.folder);
            {
                // The limit holds for this one SetFile; the block lifts it before the same dialog
                // opens the file again.
                test::FileSizeLimit limit(c.limit);
                dialog.SetFile(file);
            }
            // Exactly one message: the failure is told once, with no second text about anything
            // undone.
            EXPECT_EQ(prompt.texts(), Texts{c.told});
            EXPECT_EQ(dialog.List().GetItemCount(), 0);
            EXPECT_FALSE(dialog.TempDatabase().IsOpen());
            EXPECT_TRUE(std::filesystem::is_empty(tmp.path())) << "no temporary file stays";
            ScopedTmpDir::Point(tmp.path());
            dialog.SetFile(file);
            EXPECT_EQ(prompt.texts().back(),
                      "已成功打开报表数据文件：\n\t" + file + "，\n请选择要载入的报表！");
            EXPECT_EQ(dialog.List().GetItemCount(), 1);
            dialog.reject();
        });
        // The handler above runs inside this command, once for each case; the catalogue is
        // compared after the dialog has closed.
        ASSERT_TRUE(CKwbbTree(type).RunCommand(res::kCmdLoadReports));
        EXPECT_EQ(Catalog(db()), catalog);
    }
}

TEST_F(ExchangeFixture, RowsPairOnlyWithTargetsOfTheirKindAndMissingLevelsAreMade) {
    StoreReport(db(), 12, "收支表");
    // A report goes to a report and a sub-table to a sub-table. Target 12\7 need not exist, as its
    // report 12 does; 9\1 is refused because the year file has no report 9, and an empty target is
    // no target.
    const struct {
        const char* source;
        const char* target;
        bool loadable;
    } rows[] = {
        {"5", "12", true},     {"5\\3", "12\\7", true}, {"5\\3", "12", false},
        {"5", "12\\7", false}, {"5\\3", "9\\1", false}, {"5", "", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.source) + " -> " + row.target);
        EXPECT_EQ(CheckUploadRow(row.source, row.target, db()), row.loadable);
    }
    std::vector<CBbCatalogItem> tree;
    // Report 12 is there, but 12\7 is not, so target 12\7\2 gives two pairs: the table itself
    // first, then the level 7 it hangs under.
    const auto pairs = PairForLoading({{"12\\7\\2", "5\\3", "利润表"}}, "乙单位", db(), tree);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].target.sNa, "乙单位");
    EXPECT_EQ(pairs[1].target.sSubNo, "7");
    EXPECT_EQ(pairs[1].target.sNa, "?") << "the missing level between report and target";
    // Source number 0 stands for no source: the level is made without content to copy.
    EXPECT_EQ(pairs[1].source.nNo, 0);
}

TEST_F(ExchangeFixture, ReportingNumbersAreEditedInPlaceInTheList) {
    StoreReport(db(), 5, "利润表");
    CKwbbTree tree(type);
    tree.FillTree();
    test::answerModal<CBbUploadDlg>([&](CBbUploadDlg& dialog) {
        dialog.Tree().SetKeyPath(ReportKeyPath{"5"});
        dialog.Tree().SelectReportItem();
        dialog.Tree().RunCommand(res::kCmdOpen);
        ASSERT_EQ(dialog.List().GetItemCount(), 1);
        EXPECT_GE(dialog.List().width(), dialog.List().sizeHint().width()) << "every column in sight";
        dialog.List().SelectItem(0);
        // The keys go straight to the editor and are handled before sendEvent returns, so the cell
        // can be checked at once. The closing key, Enter or Esc, carries no text.
        const auto type = [](QWidget* editor, const QString& text, int key) {
            for (const QChar c : text) {
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(editor, &press);
            }
            QKeyEvent end(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(editor, &end);
        };
        // The three edits follow one another on the same cell: Enter stores 12, Esc drops the 9,
        // and 1a is refused on Enter, so the cell shows 12 after each.
        const struct {
            const char* typed;
            int key;
            const char* shown;
        } edits[] = {{"12", Qt::Key_Return, "12"}, {"9", Qt::Key_Escape, "12"}, {"1a", Qt::Key_Return, "12"}};
        for (const auto& edit : edits) {
            SCOPED_TRACE(edit.typed);
            ASSERT_TRUE(dialog.List().SendCommand(res::kCmdModify));
            auto* editor = dialog.List().CurrentView().viewport()->findChild<QLineEdit*>();
            ASSERT_NE(editor, nullptr) << "the number is edited over its cell";
            // The old number is selected as a whole, so typing replaces it: 9 typed over 12 gives
            // 9, not 129.
            EXPECT_EQ(editor->selectedText().toStdString(), dialog.List().GetItemText(0, 0));
            type(editor, QString::fromUtf8(edit.typed), edit.key);
            EXPECT_TRUE(editor->isHidden());
            EXPECT_EQ(dialog.List().GetItemText(0, 0), edit.shown);
            EXPECT_TRUE(dialog.isVisible()) << "Enter and Esc end the edit, not the dialog";
            // The closed editor is hidden and waits for deletion. Unless it is deleted here,
            // findChild in the next round could return it instead of the new one.
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        dialog.reject();
    });
    ASSERT_TRUE(tree.RunCommand(res::kCmdExportReports));
    // The one message comes from 1a; the edit left with Esc says nothing, and since the dialog is
    // rejected without OK there is no export message.
    EXPECT_EQ(prompt.texts(), Texts{"上报表号中有非法字符！"});
}

TEST_F(ExchangeFixture, TheMotherKeepsItsReportingNumberWhenASubTableIsSaved) {
    StoreReport(db(), 5, "利润表");
    db()->execute("Update bbInfo7 Set srptNo='12' Where nNo=5");
    db()->execute("Insert into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(5,'3','三月','12\\7')");
    const struct {
        const char* what;
        std::function<void(CKwbbDoc&)> edit;
    } saves[] = {
        {"a row inserted", [](CKwbbDoc& doc) { doc.InsertRows(1, 1); }},
        {"a column inserted", [](CKwbbDoc& doc) { doc.InsertCols(1, 1); }},
        {"a password set", [](CKwbbDoc& doc) { ASSERT_TRUE(doc.SetPasswords("", "甲1")); }},
    };
    // The saves run on the same year file one after another, so each one starts from what the last
    // left and both reporting numbers have to survive all three.
    for (const auto& save : saves) {
        SCOPED_TRACE(save.what);
        CKwbbDoc doc;
        // These fields name sub-table 5\3 and must be set before OpenFromDatabase, which takes no
        // arguments and reads what they name.
        doc.m_nSaveKind = 1;
        doc.m_nReportNo = 5;
        doc.m_strSubNo = "3";
        ASSERT_TRUE(doc.OpenFromDatabase());
        save.edit(doc);
        ASSERT_TRUE(doc.SaveReportData());
        EXPECT_EQ(Catalog(db()), (Texts{"5||利润表|12", "5|3|三月|12\\7"}));
    }
}

TEST_F(ExchangeFixture, AReportNewToTheYearFileBringsItsSubTablesOnTheFirstLoad) {
    StoreReport(db(), 5, "利润表");
    db()->execute("Insert into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(5,'3','三月','')");
    db()->execute("Insert into bbInfo6(nNo,sSubNo,nx,ny,sValue) Values(5,'3',2,2,'250')");
    test::AccountSet other(app, 2007);
    ASSERT_TRUE(other.logOn("102"));
    CDaoDatabase* year = app.GetYearDatabase();
    std::vector<CBbCatalogItem> tree;
    // The sub-table listed before its report.
    const auto pairs =
        PairForLoading({{"12\\7", "5\\3", "利润表"}, {"12", "5", "利润表"}}, "甲单位", year, tree);
    // The receiving year file is empty, so 12\7 has no report to hang under until 12 is made. Both
    // arrive in this one load although the sub-table is listed first; the source is the sender's
    // year file itself, without a data file between.
    EXPECT_EQ(LoadReports(pairs, year, &set.db()), 2);
    // A report new to the year file takes the name it was sent with, while its sub-table takes the
    // sending unit's name in place of 三月.
    EXPECT_EQ(Catalog(year), (Texts{"12||利润表|", "12|7|甲单位|"}));
    EXPECT_EQ(Cells(year, 12, "7"), Cells(&set.db(), 5, "3"));
}

}  // namespace
