// What the steps of code changes wrote into a report file, put back: two put-backs made one, and the
// record carried over to the same report as a report window saved it anew.
#include "reports/report_file_steps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/temp_folder.h"
#include "reports/kwbb_archive.h"
#include "reports/kwbb_doc.h"
#include "reports/report_file_code_refs.h"
#include "reports/sized_sheet.h"

namespace {

using code_refs::CodeChange;
using code_refs::CodeKind;
using code_refs::Match;

CodeChange Account(const char* from, const char* to) {
    return {CodeKind::account, from, to, Match::subtree};
}

// A stored text: its length, then its bytes, as a report file keeps it.
std::string Stored(const std::string& text) {
    ByteWriter out;
    out.WriteRawText(text);
    return out.Bytes();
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
    ASSERT_FALSE(rewritten.written[0].formulas.empty());
    const report_files::Written both =
        report_files::ComposeFormulas(rewritten.written[1], rewritten.written[0], true);
    // The composed record is what a restore keeps: read back as the year file holds it.
    const std::optional<report_files::Written> kept =
        report_files::DecodeWritten(report_files::EncodeWritten(both));
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, both);
    const report_files::Rewritten back =
        report_files::ApplyFileSteps(Path(), rewritten.content, {{{}, *kept}});
    EXPECT_EQ(back.content, original);
    EXPECT_TRUE(back.changed.empty());
}

INSTANTIATE_TEST_SUITE_P(Steps, ComposedPutBack, ::testing::ValuesIn(kTwoSteps),
                         [](const auto& info) { return std::string(info.param.id); });

TEST_F(ReportFileSteps, TextsThatOverlapWithoutBeingTheSameAreNotComposed) {
    const report_files::Written later{"a", {{2, 4, "xy"}}};
    const report_files::Written earlier{"b", {{3, 2, "z"}}};
    EXPECT_FALSE(report_files::Compose(later, earlier));
}

// A report window saves the rewritten report anew with a label typed into another cell, a figure into
// a formula's cell and one formula changed: the record carried over puts back the codes of the
// formulas the window kept, and leaves the one it changed as the window wrote it, named with the code
// the step wrote into it.
TEST_F(ReportFileSteps, ACarriedRecordPutsBackWhatTheWindowKeptAndNamesWhatItChanged) {
    const std::string original = Original();
    const report_files::Rewritten rewritten = report_files::ApplyFileSteps(
        Path(), original, {{{Account("6602", "6610"), Account("6603", "6620")}, {}}});
    std::ofstream(Path(), std::ios::binary) << rewritten.content;
    CKwbbData sheet;
    ASSERT_TRUE(sheet.LoadFile(Path()));
    sheet.aCells[0] = "说明";
    sheet.aCells[1] = "12.00\x01yjm(6610,12)+yjm(6620,12)";
    sheet.aCells[7] = "\x01yjm(6620-01,12)+1";
    ASSERT_TRUE(sheet.SaveFile(Path()));
    const std::string saved = Bytes();

    const report_files::Written carried =
        report_files::CarryWritten(Path(), rewritten.content, saved, rewritten.written.at(0), {});
    EXPECT_EQ(carried.after, report_files::ContentMark(saved));
    // As the year file keeps it, and carried again by a second save of the same content.
    EXPECT_EQ(report_files::DecodeWritten(report_files::EncodeWritten(carried)), carried);
    EXPECT_EQ(report_files::CarryWritten(Path(), saved, saved, carried, {}), carried);
    const report_files::Rewritten put = report_files::ApplyFileSteps(Path(), saved, {{{}, carried}});
    EXPECT_EQ(put.changed,
              std::vector<std::string>{" B3的取数公式“yjm(6620-01,12)+1”：科目“6620-01”原为“6603-01”"});
    std::ofstream(Path(), std::ios::binary | std::ios::trunc) << put.content;
    CKwbbData back;
    ASSERT_TRUE(back.LoadFile(Path()));
    EXPECT_EQ(back.aCells[0], "说明");
    EXPECT_EQ(back.aCells[1], "12.00\x01yjm(6602,12)+yjm(6603,12)");
    EXPECT_EQ(back.aCells[7], "\x01yjm(6620-01,12)+1");
    EXPECT_EQ(back.varTable.m_vars.at(0).m_strExp, "yjm(6602,1)");
}

// A record an earlier version kept by position puts back as before in the content it left, and is
// refused in other content.
TEST_F(ReportFileSteps, ARecordKeptByPositionStillPutsBack) {
    CKwbbData sheet = test::SizedSheet(2, 2);
    sheet.aCells[3] = "\x01yjm(6602,12)";
    ASSERT_TRUE(sheet.SaveFile(Path()));
    const std::string original = Bytes();
    sheet.aCells[3] = "\x01yjm(6610,12)";
    ASSERT_TRUE(sheet.SaveFile(Path()));
    const std::string changed = Bytes();
    const std::string was = Stored("\x01yjm(6602,12)");
    const std::size_t at = changed.find(Stored("\x01yjm(6610,12)"));
    ASSERT_NE(at, std::string::npos);
    const report_files::Written legacy{report_files::ContentMark(changed), {{at, was.size(), was}}};
    const auto decoded = report_files::DecodeWritten(report_files::EncodeWritten(legacy));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(report_files::ApplyFileSteps(Path(), changed, {{{}, *decoded}}).content, original);
    sheet.aCells[0] = "说明";
    ASSERT_TRUE(sheet.SaveFile(Path()));
    EXPECT_EQ(report_files::ApplyFileSteps(Path(), Bytes(), {{{}, *decoded}}).refused,
              std::vector<bool>{true});
}

// What a lost text names as the file holds it now: only the codes the step wrote that the text
// still names, each once, in the layer the step changed.
struct LostCase {
    const char* id;
    report_files::LostText lost;
    std::vector<std::string> lines;
};
const LostCase kLostCases[] = {
    {"FetchLayerKeptTheCode",
     {"1:1", Stored("\x01yjm(6603,12)+yjm(6603,1)"), Stored("\x01yjm(6602,12)+yjm(6602,1)")},
     {" B2的取数公式“yjm(6603,12)+1”：科目“6603”原为“6602”"}},
    {"AuditLayer",
     {"1:1", Stored("\x01\x01yjm(6603,12)>0"), Stored("\x01\x01yjm(6602,12)>0")},
     {" B2的审核公式“yjm(6603,12)+1”：科目“6603”原为“6602”"}},
    {"TheCodeTakenOut", {"1:1", Stored("\x01yjm(6620,12)"), Stored("\x01yjm(6603,12)")}, {}},
    {"Variable",
     {"##a", Stored("yjm(6610,1)"), Stored("yjm(6602,1)")},
     {"的变量#a“yjm(6610,1)”：科目“6610”原为“6602”"}},
    {"CellGone", {"9:9", Stored("\x01yjm(6603,12)"), Stored("\x01yjm(6602,12)")}, {}},
};

struct LostTextLines : ReportFileSteps, ::testing::WithParamInterface<LostCase> {};

TEST_P(LostTextLines, NameTheCodesTheFormulaStillHas) {
    CKwbbData sheet = test::SizedSheet(3, 3);
    sheet.aCells[4] = "\x01yjm(6603,12)+1\x01yjm(6603,12)+1";
    sheet.varTable.m_vars.push_back({"#a", "yjm(6610,1)", 4, ""});
    ASSERT_TRUE(sheet.SaveFile(Path()));
    EXPECT_EQ(report_files::LostLines(Path(), Bytes(), {GetParam().lost}), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, LostTextLines, ::testing::ValuesIn(kLostCases),
                         [](const auto& info) { return std::string(info.param.id); });

// The lost texts as the year file keeps them: a record of the current code reads as it did, lost
// texts read back, and a damaged lost text makes no record.
TEST_F(ReportFileSteps, TheRecordReadsItsLostTextsAndWhatItKeptBefore) {
    EXPECT_EQ(report_files::DecodeWritten("ab|3:2:7879"), (report_files::Written{"ab", {{3, 2, "xy"}}}));
    const report_files::Written both{"ab", {{3, 2, "xy"}}, {{"#:|", "a:b", ""}, {"1:2", "", "\x01z"}}};
    EXPECT_EQ(report_files::DecodeWritten(report_files::EncodeWritten(both)), both);
    report_files::Written formulas{"ab", {}};
    formulas.formulas = {{"0:1", 1, "yjm(6610,1)", "yjm(6602,1)"}, {"#a", 0, "", "x"}};
    formulas.named = {{"2:2", 2, "a|:b", "c"}};
    formulas.retyped = {{"0:3", 1, "yjm(1610,1)*2", "yjm(1601,1)*2"}};
    EXPECT_EQ(report_files::DecodeWritten(report_files::EncodeWritten(formulas)), formulas);
    for (const char* damaged : {"ab|~", "ab|~31:7", "ab|~:78:79", "ab|~31:7g:79", "ab|~31:78:79:7a",
                                "ab|=31:3:78:79", "ab|=:1:78:79", "ab|!31:x:78:79", "ab|?31:1:7g:79"})
        EXPECT_FALSE(report_files::DecodeWritten(damaged)) << damaged;
}

// Two put-backs made one keep every lost text; a place lost in both is named with what the later
// step wrote and what the earlier one found.
TEST_F(ReportFileSteps, AComposedPutBackKeepsTheLostTextsOfBoth) {
    const report_files::Written later{"a", {}, {{"1:1", "w2", "w1"}, {"2:2", "x2", "x1"}}};
    const report_files::Written earlier{"b", {}, {{"1:1", "w1", "w0"}, {"3:3", "y1", "y0"}}};
    const std::optional<report_files::Written> both = report_files::Compose(later, earlier);
    ASSERT_TRUE(both);
    EXPECT_EQ(both->lost, (std::vector<report_files::LostText>{
                              {"1:1", "w2", "w0"}, {"2:2", "x2", "x1"}, {"3:3", "y1", "y0"}}));
}

}  // namespace
