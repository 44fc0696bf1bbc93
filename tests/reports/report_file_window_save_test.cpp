// A report window saving its report files compares each file it holds with what it read or last
// wrote, or another window of the program wrote over that: a file another program changed, made or
// removed meanwhile is not overwritten, the user is told as for a report of the year file, and the
// window keeps its edits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "common/second_process_lock.h"
#include "common/temp_folder.h"
#include "report_fixture.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_doc_commands.h"
#include "reports/report_file_code_refs.h"

namespace {

namespace fs = std::filesystem;

CKwbbData Sheet(const std::string& tag) {
    CKwbbData sheet = test::SizedSheet(2, 2);
    for (std::size_t i = 0; i < sheet.aCells.size(); ++i)
        sheet.aCells[i] = tag + std::to_string(i);
    return sheet;
}

// Logged on, so that a save takes the year file's write lock as it does in the program; a mother
// R.KVZ with its sub-table R/3.WMX.
struct ReportFileSave : test::ReportFixture {
    test::TempFolder folder{"kvz"};

    void SetUp() override {
        ReportFixture::SetUp();
        fs::create_directories(folder.file("R"));
        CKwbbData mother = Sheet("m");
        mother.aCells[0].clear();  // a sub-table text goes only where the mother has none
        ASSERT_TRUE(mother.SaveFile(Path("R.KVZ")));
        CKwbbData sub = test::SizedSheet(2, 2);
        sub.aCells = {"", "s1", "", "s3"};
        ASSERT_TRUE(sub.SaveFile(Path("R/3.WMX")));
    }
    std::string Path(const std::string& name) const { return folder.file(name); }
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().lexically_relative(folder.path()).generic_string()] =
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return files;
    }
    // A window's edit of its first cell, in the layer it edits.
    static void Edit(CKwbbDoc& doc, const std::string& text) {
        if (doc.m_dataMain.aCells.empty())
            doc.m_dataMain = test::SizedSheet(2, 2);  // a new report's first cells
        Type(doc, 0, 0, text);
    }
    // A text typed into a cell's edit layer, counted as the window counts it.
    static void Type(CKwbbDoc& doc, int column, int row, const std::string& text) {
        doc.SetLayerText(column, row, text, doc.m_nEditMode);
        doc.CountChange(true, doc.m_nEditMode, 0);
    }
    // The first column's width set as the window's 行高列宽 sets it.
    static void SetFirstWidth(CKwbbDoc& doc, int width) {
        const std::vector<std::int32_t> widths = doc.m_dataMain.aColWidth;
        const std::vector<std::int32_t> heights = doc.m_dataMain.aRowHeight;
        doc.ApplyRowColSize({0, 0, 0, 0}, width, 0, true, false);
        CBbUndoEntry entry;
        if (doc.SaveSizeUndo(widths, heights, entry)) doc.PushUndo(entry, true, true, true);
    }
    // The two windows of one program on R.KVZ: the mother, and the sub-table R/3.WMX, which holds the
    // mother too; each with its 保存.
    struct Windows {
        CKwbbDoc mother;
        CKwbbDoc sub;
        CKwbbDocCommands motherCommands{mother};
        CKwbbDocCommands subCommands{sub};
    };
    std::unique_ptr<Windows> OpenWindows() const {
        auto windows = std::make_unique<Windows>();
        EXPECT_TRUE(windows->mother.OpenReportData(Path("R.KVZ")));
        EXPECT_TRUE(windows->sub.OpenReportData(Path("R/3.WMX")));
        return windows;
    }
    // Read back: the text of cell (1, 1) and the first column's width in R.KVZ, the first cell of
    // R/3.WMX.
    std::tuple<std::string, int, std::string> Stored() const {
        CKwbbData mother;
        CKwbbData sub;
        EXPECT_TRUE(mother.LoadFile(Path("R.KVZ")));
        EXPECT_TRUE(sub.LoadFile(Path("R/3.WMX")));
        return {CellLayer(mother.aCells.at(mother.CellIndex(1, 1)), 0), mother.aColWidth.at(0),
                sub.aCells.at(0)};
    }
    static std::string Refusal(const std::string& path, bool gone) {
        return "报表文件“" + path + "”" +
               (gone ? "已被其他操作员删除，不能存盘！"
                     : "已被其他操作员修改，不能存盘！\n请记下所作的修改，重新打开后再改。");
    }
};

TEST_F(ReportFileSave, AFileChangedMadeOrRemovedUnderTheWindowIsNotOverwritten) {
    const auto rewrite = [](const std::string& path) {
        return [path] { ASSERT_TRUE(Sheet("x").SaveFile(path)); };
    };
    const struct {
        const char* what;
        const char* opened;
        std::function<void()> change;
        const char* named;
        bool gone;
    } cases[] = {
        {"the mother rewritten", "R.KVZ", rewrite(Path("R.KVZ")), "R.KVZ", false},
        {"the sub-table rewritten", "R/3.WMX", rewrite(Path("R/3.WMX")), "R/3.WMX", false},
        // The sub-table file is not written either: nothing goes before every file is compared.
        {"the mother rewritten under a sub-table", "R/3.WMX", rewrite(Path("R.KVZ")), "R.KVZ", false},
        {"the mother removed under a sub-table", "R/3.WMX", [&] { fs::remove(Path("R.KVZ")); }, "R.KVZ",
         true},
        {"a new report file made meanwhile", "N.KVZ", rewrite(Path("N.KVZ")), "N.KVZ", false},
        {"a new sub-table file made meanwhile", "R/4.WMX", rewrite(Path("R/4.WMX")), "R/4.WMX", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto original = Files();
        {
            CKwbbDoc doc;
            ASSERT_TRUE(doc.OpenReportData(Path(c.opened)));
            Edit(doc, "改过");
            c.change();
            const auto changed = Files();
            prompt.clear();
            EXPECT_FALSE(doc.SaveToFiles(true));
            EXPECT_EQ(prompt.texts(), std::vector<std::string>{Refusal(Path(c.named), c.gone)});
            EXPECT_EQ(Files(), changed);
            EXPECT_TRUE(doc.IsModified());
            EXPECT_EQ(doc.GetLayerText(0, 0, doc.m_nEditMode), "改过");
        }
        // Back to the files every case starts from.
        for (const auto& [name, bytes] : Files())
            if (!original.contains(name)) fs::remove(Path(name));
        for (const auto& [name, bytes] : original)
            std::ofstream(Path(name), std::ios::binary) << bytes;
    }
}

// Another program writes a file after the save compared it, while the save writes its files beside
// them: nothing goes in place, and the refusal names the file written, whichever of the two it is.
TEST_F(ReportFileSave, AFileWrittenWhileTheSaveRunsIsNamedInItsRefusal) {
    const struct {
        const char* what;
        const char* opened;
        const char* written;
    } cases[] = {
        {"the mother's window", "R.KVZ", "R.KVZ"},
        {"the sub-table written under its window", "R/3.WMX", "R/3.WMX"},
        {"the mother written under the sub-table's window", "R/3.WMX", "R.KVZ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto original = Files();
        auto expected = original;
        {
            CKwbbDoc doc;
            ASSERT_TRUE(doc.OpenReportData(Path(c.opened)));
            Edit(doc, "改过");
            report_files::SetFault([&](report_files::FaultPoint point, const std::string& name) {
                if (point != report_files::FaultPoint::pending || !fs::equivalent(name, Path(c.written)))
                    return;
                ASSERT_TRUE(Sheet("x").SaveFile(name));
                expected[c.written] = Files().at(c.written);
            });
            prompt.clear();
            EXPECT_FALSE(doc.SaveToFiles(true));
            report_files::SetFault({});
            EXPECT_EQ(prompt.texts(), std::vector<std::string>{Refusal(Path(c.written), false)});
            EXPECT_NE(expected, original) << "the other program wrote";
            EXPECT_EQ(Files(), expected) << "nothing put in place, nothing left beside";
            EXPECT_TRUE(doc.IsModified());
        }
        for (const auto& [name, bytes] : original)
            std::ofstream(Path(name), std::ios::binary) << bytes;
    }
}

// A save with a column deleted adjusts every sub-table file first: a mother changed under the window
// refuses it before any sub-table is touched.
TEST_F(ReportFileSave, AStructuralSaveComparesBeforeAdjustingAnySubTable) {
    CKwbbDoc doc;
    ASSERT_TRUE(doc.OpenReportData(Path("R.KVZ")));
    const CKwbbData before = doc.m_dataMain;
    doc.DeleteRowsCols(1, 0, 1, 0);
    doc.PushStructureUndo(before, {1, 0, -1, 0});
    ASSERT_TRUE(Sheet("x").SaveFile(Path("R.KVZ")));
    const auto changed = Files();
    EXPECT_FALSE(doc.SaveReportData());
    EXPECT_EQ(prompt.lastText(), Refusal(Path("R.KVZ"), false));
    EXPECT_EQ(Files(), changed);
    EXPECT_TRUE(doc.IsModified());
}

// Two windows of one program on one report: each saves through its 保存 as often as the user likes,
// in either order. The sub-table window writes the mother only when it changed something the mother
// holds, and what one window writes is what the other holds next, so each file read back keeps both
// windows' changes.
TEST_F(ReportFileSave, TwoWindowsOnOneMotherFileBothSaveKeepingTheOthersChanges) {
    enum class Step { Mother, Sub, SubWidth };
    const struct {
        const char* what;
        std::vector<Step> steps;
        int width;  // the first column's width R.KVZ holds at the end
    } cases[] = {
        {"the mother first, each twice", {Step::Mother, Step::Sub, Step::Mother, Step::Sub}, 300},
        {"the sub-table first, each twice", {Step::Sub, Step::Mother, Step::Sub, Step::Mother}, 300},
        // The mother window had nothing unsaved: it takes the width, and its own save keeps it.
        {"the sub-table window sets a width", {Step::SubWidth, Step::Mother, Step::Sub, Step::Mother}, 555},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto original = Files();
        {
            const auto windows = OpenWindows();
            std::string motherText;
            std::string subText;
            for (std::size_t i = 0; i < c.steps.size(); ++i) {
                const std::string n = std::to_string(i);
                const bool inMother = c.steps[i] == Step::Mother;
                if (inMother) {
                    Type(windows->mother, 1, 1, motherText = "母表" + n);
                    EXPECT_TRUE(windows->motherCommands.DoFileSave()) << prompt.lastText();
                } else {
                    if (c.steps[i] == Step::SubWidth) SetFirstWidth(windows->sub, 555);
                    Type(windows->sub, 0, 0, subText = "子表" + n);
                    EXPECT_TRUE(windows->subCommands.DoFileSave()) << prompt.lastText();
                }
                EXPECT_FALSE((inMother ? windows->mother : windows->sub).IsModified());
            }
            EXPECT_EQ(prompt.texts(), std::vector<std::string>{});
            EXPECT_EQ(Stored(), std::make_tuple(motherText, c.width, subText));
        }
        for (const auto& [name, bytes] : original)
            std::ofstream(Path(name), std::ios::binary) << bytes;
    }
}

// Both windows change the mother before either saves, each a part of its own: the mother window a
// text, the sub-table window a width. Both saves go in and the mother keeps both changes.
TEST_F(ReportFileSave, TwoWindowsChangingTheMotherBothSaveKeepingEachPart) {
    const auto windows = OpenWindows();
    Type(windows->mother, 1, 1, "母表改过");
    SetFirstWidth(windows->sub, 555);
    Type(windows->sub, 0, 0, "子表改过");
    EXPECT_TRUE(windows->subCommands.DoFileSave()) << prompt.lastText();
    EXPECT_TRUE(windows->motherCommands.DoFileSave()) << prompt.lastText();
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{});
    EXPECT_EQ(Stored(), std::make_tuple(std::string("母表改过"), 555, std::string("子表改过")));
}

// What the program's windows share is only what they wrote: a mother file another program rewrote
// after the mother window's save refuses the sub-table window's save, every time, though it would
// write only its own file; nothing is written and its edits stay.
TEST_F(ReportFileSave, AnotherProgramsMotherStillRefusesTheSubTableWindow) {
    const auto windows = OpenWindows();
    Type(windows->mother, 1, 1, "母表改过");
    ASSERT_TRUE(windows->motherCommands.DoFileSave()) << prompt.lastText();
    ASSERT_TRUE(Sheet("x").SaveFile(Path("R.KVZ")));  // not through a window of this program
    const auto changed = Files();
    Type(windows->sub, 0, 0, "子表改过");
    for (int attempt = 0; attempt < 2; ++attempt) {
        prompt.clear();
        EXPECT_FALSE(windows->subCommands.DoFileSave());
        EXPECT_EQ(prompt.texts(), std::vector<std::string>{Refusal(Path("R.KVZ"), false)});
        EXPECT_EQ(Files(), changed);
        EXPECT_TRUE(windows->sub.IsModified());
        EXPECT_EQ(windows->sub.GetLayerText(0, 0, 3), "子表改过");
    }
}

// 保存 of a window whose file was removed asks for a name: the same name is a new file then. 另存为
// onto the file the window read, changed meanwhile, is refused like 保存.
TEST_F(ReportFileSave, TheSaveDialogWritesARemovedFileAndRefusesAChangedOne) {
    CKwbbDoc doc;
    CKwbbDocCommands commands{doc};
    ASSERT_TRUE(doc.OpenReportData(Path("R.KVZ")));
    Edit(doc, "改过");
    fs::remove(Path("R.KVZ"));
    prompt.queuePath(Path("R.KVZ"));
    EXPECT_TRUE(commands.DoFileSave()) << prompt.lastText();
    CKwbbData stored;
    ASSERT_TRUE(stored.LoadFile(Path("R.KVZ")));
    EXPECT_EQ(CellLayer(stored.aCells[0], 0), "改过");

    Edit(doc, "再改");
    ASSERT_TRUE(Sheet("x").SaveFile(Path("R.KVZ")));
    const auto changed = Files();
    prompt.queuePath(Path("R.KVZ"));
    EXPECT_FALSE(commands.SaveReport({}, -1));
    EXPECT_EQ(prompt.lastText(), Refusal(Path("R.KVZ"), false));
    EXPECT_EQ(Files(), changed);
    EXPECT_TRUE(doc.IsModified());
}

// A change of code rewrites report files under the year file's write lock; a window compares and
// writes under it too, so while another program holds it nothing is written.
TEST_F(ReportFileSave, TheSaveWaitsForTheYearFilesWriteLock) {
    CKwbbDoc doc;
    ASSERT_TRUE(doc.OpenReportData(Path("R.KVZ")));
    Edit(doc, "改过");
    const auto before = Files();
    {
        test::SecondProcessLock other(db()->name());
        ASSERT_TRUE(other.held());
        db()->setBusyTimeout(50);
        EXPECT_THROW(doc.SaveToFiles(true), platform::SqlError);
        db()->setBusyTimeout(5000);
        EXPECT_EQ(Files(), before);
    }
    EXPECT_TRUE(doc.SaveToFiles(true)) << prompt.lastText();
    EXPECT_NE(Files(), before);
}

}  // namespace
