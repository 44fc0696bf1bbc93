// Consolidation (F8) and audit (F7) of an open sub-table, run through the report view's commands.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <filesystem>

#include "report_fixture.h"
#include "reports/bb_audit_dlg.h"
#include "reports/bb_spin.h"
#include "reports/bb_sum.h"
#include "reports/bb_sum_dlg.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_view.h"
#include "res/report_group_ids.h"
#include "ui/dialog_fixture.h"
#include "ui/list_ctrl.h"

namespace {

using Texts = std::vector<std::string>;

// A source line is a file path, then a report number, then a sub-table key that may itself hold
// backslashes. So "/a/2006.yqd\7\3\1" splits into the path, 7 and "3\1", and "/a/表.WMX" is a file
// source with no number, given as -1. "/a/2006\7\3" is refused because no file extension marks
// where the path ends.
TEST(ReportSumSource, YearFileAndSubTableKeyStayApart) {
    const struct {
        const char* line;
        bool parsed;
        const char* path;
        int number;
        const char* subNo;
    } cases[] = {
        {"/a/2006.yqd\\7\\3\\1", true, "/a/2006.yqd", 7, "3\\1"},
        {"/a/2006.yqd\\7\\", true, "/a/2006.yqd", 7, ""},
        {"D:\\zt\\2006.yqd\\7\\3", true, "/zt/2006.yqd", 7, "3"},
        {"/a/表.WMX", true, "/a/表.WMX", -1, ""},
        {"/a/2006\\7\\3", false, "", 0, ""},
        {"汇总", false, "", 0, ""},
        {"/a/2006.yqd\\99999999999\\3", false, "", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::optional<BbSumSource> source = ParseSumSource(c.line);
        ASSERT_EQ(source.has_value(), c.parsed);
        if (!source) continue;
        EXPECT_EQ(source->path, c.path);
        EXPECT_EQ(source->number, c.number);
        EXPECT_EQ(source->subNo, c.subNo);
        if (c.number >= 0) {
            // Only numbered sources make the round trip; a file source with number -1 skips it.
            EXPECT_EQ(ParseSumSource(SumSourceLine(*source))->subNo, c.subNo) << "round trip";
        }
    }
    // Relative paths and drive letters are read from the account set's folder.
    EXPECT_EQ(ParseSumSource("zt\\2006.yqd\\7\\3", "/sets/a")->path, "/sets/a/zt/2006.yqd");
    // The drive letter is dropped and the rest is joined to the folder given. Without a folder, as
    // in the table above, the same kind of path starts at "/".
    EXPECT_EQ(ParseSumSource("D:\\zt\\表.KVZ", "/sets/a")->path, "/sets/a/zt/表.KVZ");
    // A long run of levels is walked without recursion.
    std::string levels;
    for (int i = 0; i < 100000; ++i)
        levels += "\\1";
    // The expected key drops the first backslash, which only parts the number 7 from the key.
    EXPECT_EQ(ParseSumSource("/a/2006.yqd\\7" + levels)->subNo, levels.substr(1));
}

// Settings that differ from the defaults are written as one digit each in field order before an
// escape character, so {3, 2, false} becomes "320". The defaults {0, 2, true} write no prefix,
// which leaves the bare program text.
TEST(ReportSumSettings, DefaultsStoreTheProgramAloneAndReductionScalesSources) {
    const BbSumSettings changed{3, 2, false, "开始 结束"};
    EXPECT_EQ(ComposeSumSettings(changed), "320\x1b开始 结束");
    const BbSumSettings read = ReadSumSettings(ComposeSumSettings(changed), "T");
    EXPECT_EQ(read.reduction, 3);
    EXPECT_FALSE(read.clearTarget);
    EXPECT_EQ(read.program, "开始 结束");
    EXPECT_EQ(ComposeSumSettings({0, 2, true, "P"}), "P");
    // A stored text of nothing but white space counts as empty, so the fallback program passed as
    // second argument comes back.
    EXPECT_EQ(ReadSumSettings(" \r\n", "T").program, "T");

    std::vector<std::string> target{"", "x"};
    // A reduction of 3 divides by 1000: 123456 becomes 123.456 and, at two decimals, 123.46. The
    // source's 5 is not added to "x", because the target already holds a text there.
    AddSumSource(target, 1, 2, {{2, 2}, {2, 2}}, {1, 2, {"123456", "5"}}, 3, 2);
    EXPECT_EQ(target, (Texts{"123.46", "x"})) << "a text stays a text";
}

// Stores report 7 with a mother table and the sub-tables 1, 2, 3 and 9, then opens 9 as the
// consolidation's target. The expected sums below depend on these values, so a changed cell here
// changes the results of several tests.
struct CheckFixture : test::ReportFixture {
    void SetUp() override {
        ReportFixture::SetUp();
        ASSERT_TRUE(set.logOn("102"));
        CKwbbData sheet = test::SizedSheet(2, 3);
        sheet.sNa = "单位汇总表";
        sheet.aNumFormat[0] = {-1, 0};  // A1 is a text cell
        ASSERT_TRUE(sheet.SaveAllToDb(7, "", false, db()));
        const struct {
            const char* sub;
            Texts values;  // A1 B1 C1 A2 B2 C2
        } units[] = {
            {"1", {"甲", "1.5", "10", "", "合计", "1"}},
            {"2", {"乙", "2", "20", "", "3", "1"}},
            {"3", {"丙", "3", "30", "", "4", "1"}},
            {"9", {"汇总", "99", "", "", "", "旧"}},
        };
        // Each unit gets one row in bbInfo7 and one row in bbInfo6 per cell with a value; empty
        // cells get none. The index runs along the rows and the stored positions start at 1, so i
        // = 4 is B2 with nx 2 and ny 2.
        for (const auto& unit : units) {
            db()->execute("Insert into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(7,?,'单位','')", {unit.sub});
            for (std::size_t i = 0; i < unit.values.size(); ++i)
                if (!unit.values[i].empty())
                    db()->execute("Insert into bbInfo6(nNo,sSubNo,nx,ny,sValue) Values(7,?,?,?,?)",
                                  {std::string_view(unit.sub), std::int64_t(i % 3 + 1),
                                   std::int64_t(i / 3 + 1), std::string_view(unit.values[i])});
        }
        // These three fields tell OpenFromDatabase, which takes no arguments, what to load, so
        // they must be set before the call.
        doc.m_nSaveKind = 1;
        doc.m_nReportNo = 7;
        doc.m_strSubNo = "9";
        ASSERT_TRUE(doc.OpenFromDatabase());
        doc.m_nEditMode = 3;
    }
    // Reads layer 3, the figures, in the order A1 B1 C1 A2 B2 C2 that the expected lists use.
    Texts SubTexts() {
        Texts texts;
        doc.GetCellTexts(texts, 3);
        return texts;
    }
    // Asks the view for a command's state without running it.
    bool Enabled(CKwbbView& view, int id) {
        CommandState state(id);
        view.OnUpdateCommand(state);
        return state.IsEnabled();
    }
    CKwbbDoc doc;
};

// B1 is 1.5 + 2 + 3 = 6.5 and C1 is 10 + 20 + 30 = 60. B2 is 3 + 4 = 7, as the "合计" of unit 1 is
// skipped. The 99 that stood in B1 is not part of the sum, and "旧" stays in C2 although each unit
// has a 1 there.
TEST_F(CheckFixture, ConsolidationSumsTheUnitSubTablesIntoNumericCellsOnly) {
    CKwbbView view(doc);
    ASSERT_TRUE(Enabled(view, res::kCmdReportSum));
    test::answerModal<CBbSumDlg>([](CBbSumDlg& dialog) {
        // The quote in the pattern is a character to match, not the end of a statement.
        dialog.SetEditText("开始\r\n  母表号 7 //本表\r\n  子表号 [1-3];9'\r\n结束\r\n");
        // Generating replaces the program in the edit box with the source lines and switches to
        // view 1. [1-3] finds three sub-tables, while 9' matches none because no key contains a
        // quote.
        dialog.OnCommand(res::kSumGenerate);
        EXPECT_EQ(dialog.View(), 1);
        EXPECT_EQ(SplitSumSources(dialog.EditText()).size(), 3u) << dialog.EditText();
        dialog.OnCommand(res::kIdOk);
    });
    ASSERT_TRUE(view.OnCommand(res::kCmdReportSum));
    EXPECT_EQ(SubTexts(), (Texts{"汇总", "6.5", "60", "", "7", "旧"}))
        << "texts stay; a label in a source adds nothing; the old number was cleared first";
    // The whole consolidation is a single undo step, however many cells it filled.
    ASSERT_EQ(doc.m_arrUndo.size(), 1u);
    EXPECT_EQ(doc.m_dataMain.sExtraText, "开始\n  母表号 7 //本表\n  子表号 [1-3];9'\n结束")
        << "the changed program is kept with the report";
    EXPECT_TRUE(prompt.texts().empty());
}

TEST_F(CheckFixture, ProgramErrorsNameTheirLine) {
    BbSumContext context{"yqd", set.yearFile(), 7, "9"};
    const struct {
        const char* program;
        const char* message;
    } cases[] = {
        {"开始\n年度 03\n结束", "第2行错误：\n\n年度错误！"},
        {"开始\n\n母表号 10:2\n结束", "第3行错误：\n\n母表号错误！"},
        {"开始 开始", "第1行错误：\n\n“开始”无“”配对！"},
        {"结束", "第1行错误：\n\n“结束”无“开始”配对！"},
        {"开始 x", "第1行错误：\n\n无先导词！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        prompt.clear();
        EXPECT_TRUE(GenerateSumSources(c.program, context).empty());
        EXPECT_EQ(prompt.texts(), (Texts{c.message}));
    }
    prompt.clear();
    // The program names no file or report, so both come from the context. The four sources are the
    // mother table with its empty key and the sub-tables 1, 2 and 3; 9 is left out as the
    // context's own sub-table.
    EXPECT_EQ(GenerateSumSources("开始 子表号 * 结束", context).size(), 4u)
        << "* matches the mother table too, but never the target 9 itself";
}

TEST_F(CheckFixture, ProgramsFindFilesInAnyCaseAndStayBounded) {
    BbSumContext context{"yqd", set.yearFile(), 7, "9"};
    // The length has to be given, since a string built from the literal alone would end at the
    // zero byte and be empty.
    const std::string nul("\0", 1);
    const struct {
        std::string program;
        std::size_t lines;
        const char* message;
    } cases[] = {
        {"开始 文件 yqd 母表号 7 子表号 1 结束", 1, nullptr},  // the program is read in capitals
        {"开始 母表号 1:2000000000 子表号 1 结束", 1, nullptr},
        {"开始\n母表号 1:99999999999999999999\n结束", 0, "第2行错误：\n\n母表号错误！"},
        {"开始 母表号 7 子表号 1 结束" + nul + "开始 母表号 7 子表号 2 结束", 1, nullptr},
        {"开始 账套位置 " + set.folder() + nul + "/x 母表号 7 子表号 1 结束", 0, nullptr},
    };
    // The wide range gives one line because only report 7 has a sub-table 1, whereas an upper end
    // too large for a number is an error. Nothing after a zero byte adds a source, so the doubled
    // program gives one line instead of two.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        prompt.clear();
        EXPECT_EQ(GenerateSumSources(c.program, context).size(), c.lines);
        EXPECT_EQ(prompt.texts(), c.message ? Texts{c.message} : Texts{});
    }
    // A place such as "/" is refused once the walk runs too deep, not walked to its end.
    std::string deep = set.folder();
    // Builds a chain of ten nested folders, 0/1/2 and so on to 9, below the account set, deeper
    // than the search accepts.
    for (int level = 0; level < 10; ++level)
        deep += "/" + std::to_string(level);
    std::filesystem::create_directories(deep);
    prompt.clear();
    EXPECT_TRUE(
        GenerateSumSources("开始\n\n账套位置 " + set.folder() + "\n母表号 7 子表号 1 结束", context).empty());
    EXPECT_EQ(prompt.texts(), Texts{"第3行错误：\n\n账套位置下的文件夹过多！"});
}

// With 100000 levels a line is some 200000 characters long. Such a tail is accepted as a key after
// a year file and number, but refused when the path has no extension.
TEST(ReportSumSource, HostileLinesAreRefusedInLinearTime) {
    std::string levels;
    for (int i = 0; i < 100000; ++i)
        levels += "\\1";
    const struct {
        std::string line;
        bool parsed;
    } cases[] = {
        {"/a/2006.yqd\\99999999999999999999\\1", false},
        {"/a/2006" + levels, false},
        {"/a/2006.yqd\\7" + levels, true},
        {"/a/2006.yqd\\7\\1" + std::string("\0", 1) + "\\2", true},
    };
    for (const auto& c : cases) {
        // Only the first 40 characters go into the trace, or a failure would print the whole line.
        SCOPED_TRACE(c.line.substr(0, 40));
        const std::optional<BbSumSource> source = ParseSumSource(c.line);
        EXPECT_EQ(source.has_value(), c.parsed);
    }
    // The key ends at the zero byte, so the "\2" behind it is lost.
    EXPECT_EQ(ParseSumSource("/a/2006.yqd\\7\\1" + std::string("\0", 1) + "\\2")->subNo, "1");
}

// A stored program is shown with plain line feeds, and an empty one is replaced by a template
// carrying the program's data extension. Neither counts as an edit: after Cancel the stored text
// still has its original line ends and the change count is still 0.
TEST_F(CheckFixture, TheDialogShowsTheStoredProgramAndCancelsWithoutAQuestion) {
    const std::string stored = "开始\r\n  母表号 7\r\n  子表号 1\r\n结束";
    const struct {
        std::string stored;
        std::string shown;
    } cases[] = {
        {stored, "开始\n  母表号 7\n  子表号 1\n结束"},
        {"", "开始\n  文件 " + app.GetDataExtension() +
                 " //在此输入要汇总的文件类型标识\n"
                 "  账套位置  //请在此处输入要汇总的账套位置\n"
                 "  年度    //请在此处输入要汇总的年份\n"
                 "  母表号  //请在此处输入要汇总的母表号\n"
                 "  子表号  //请在此处输入要汇总的子表号\n结束"},
    };
    CKwbbView view(doc);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        doc.m_dataMain.sExtraText = c.stored;
        doc.m_nChangeCount[9] = 0;
        std::string shown;
        // The handler must be set before the command, because the command opens the dialog modally
        // and returns only once the handler has closed it.
        test::answerModal<CBbSumDlg>([&shown](CBbSumDlg& dialog) {
            shown = dialog.EditText();
            dialog.OnCommand(res::kIdCancel);
        });
        ASSERT_TRUE(view.OnCommand(res::kCmdReportSum));
        EXPECT_EQ(shown, c.shown);
        EXPECT_TRUE(prompt.texts().empty()) << "nothing changed, nothing asked";
        EXPECT_EQ(doc.m_dataMain.sExtraText, c.stored);
        EXPECT_EQ(doc.m_nChangeCount[9], 0);
    }
}

// The spin starts at no reduction, so a step down fails at once. Six steps up reach 百万倍, a factor
// of 10 for each step, and the seventh returns false.
TEST_F(CheckFixture, ReductionSpinStepsBetweenItsEndsAndOnlyBeepsBeyond) {
    CKwbbView view(doc);
    test::answerModal<CBbSumDlg>([](CBbSumDlg& dialog) {
        auto* spin = dialog.control<CBbSpin>(res::kSumReductionSpin);
        auto* name = dialog.control<QLineEdit>(res::kSumReduction);
        ASSERT_TRUE(spin && name);
        EXPECT_FALSE(spin->StepBy(-1)) << "below 不缩小";
        for (int step = 0; step < 6; ++step)
            EXPECT_TRUE(spin->StepBy(1));
        EXPECT_EQ(name->text().toStdString(), "百万倍");
        EXPECT_FALSE(spin->StepBy(1)) << "beyond 百万倍";
        dialog.OnCommand(res::kIdCancel);
    });
    // The answer is queued first because Cancel asks its question while the command is still
    // running. No discards the changed reduction, so no settings text is stored.
    prompt.queueAnswer(platform::Answer::No);
    ASSERT_TRUE(view.OnCommand(res::kCmdReportSum));
    EXPECT_EQ(prompt.texts(), Texts{"汇总程序被改变，认可吗？"}) << "a changed setting is a change";
    EXPECT_TRUE(doc.m_dataMain.sExtraText.empty());
}

// Two numbers too long to read are tried, one in the program and one typed straight into the
// source list. The prompts come in the order of the steps: the program's error, the refused source
// on OK, then the question about the changed program on Cancel.
TEST_F(CheckFixture, UnreadableNumbersGiveAMessageAndLeaveTheReportAsItWas) {
    const Texts before = SubTexts();
    CKwbbView view(doc);
    test::answerModal<CBbSumDlg>([this](CBbSumDlg& dialog) {
        dialog.SetEditText("开始\r\n  母表号 123456789012345678901\r\n结束");
        dialog.OnCommand(res::kSumGenerate);
        EXPECT_EQ(dialog.View(), 0) << "no list from a failed program";
        dialog.OnCommand(res::kSumShowSources);
        dialog.SetEditText(set.yearFile() + "\\12345678901234567890\\1\r\n");
        prompt.queueAnswer(platform::Answer::No);
        dialog.OnCommand(res::kIdOk);
        EXPECT_TRUE(dialog.isVisible()) << "a refused source keeps the dialog open";
        prompt.queueAnswer(platform::Answer::No);
        dialog.OnCommand(res::kIdCancel);
    });
    ASSERT_TRUE(view.OnCommand(res::kCmdReportSum));
    EXPECT_EQ(prompt.texts(), (Texts{"第2行错误：\n\n母表号错误！",
                                     set.yearFile() + "\\12345678901234567890\\1\n无法打开此报表！继续吗？",
                                     "汇总程序被改变，认可吗？"}));
    EXPECT_EQ(SubTexts(), before);
    EXPECT_TRUE(doc.m_arrUndo.empty());
    EXPECT_TRUE(doc.m_dataMain.sExtraText.empty());
    // The three stored cells are 汇总, 99 and 旧, the values the fixture gave sub-table 9.
    EXPECT_EQ(count("Select Count(*) From bbInfo6 Where nNo=7 And sSubNo='9'"), 3);
}

// The result is saved between the runs, so a target that counted itself would show 13 in B1 the
// second time. The pattern * also takes in the mother table, which adds nothing to the sums.
TEST_F(CheckFixture, ASecondRunGivesTheSameCells) {
    CKwbbView view(doc);
    Texts runs[2];
    for (Texts& run : runs) {
        test::answerModal<CBbSumDlg>([](CBbSumDlg& dialog) {
            dialog.SetEditText("开始 母表号 7 子表号 * 结束");
            dialog.OnCommand(res::kSumGenerate);
            dialog.OnCommand(res::kIdOk);
        });
        ASSERT_TRUE(view.OnCommand(res::kCmdReportSum));
        ASSERT_TRUE(doc.SaveToDatabase());
        run = SubTexts();
    }
    EXPECT_EQ(runs[0], (Texts{"汇总", "6.5", "60", "", "7", "旧"}));
    EXPECT_EQ(runs[1], runs[0]) << "the target is not one of its own sources";
}

// The formulas go into layer 2 from A1 along the rows. The label in braces becomes the second
// column, and sum(B1:C1) is 99, which passes. 0.5 fails while -2 passes, so a value other than
// zero is not enough. The empty A2 and the 1:0 in C2 give no row.
TEST_F(CheckFixture, AuditListsAVerdictPerAuditedCell) {
    const Texts formulas{"{合计}sum(B1:C1)", "0.5", "-2", "", "1+", "1:0"};
    for (std::size_t i = 0; i < formulas.size(); ++i)
        doc.SetLayerText(static_cast<int>(i % 3), static_cast<int>(i / 3), formulas[i], 2);
    const Texts before = SubTexts();
    CKwbbView view(doc);
    ASSERT_TRUE(Enabled(view, res::kCmdReportAudit));
    std::vector<Texts> rows;
    test::answerModal<CBbAuditDlg>([&rows](CBbAuditDlg& dialog) {
        EXPECT_GE(dialog.List().width(), dialog.List().sizeHint().width()) << "every column in sight";
        // With the pause set, the first run stops at B2's broken formula after four rows; the next
        // run goes on from there to the end, and the third press confirms.
        dialog.control<QCheckBox>(res::kAuditPause)->setChecked(true);
        dialog.OnCommand(res::kAuditRun);
        EXPECT_EQ(dialog.List().GetItemCount(), 4) << "paused at the formula error";
        dialog.control<QCheckBox>(res::kAuditPause)->setChecked(false);
        dialog.OnCommand(res::kAuditRun);
        // 15 bytes are the five characters of "公式错误：" at three UTF-8 bytes each; the shorter
        // verdicts pass through uncut.
        for (int i = 0; i < dialog.List().GetItemCount(); ++i)
            rows.push_back({dialog.List().GetItemText(i, 0), dialog.List().GetItemText(i, 1),
                            dialog.List().GetItemText(i, 2).substr(0, 15)});  // an error without its message
        dialog.OnCommand(res::kAuditRun);                                     // "&S.确认"
    });
    ASSERT_TRUE(view.OnCommand(res::kCmdReportAudit));
    EXPECT_EQ(
        rows,
        (std::vector<Texts>{
            {"A1", "合计", "正确!"}, {"B1", "", "错误!"}, {"C1", "", "正确!"}, {"B2", "", "公式错误："}}));
    EXPECT_EQ(SubTexts(), before) << "the audit writes nothing";
    EXPECT_TRUE(doc.m_arrUndo.empty());
    doc.m_nEditMode = 1;
    EXPECT_FALSE(Enabled(view, res::kCmdReportAudit)) << "not from the fetch-formula layer";
}

}  // namespace
