// The report files of a folder searched for a code: what is found, and the new content of a file
// differs from the old one only in the changed texts.
#include "reports/report_file_code_refs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/temp_folder.h"
#include "core/path_helpers.h"
#include "platform/scripted_prompt.h"
#include "reports/sized_sheet.h"

namespace {

using code_refs::CodeChange;
using code_refs::CodeKind;
using code_refs::Match;

// The file rewritten with the changes in order, written beside and put in place as a completion does:
// "" or why not.
std::string RewriteFile(const std::string& path, const std::vector<code_refs::CodeChanges>& steps) {
    const report_files::ReportFile file = report_files::ReadReport(path);
    if (!file.failed.empty()) return file.failed;
    std::string bytes = file.bytes;
    for (const code_refs::CodeChanges& changes : steps)
        bytes = report_files::MapFormulas(
            bytes, GetFileExt(path) == "KVZ",
            [&](const std::string& text, code_refs::TextSyntax syntax, const std::string&) {
                return code_refs::Rewrite(text, syntax, changes);
            });
    if (bytes == file.bytes) return {};
    if (file.readOnly) return "文件只读";
    std::string beside;
    if (std::string failed = report_files::WriteBeside(file.target, bytes, beside); !failed.empty())
        return failed;
    return report_files::Replace(beside, file.target);
}

struct ReportFileCodeRefs : ::testing::Test {
    platform::ScopedScriptedPrompt prompt;
    test::TempFolder folder{"kvz"};

    static CKwbbData Report(const std::string& fetch, const std::string& variable) {
        CKwbbData sheet = test::SizedSheet(3, 3);
        sheet.aCells[4] = "6602\x01" + fetch + "\x01";
        sheet.aCells[8] = "\x01yjm(1001,1)";
        sheet.varTable.m_vars.push_back({"#a", variable, 4, ""});
        return sheet;
    }
    std::string Bytes(const std::string& name) const {
        std::ifstream in(folder.file(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(folder.file(name), std::ios::binary) << bytes;
    }
};

TEST_F(ReportFileCodeRefs, TheNewContentIsTheOldOneWithOnlyTheChangedTextsRewritten) {
    ASSERT_TRUE(
        Report("yjm(6602,12)+yjm(66021,12)", "yjm(\"6602\\10101\",1)").SaveFile(folder.file("a.kvz")));
    ASSERT_TRUE(
        Report("yjm(6610,12)+yjm(66021,12)", "yjm(\"6610\\10101\",1)").SaveFile(folder.file("b.KVZ")));
    const std::string expected = Bytes("b.KVZ");
    std::filesystem::remove(folder.file("b.KVZ"));

    const CodeChange change{CodeKind::account, "6602", "6610", Match::subtree};
    const auto found = report_files::FindReferences(folder.path(), change);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].where, "报表文件“a.kvz” B2的取数公式");
    EXPECT_EQ(found[0].rewritten, "yjm(6610,12)+yjm(66021,12)");
    EXPECT_EQ(found[1].where, "报表文件“a.kvz”的变量#a");
    ASSERT_NE(found[0].file, nullptr);
    EXPECT_EQ(found[0].file, found[1].file);
    EXPECT_EQ(found[0].place, code_refs::kOutsidePlace);
    EXPECT_TRUE(
        report_files::FindReferences(folder.path(), {CodeKind::account, "1001-1", "1009", Match::subtree})
            .empty());

    // Two steps in order: the second renames back what the first made, then on to 6610 again.
    EXPECT_EQ(RewriteFile(folder.file("a.kvz"), {{change},
                                                 {{CodeKind::account, "6610", "6603", Match::subtree}},
                                                 {{CodeKind::account, "6603", "6610", Match::subtree}}}),
              "");
    EXPECT_EQ(Bytes("a.kvz"), expected);
}

// Bytes that are no GBK character (a lone lead byte, a lead byte before DEL) next to a renamed code stay
// as they were; the question shows them as the replacement character.
TEST_F(ReportFileCodeRefs, BytesThatAreNoGbkCharacterStayAsTheyWereBesideARenamedCode) {
    const auto withPair = [&](const char* code, const std::string& name) {
        const std::string fetch = std::string("yjm(") + code + ",12)+QQ+\"费用RR\"";
        ASSERT_TRUE(Report(fetch, "0").SaveFile(folder.file(name)));
        std::string bytes = Bytes(name);
        bytes.replace(bytes.find("QQ"), 2, "\x81\x7F");
        bytes.replace(bytes.find("RR"), 2, "\xFF\xA1");
        Write(name, bytes);
    };
    withPair("6610", "b.KVZ");
    const std::string expected = Bytes("b.KVZ");
    withPair("6602", "a.KVZ");
    std::filesystem::remove(folder.file("b.KVZ"));

    const CodeChange change{CodeKind::account, "6602", "6610", Match::subtree};
    const auto found = report_files::FindReferences(folder.path(), change);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].rewritten, "yjm(6610,12)+\xEF\xBF\xBD\x7F+\"费用\xEF\xBF\xBD\xEF\xBF\xBD\"");
    EXPECT_EQ(RewriteFile(folder.file("a.KVZ"), {{change}}), "");
    EXPECT_EQ(Bytes("a.KVZ"), expected);
}

TEST_F(ReportFileCodeRefs, FilesTheReportWindowCouldNotOpenAreLeftAloneWithoutAWord) {
    ASSERT_TRUE(Report("yjm(6602,12)", "0").SaveFile(folder.file("whole.KVZ")));
    const std::string whole = Bytes("whole.KVZ");
    Write("cut.KVZ", whole.substr(0, whole.size() - 3));  // its last variable cut short
    Write("foreign.KVZ", "not a report yjm(6602,12)");
    Write("notes.txt", "yjm(6602,12)");
    std::filesystem::create_directory(folder.file("sub"));
    Write("sub/empty.WMX", "");
    std::filesystem::remove(folder.file("whole.KVZ"));
    EXPECT_TRUE(
        report_files::FindReferences(folder.path(), {CodeKind::account, "6602", "6610", Match::subtree})
            .empty());
    EXPECT_TRUE(prompt.messages().empty());
}

// What the search cannot read is named; a file kept deeper than reports are kept, or in a hidden
// folder, is not searched; a pipe named like a report is passed by (reading it would wait for ever),
// and a file the change cannot rewrite is named apart.
TEST_F(ReportFileCodeRefs, UnreadableFilesAndFoldersAreNamedAndDeepFoldersAreNotWalked) {
    const CodeChange change{CodeKind::account, "6602", "6610", Match::subtree};
    ASSERT_TRUE(Report("yjm(6602,12)", "0").SaveFile(folder.file("a.KVZ")));
    for (const char* deep : {"1/2/3/4/5", ".hidden"}) {
        std::filesystem::create_directories(folder.file(deep));
        ASSERT_TRUE(Report("yjm(6602,12)", "0").SaveFile(folder.file(std::string(deep) + "/b.KVZ")));
    }
    // A link to itself can be neither read as a file nor walked as a folder.
    std::filesystem::create_symlink("loop.KVZ", folder.file("loop.KVZ"));
    ASSERT_EQ(::mkfifo(folder.file("pipe.KVZ").c_str(), 0644), 0);
    std::filesystem::create_symlink("pipe.KVZ", folder.file("pipe-link.wmx"));
    ASSERT_TRUE(Report("yjm(6602-1,12)", "0").SaveFile(folder.file("fixed.KVZ")));
    std::filesystem::permissions(folder.file("fixed.KVZ"), std::filesystem::perms::owner_read);
    code_refs::SearchGaps gaps;
    const auto found = report_files::FindReferences(folder.path(), {change}, gaps);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].where, "报表文件“a.KVZ” B2的取数公式");
    EXPECT_EQ(found[1].where, "报表文件“fixed.KVZ” B2的取数公式");
    EXPECT_EQ(gaps.unreadable, (std::vector<std::string>{"loop.KVZ"}));
    EXPECT_EQ(gaps.unwritable, (std::vector<std::string>{"fixed.KVZ"}));
    EXPECT_EQ(RewriteFile(folder.file("pipe.KVZ"), {{change}}), "不是报表文件");
}

// A link's target is rewritten and the link stays; a read-only file is refused.
TEST_F(ReportFileCodeRefs, ALinksTargetIsRewrittenAndAReadOnlyFileRefused) {
    const CodeChange change{CodeKind::account, "6602", "6610", Match::subtree};
    std::filesystem::create_directory(folder.file("kept"));
    ASSERT_TRUE(Report("yjm(6602,12)", "0").SaveFile(folder.file("kept/target.KVZ")));
    std::filesystem::create_symlink("kept/target.KVZ", folder.file("link.KVZ"));
    EXPECT_EQ(RewriteFile(folder.file("link.KVZ"), {{change}}), "");
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("link.KVZ")));
    // Nothing names 6602 any more (the search of a delete lists only names).
    EXPECT_TRUE(
        report_files::FindReferences(folder.path() + "/kept", {CodeKind::account, "6602", "", Match::subtree})
            .empty());

    ASSERT_TRUE(Report("yjm(6602,12)", "0").SaveFile(folder.file("fixed.KVZ")));
    const std::string before = Bytes("fixed.KVZ");
    std::filesystem::permissions(folder.file("fixed.KVZ"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    EXPECT_EQ(RewriteFile(folder.file("fixed.KVZ"), {{change}}), "文件只读");
    EXPECT_EQ(Bytes("fixed.KVZ"), before);
}

// A link named like a report that leads to a database (a year file, an inventory file) is never put out
// of its place by a rewrite, whatever its bytes name: an engine may hold the file.
TEST_F(ReportFileCodeRefs, ALinkNamedLikeAReportToADatabaseIsNeverReplaced) {
    const CodeChange change{CodeKind::account, "6602", "6610", Match::subtree};
    const std::string database = std::string("SQLite format 3") + '\0' + "yjm(6602,12)";
    for (const std::string target : {"2006.yqd", "held.KVZ"}) {
        SCOPED_TRACE(target);
        Write(target, database);
        std::filesystem::create_symlink(target, folder.file("to-" + target + ".KVZ"));
        EXPECT_EQ(RewriteFile(folder.file("to-" + target + ".KVZ"), {{change}}), "不是报表文件");
        EXPECT_EQ(Bytes(target), database);
    }
}

}  // namespace
