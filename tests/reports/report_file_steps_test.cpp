// What the steps of code changes wrote into a report file, put back: two put-backs made one, and the
// record carried over to the same report as a report window saved it anew.
#include "reports/report_file_steps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/temp_folder.h"
#include "reports/report_file_code_refs.h"
#include "reports/sized_sheet.h"

namespace {

using code_refs::CodeChange;
using code_refs::CodeKind;
using code_refs::Match;

CodeChange Account(const char* from, const char* to) {
    return {CodeKind::account, from, to, Match::subtree};
}

struct ReportFileSteps : ::testing::Test {
    test::TempFolder folder{"kvz"};

    std::string Path() const { return folder.file("r.KVZ"); }
    std::string Bytes() const {
        std::ifstream in(Path(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // A label, fetch formulas in three cells (the middle one naming no changed code) and a variable.
    std::string Original() const {
        CKwbbData sheet = test::SizedSheet(3, 3);
        sheet.aCells[1] = "管理费用\x01yjm(6602,12)+yjm(6603,12)";
        sheet.aCells[4] = "\x01yjm(1001,1)";
        sheet.aCells[7] = "\x01yjm(6603-01,12)";
        sheet.varTable.m_vars.push_back({"#a", "yjm(6602,1)", 4, ""});
        EXPECT_TRUE(sheet.SaveFile(Path()));
        return Bytes();
    }
};

struct TwoSteps {
    const char* id;
    std::vector<code_refs::CodeChanges> steps;
};
const TwoSteps kTwoSteps[] = {
    {"TheSameTextsTwice", {{Account("6602", "6610")}, {Account("6610", "66100"), Account("6603", "6602")}}},
    {"OtherTextsLongerAndShorter", {{Account("6603", "660399")}, {Account("6602", "6")}}},
    {"ACodeAndBack", {{Account("6602", "6610")}, {Account("6610", "6602")}}},
};

struct ComposedPutBack : ReportFileSteps, ::testing::WithParamInterface<TwoSteps> {};

// Putting back the composed record gives the content before both steps, byte for byte, as putting
// back each in turn does.
TEST_P(ComposedPutBack, GivesTheContentBeforeBothSteps) {
    const std::string original = Original();
    std::vector<report_files::FileStep> steps;
    for (const code_refs::CodeChanges& changes : GetParam().steps)
        steps.push_back({changes, {}});
    const report_files::Rewritten rewritten = report_files::ApplyFileSteps(Path(), original, steps);
    ASSERT_EQ(rewritten.written.size(), 2u);
    ASSERT_FALSE(rewritten.written[0].texts.empty());
    const std::optional<report_files::Written> both =
        report_files::Compose(rewritten.written[1], rewritten.written[0]);
    ASSERT_TRUE(both);
    std::string content = rewritten.content;
    ASSERT_TRUE(report_files::PutBack(content, report_files::ContentMark(content), *both));
    EXPECT_EQ(content, original);
    // The composed record is what a restore keeps: read back as the year file holds it.
    EXPECT_EQ(report_files::DecodeWritten(report_files::EncodeWritten(*both)), both);
}

INSTANTIATE_TEST_SUITE_P(Steps, ComposedPutBack, ::testing::ValuesIn(kTwoSteps),
                         [](const auto& info) { return std::string(info.param.id); });

TEST_F(ReportFileSteps, TextsThatOverlapWithoutBeingTheSameAreNotComposed) {
    const report_files::Written later{"a", {{2, 4, "xy"}}};
    const report_files::Written earlier{"b", {{3, 2, "z"}}};
    EXPECT_FALSE(report_files::Compose(later, earlier));
}

// A report window saves the rewritten report anew with a label typed into another cell and one
// formula changed: the record carried over puts back the codes of the formulas the window kept, and
// leaves the one it changed as the window wrote it.
TEST_F(ReportFileSteps, ACarriedRecordPutsBackWhatTheWindowKept) {
    const std::string original = Original();
    const report_files::Rewritten rewritten = report_files::ApplyFileSteps(
        Path(), original, {{{Account("6602", "6610"), Account("6603", "6620")}, {}}});
    std::ofstream(Path(), std::ios::binary) << rewritten.content;
    CKwbbData sheet;
    ASSERT_TRUE(sheet.LoadFile(Path()));
    sheet.aCells[0] = "说明";
    sheet.aCells[7] = "\x01yjm(6620-01,12)+1";
    ASSERT_TRUE(sheet.SaveFile(Path()));
    const std::string saved = Bytes();

    std::size_t lost = 0;
    const report_files::Written carried =
        report_files::CarryWritten(Path(), rewritten.content, saved, rewritten.written.at(0), lost);
    EXPECT_EQ(lost, 1u);
    std::string content = saved;
    ASSERT_TRUE(report_files::PutBack(content, report_files::ContentMark(saved), carried));
    std::ofstream(Path(), std::ios::binary | std::ios::trunc) << content;
    CKwbbData back;
    ASSERT_TRUE(back.LoadFile(Path()));
    EXPECT_EQ(back.aCells[0], "说明");
    EXPECT_EQ(back.aCells[1], "管理费用\x01yjm(6602,12)+yjm(6603,12)");
    EXPECT_EQ(back.aCells[7], "\x01yjm(6620-01,12)+1");
    EXPECT_EQ(back.varTable.m_vars.at(0).m_strExp, "yjm(6602,1)");
}

}  // namespace
