// Restores of year-file copies made at different points of the report files' code changes, in every
// order: each brings the report files back byte for byte, also when the program is killed between a
// restore's commit and the files' rewrite, and the record stays bounded by the code changes and the
// files, however many restores there are.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "admin/backup_restore.h"
#include "common/temp_folder.h"
#include "core/code_places.h"
#include "core/data_access.h"
#include "core/kw_mdb_bak.h"
#include "fixtures/program_test.h"
#include "reports/bb_data_type.h"
#include "reports/kwbb_child_frm.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_doc_commands.h"
#include "reports/report_file_code_refs.h"
#include "reports/report_file_record_check.h"
#include "reports/sized_sheet.h"

namespace {

namespace fs = std::filesystem;

struct Killed {};

// A copy of the year file and the report files' bytes when it was made.
struct Copy {
    std::string path;
    std::map<std::string, std::string> files;
};

// 管理费用 6602, 财务费用 6603 and 固定资产 1601, named by three report files and a sub-table file; a
// fourth file names none of them.
struct RestoreChains : test::ProgramTest {
    CDaoDatabase* db = nullptr;
    test::TempFolder media{"bak"};
    int changes = 0;  // code changes made, each a node of the record

    void SetUp() override {
        StartProgram();
        ASSERT_TRUE(set->logOn("101"));
        db = &set->db();
        for (const char* line : {"'6602','管理费用'", "'6603','财务费用'", "'1601','固定资产'"})
            Sql(std::string("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) Values(") + line +
                ",1,'0','0','','0',1,0,'','','')");
        CKwbbData report = test::SizedSheet(3, 2);
        Cell(report, 0) = "管理费用\x01yjm(6602,12)";
        Cell(report, 1) = "财务费用\x01yjm(6603,12)+yjm(6602,1)\x01yjm(6603,12)>=0";
        Cell(report, 2) = "\x01yjm(1601,12)";
        report.varTable.m_vars.push_back({"#fy", "yjm(6603,12)-yjm(6602,12)", 4, "费用"});
        Save("a.KVZ", report);
        CKwbbData other = test::SizedSheet(2, 2);
        Cell(other, 0) = "\x01yjm(6603,1)+yjm(1601,1)";
        Save("b/b.KVZ", other);
        CKwbbData subTable = test::SizedSheet(2, 2);
        Cell(subTable, 3) = "yjm(6602,1)";
        Save("b/b/3.wmx", subTable);
        CKwbbData none = test::SizedSheet(2, 2);
        Cell(none, 0) = "\x01yjm(1001,12)";
        Save("n.KVZ", none);
    }
    void TearDown() override { report_files::SetFault({}); }

    void Sql(const std::string& sql) { db->execute(sql, platform::dbFailOnError); }
    static std::string& Cell(CKwbbData& sheet, std::size_t at) { return sheet.aCells.at(at); }
    std::string Path(const std::string& relative) const { return set->folder() + "/" + relative; }
    void Save(const std::string& relative, const CKwbbData& sheet) {
        fs::create_directories(fs::path(Path(relative)).parent_path());
        ASSERT_TRUE(sheet.SaveFile(Path(relative)));
    }
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(set->folder())) {
            // A rewrite's temporary a kill left ("a.KVZ.XXXXXX") is counted as a file of its own.
            const fs::path name = entry.path().filename();
            const std::string extension =
                (name.stem().extension().empty() ? name : name.stem()).extension().string();
            if (!entry.is_regular_file() || (extension != ".KVZ" && extension != ".wmx")) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().lexically_relative(set->folder()).generic_string()] =
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return files;
    }
    std::vector<std::string> PendingFiles() { return test::FilesBehindHead(db); }
    // An account renamed with every report file naming it, as the account edit does after 是.
    void Rename(const char* from, const char* to) {
        prompt.queueAnswer(platform::Answer::Yes);
        EXPECT_TRUE(code_refs::ChangeWithTexts(
            db, {code_refs::CodeKind::account, from, to, code_refs::Match::subtree}, [&] {
                Sql(std::string("Update Subt Set KNO='") + to + "' Where KNO='" + from + "'");
                return true;
            }));
        ++changes;
        EXPECT_TRUE(PendingFiles().empty());
    }
    // Two accounts' codes swapped, with every report file naming them.
    void Swap(const char* one, const char* other) {
        prompt.queueAnswer(platform::Answer::Yes);
        const auto change = [](const char* from, const char* to) {
            return code_refs::CodeChange{code_refs::CodeKind::account, from, to, code_refs::Match::subtree};
        };
        EXPECT_TRUE(code_refs::ChangeWithTexts(db, {change(one, other), change(other, one)}, "科目代码", [&] {
            Sql(std::string("Update Subt Set KNO='#' Where KNO='") + one + "'");
            Sql(std::string("Update Subt Set KNO='") + one + "' Where KNO='" + other + "'");
            Sql(std::string("Update Subt Set KNO='") + other + "' Where KNO='#'");
            return true;
        }));
        ++changes;
        EXPECT_TRUE(PendingFiles().empty());
    }
    Copy Backup(const std::string& name) {
        Copy copy{media.file(name), Files()};
        EXPECT_TRUE(CKwMDBBak(db).WriteFile(copy.path));
        return copy;
    }
    // C0 before any change; 6603 → 6620; C1; 6602 → 6603 (the code the first change freed) and
    // 1601 → 1610; C2; C1 restored and 1601 → 1620, another history; C3.
    std::vector<Copy> FourCopies() {
        std::vector<Copy> copies;
        copies.push_back(Backup("c0.bak"));
        Rename("6603", "6620");
        copies.push_back(Backup("c1.bak"));
        Rename("6602", "6603");
        Rename("1601", "1610");
        copies.push_back(Backup("c2.bak"));
        EXPECT_TRUE(RestoreYearFile(app, copies[1].path));
        code_refs::CompletePendingChanges(db);  // as the log-on does
        Rename("1601", "1620");
        copies.push_back(Backup("c3.bak"));
        for (std::size_t i = 1; i < copies.size(); ++i)
            EXPECT_NE(copies[i].files, copies[i - 1].files);
        return copies;
    }
    // Byte for byte, each file named where it differs.
    void ExpectFiles(const Copy& copy, const std::string& where) const {
        const std::map<std::string, std::string> files = Files();
        ASSERT_EQ(files.size(), copy.files.size()) << where;
        for (const auto& [name, bytes] : copy.files) {
            const auto found = files.find(name);
            ASSERT_NE(found, files.end()) << where << ": " << name;
            EXPECT_TRUE(found->second == bytes) << where << ": " << name;
        }
    }
    void TypeAndSave(int column, int row, const std::string& text, int layer);
    // The copy restored and completed as the log-on does: what the user was told.
    std::string RestoreAndLogOn(const Copy& copy) {
        prompt.clear();
        EXPECT_TRUE(RestoreYearFile(app, copy.path)) << copy.path;
        code_refs::CompletePendingChanges(db);
        std::string told;
        for (const auto& message : prompt.messages())
            told += message.text;
        return told;
    }
    std::string CellOfA(std::size_t at) const {
        CKwbbData sheet;
        EXPECT_TRUE(sheet.LoadFile(Path("a.KVZ")));
        return at < sheet.aCells.size() ? sheet.aCells[at] : std::string();
    }
    // A node for each code change made, whichever copies were restored, and a stamp for each content a
    // file had: a restore brings a file back to a content it had, byte for byte, so at most one a file
    // and code state.
    void ExpectWithinTheBound(const std::string& where) {
        EXPECT_LE(GetSqlLong(db, "Select Count(*) From bbCodeNode"), changes) << where;
        EXPECT_LE(GetSqlLong(db, "Select Count(*) From bbCodeMark"),
                  (changes + 1) * static_cast<std::int64_t>(Files().size()))
            << where;
    }
};

// Every ordered pair of the four copies in turn, starting from C3. Where a restore is cut off (at
// `point`, on the `file`th file rewritten), every other one that is is followed by the log-on, the
// rest straight by the next restore.
constexpr int kChain[] = {0, 1, 2, 3, 0, 2, 1, 3, 1, 0, 3, 2, 0};

struct Cut {
    const char* id;
    std::optional<report_files::FaultPoint> point;
    int file;
};
const Cut kCuts[] = {
    {"NeverKilled", std::nullopt, 0},
    {"KilledBeforeTheFiles", report_files::FaultPoint::beforeFile, 0},
    {"KilledWithTheMarksCommitted", report_files::FaultPoint::marked, 0},
    {"KilledWithOneFileInPlace", report_files::FaultPoint::replaced, 0},
};

struct RestoreChainCuts : RestoreChains, ::testing::WithParamInterface<Cut> {};

TEST_P(RestoreChainCuts, EveryRestoreBringsTheFilesBackExactlyWithinTheBound) {
    const Cut& cut = GetParam();
    const std::vector<Copy> copies = FourCopies();
    bool armed = false;
    int seen = 0;
    report_files::SetFault([&](report_files::FaultPoint point, const std::string&) {
        if (armed && point == cut.point && seen++ == cut.file) throw Killed{};
    });
    int kills = 0;
    for (std::size_t i = 0; i < std::size(kChain); ++i) {
        const Copy& copy = copies[static_cast<std::size_t>(kChain[i])];
        const std::string where = "restore " + std::to_string(i) + " of C" + std::to_string(kChain[i]);
        armed = cut.point && i % 2 == 1;
        seen = 0;
        if (armed) {
            EXPECT_THROW(RestoreYearFile(app, copy.path), Killed) << where;
            armed = false;
            ++kills;
            if (kills % 2 == 1) continue;  // the next restore follows at once
        } else {
            ASSERT_TRUE(RestoreYearFile(app, copy.path)) << where;
        }
        code_refs::CompletePendingChanges(db);  // as the log-on does
        ExpectFiles(copy, where);
        EXPECT_TRUE(PendingFiles().empty()) << where;
        ExpectWithinTheBound(where);
    }
    prompt.clear();
    code_refs::CompletePendingChanges(db);  // the next log-on has nothing to do
    EXPECT_TRUE(prompt.messages().empty()) << prompt.lastText();
}

INSTANTIATE_TEST_SUITE_P(Chains, RestoreChainCuts, ::testing::ValuesIn(kCuts),
                         [](const auto& info) { return std::string(info.param.id); });

// A restore cut off before its files were brought to its codes, and a report written by another
// program before the next log-on: the log-on brings the files the program wrote, and names each formula
// of the other program's file that names a code the restore changed, leaving that file as it is.
TEST_F(RestoreChains, ALogOnCompletingACutRestoreNamesTheFormulasOfAFileWrittenSince) {
    const Copy c0 = Backup("c0.bak");
    Rename("6603", "6620");
    const Copy c1 = Backup("c1.bak");
    ASSERT_TRUE(RestoreYearFile(app, c0.path));
    code_refs::CompletePendingChanges(db);  // as the log-on does
    ExpectFiles(c0, "C0");
    report_files::SetFault([](report_files::FaultPoint point, const std::string&) {
        if (point == report_files::FaultPoint::beforeFile) throw Killed{};
    });
    EXPECT_THROW(RestoreYearFile(app, c1.path), Killed);
    report_files::SetFault({});
    CKwbbData written;
    ASSERT_TRUE(written.LoadFile(Path("a.KVZ")));
    Cell(written, 2) = "另一程序写的说明";
    Save("a.KVZ", written);
    const std::string theirs = Files().at("a.KVZ");

    prompt.clear();
    code_refs::CompletePendingChanges(db);  // the log-on
    const std::string told = prompt.lastText();
    for (const char* line : {"报表文件“a.KVZ” B1的取数公式“yjm(6603,12)+yjm(6602,1)”：科目“6603”不存在\n",
                             "报表文件“a.KVZ” B1的审核公式“yjm(6603,12)>=0”：科目“6603”不存在\n",
                             "报表文件“a.KVZ”的变量#fy“yjm(6603,12)-yjm(6602,12)”：科目“6603”不存在\n"})
        EXPECT_NE(told.find(line), std::string::npos) << told;
    EXPECT_TRUE(Files().at("a.KVZ") == theirs);
    EXPECT_TRUE(Files().at("b/b.KVZ") == c1.files.at("b/b.KVZ"));
    prompt.clear();
    code_refs::CompletePendingChanges(db);  // the next log-on names them no more
    EXPECT_TRUE(prompt.messages().empty()) << prompt.lastText();
}

// A restore to one copy, a label typed into a report in its window and saved, then restores to the
// others and back: each copy's steps are taken again or put back over what the window saved, the label
// stays, and the report comes back to what the window saved whenever its copy is restored again.
// C0 before any change, C1 after 6603 → 6620, C2 after 6602 → 6603 too.
struct WindowBetween {
    const char* id;
    std::vector<int> restores;  // the window saves after the first
};
const WindowBetween kWindowsBetween[] = {
    {"AfterARestoreToTheFirstCopy", {0, 1, 2, 0, 2, 1, 0}},
    {"AfterARestoreBetweenTheChanges", {1, 0, 2, 1, 0, 1}},
};

struct WindowSaveBetweenRestores : RestoreChains, ::testing::WithParamInterface<WindowBetween> {
    void TypeALabelAndSave() { TypeAndSave(1, 2, "说明", 0); }
};

// a.KVZ opened in a report window, `text` typed into a layer of a cell, and 保存.
void RestoreChains::TypeAndSave(int column, int row, const std::string& text, int layer) {
    {
        auto* reports = dynamic_cast<CBbDataType*>(app.FindDataTypeByIndex(CBbDataType::kModule));
        ASSERT_NE(reports, nullptr);
        CKwbbDoc* doc = reports->OpenReportDocument(Path("a.KVZ"), 0, -1, "", false);
        ASSERT_NE(doc, nullptr);
        doc->SetLayerText(column, row, text, layer);
        ++doc->m_nChangeCount[layer];
        CKwbbChildFrm* frame = nullptr;
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* each = qobject_cast<CKwbbChildFrm*>(widget); each && &each->Document() == doc)
                frame = each;
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->DocCommands().DoFileSave()) << prompt.lastText();
        frame->close();
        delete frame;
    }
}

// A formula typed in a report window after a change of code is kept as the change would have written
// it: a restore of a copy from before the change brings it to that year's code, and one of a copy
// made after it was typed leaves it as typed.
TEST_F(RestoreChains, AFormulaTypedAfterAChangeFollowsTheCodesOfEachCopy) {
    const Copy c0 = Backup("c0.bak");
    Rename("6603", "6620");
    TypeAndSave(1, 1, "yjm(6620,12)*2", 1);
    const Copy c1 = Backup("c1.bak");
    const auto typed = [&] {
        CKwbbData sheet;
        EXPECT_TRUE(sheet.LoadFile(Path("a.KVZ")));
        return sheet.aCells.at(3);
    };
    for (const auto& [copy, formula] :
         {std::pair{&c0, "\x01yjm(6603,12)*2"}, {&c1, "\x01yjm(6620,12)*2"}, {&c0, "\x01yjm(6603,12)*2"}}) {
        prompt.clear();
        ASSERT_TRUE(RestoreYearFile(app, copy->path));
        code_refs::CompletePendingChanges(db);  // as the log-on does
        EXPECT_EQ(typed(), formula) << copy->path;
        for (const auto& message : prompt.messages())
            EXPECT_EQ(message.text.find("B2"), std::string::npos) << message.text;
    }
}

TEST_P(WindowSaveBetweenRestores, TheLabelStaysAndTheCodesFollowEachCopy) {
    std::vector<Copy> copies{Backup("c0.bak")};
    Rename("6603", "6620");
    copies.push_back(Backup("c1.bak"));
    Rename("6602", "6603");
    copies.push_back(Backup("c2.bak"));
    const int first = GetParam().restores.front();
    std::string saved;
    prompt.clear();
    for (const int index : GetParam().restores) {
        const Copy& copy = copies[static_cast<std::size_t>(index)];
        const std::string where = "C" + std::to_string(index);
        ASSERT_TRUE(RestoreYearFile(app, copy.path)) << where;
        code_refs::CompletePendingChanges(db);  // as the log-on does
        if (saved.empty()) {
            TypeALabelAndSave();
            saved = Files().at("a.KVZ");
            ASSERT_NE(saved, copy.files.at("a.KVZ"));
        }
        CKwbbData sheet;
        ASSERT_TRUE(sheet.LoadFile(Path("a.KVZ")));
        EXPECT_EQ(sheet.aCells.at(5), "说明") << where;
        const std::string fetched = index == 0 ? "6603" : "6620";
        EXPECT_EQ(sheet.aCells.at(1), "财务费用\x01yjm(" + fetched + ",12)+yjm(" +
                                          (index == 2 ? "6603" : "6602") + ",1)\x01yjm(" + fetched +
                                          ",12)>=0")
            << where;
        EXPECT_EQ(sheet.aCells.at(0),
                  std::string("管理费用\x01yjm(") + (index == 2 ? "6603" : "6602") + ",12)")
            << where;
        if (index == first) {
            EXPECT_TRUE(Files().at("a.KVZ") == saved) << where;
        }
        for (const auto& [name, bytes] : copy.files)
            if (name != "a.KVZ") {
                EXPECT_TRUE(Files().at(name) == bytes) << where << ": " << name;
            }
    }
    // The window wrote in the codes of its year: the stamp needs nothing named.
    for (const auto& message : prompt.messages())
        EXPECT_EQ(message.text.find("没有改写"), std::string::npos) << message.text;
}

INSTANTIATE_TEST_SUITE_P(Chains, WindowSaveBetweenRestores, ::testing::ValuesIn(kWindowsBetween),
                         [](const auto& info) { return std::string(info.param.id); });

}  // namespace
