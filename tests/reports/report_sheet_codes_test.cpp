// A report window's sheet is in the codes it was read in: its 保存 and 另存为 write there, so a formula
// typed before another program's change of code is brought along by the completion, and one typed after
// this program's own change is in the codes the user saw. A change of this program is refused while an
// open window's sheet names a code it gives up. Judged by which account each formula fetches once the
// window is closed and the log-on has completed the files.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "common/program_step.h"
#include "core/code_places.h"
#include "core/data_access.h"
#include "fixtures/account_rename.h"
#include "fixtures/program_test.h"
#include "fixtures/report_frame.h"
#include "fixtures/top_accounts.h"
#include "ledger/ledger_code_places.h"
#include "reports/bb_code_places.h"
#include "reports/bb_data_type.h"
#include "reports/kwbb_child_frm.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_doc_commands.h"
#include "reports/sized_sheet.h"

namespace {

using Strings = std::vector<std::string>;

// Another copy of the program, its operator answering 是: 财务费用 6603 becomes 6620, then 管理费用 6602
// becomes 6603.
std::string Rotate(CDaoDatabase* db, platform::ScopedScriptedPrompt& prompt) {
    for (const auto& [from, to] : {std::pair{"6603", "6620"}, std::pair{"6602", "6603"}}) {
        prompt.queueAnswer(platform::Answer::Yes);
        if (!test::RenameAccountInItsEdit(db, from, to)) return "未能修改：" + prompt.lastText();
    }
    return {};
}

const test::RegisteredProgramStep kRotate("rotate 6602 and 6603", [](const std::string& yearFile) {
    RegisterLedgerCodePlaces();
    RegisterReportCodePlaces();
    CDaoDatabase db(yearFile);
    platform::ScopedScriptedPrompt yes;
    return Rotate(&db, yes);
});

// Logged on with 管理费用 6602 and 财务费用 6603; a report file wd/r.KVZ whose column B labels the rows:
// 费用表 in A1, 管理费用 in row 2 and 财务费用 in row 3, their fetch formulas in column A.
struct SheetCodes : test::ProgramTest {
    static constexpr const char* kReport = "wd/r.KVZ";
    CDaoDatabase* db = nullptr;

    void SetUp() override {
        StartProgram();
        ASSERT_TRUE(set->logOn("101"));
        db = &set->db();
        test::AddTopAccounts(*db, {{"6602", "管理费用"}, {"6603", "财务费用"}});
    }
    std::string Path(const std::string& relative) const { return set->folder() + "/" + relative; }
    // The report with these fetch formulas for 管理费用 and 财务费用.
    void Write(const std::string& management, const std::string& finance) {
        CKwbbData sheet = test::SizedSheet(4, 2);
        Cell(sheet, 0, 0) = "费用表";
        Cell(sheet, 1, 1) = "管理费用";
        Cell(sheet, 0, 1) = "\x01" + management;
        Cell(sheet, 1, 2) = "财务费用";
        Cell(sheet, 0, 2) = "\x01" + finance;
        sheet.varTable.m_vars.push_back({"#t", "1", 4, {}});
        std::filesystem::create_directories(std::filesystem::path(Path(kReport)).parent_path());
        ASSERT_TRUE(sheet.SaveFile(Path(kReport)));
    }
    static std::string& Cell(CKwbbData& sheet, int column, int row) {
        return sheet.aCells.at(static_cast<std::size_t>(row * sheet.nColNum + column));
    }
    // Each labelled row of the file: "管理费用|yjm(6602,12)".
    Strings Rows(const std::string& relative) {
        CKwbbData sheet;
        EXPECT_TRUE(sheet.LoadFile(Path(relative))) << relative;
        Strings rows;
        for (int row = 1; row < 3; ++row)
            rows.push_back(Cell(sheet, 1, row) + "|" + CellLayer(Cell(sheet, 0, row), 1));
        return rows;
    }
    // A 会计科目 rename in this program, the question answered 是.
    bool Rename(const char* from, const char* to) {
        prompt.queueAnswer(platform::Answer::Yes);
        return test::RenameAccountInItsEdit(db, from, to);
    }
    std::string OtherProgramRotates() {
        return test::RunStepInOtherProgram("rotate 6602 and 6603", db->name());
    }
    // The log-on of the next day: the files completed; everything it told.
    std::string LogOn() {
        prompt.clear();
        code_refs::CompletePendingChanges(db);
        std::string told;
        for (const auto& message : prompt.messages())
            told += message.text + "\n";
        return told;
    }

    struct Window {
        CKwbbDoc* doc = nullptr;
        CKwbbChildFrm* Frame() const { return test::ReportFrameOf(doc); }
        // The fetch formula typed into a cell, as the window's editor leaves it.
        void Type(int row, const std::string& formula) const {
            doc->SetLayerText(0, row, formula, 1);
            doc->CountChange(true, 1, 0);
        }
        bool Save() const { return Frame()->DocCommands().DoFileSave(); }
        bool SaveAs(test::ProgramTest& t, const std::string& path) const {
            t.prompt.queuePath(path);
            return Frame()->DocCommands().SaveReport({}, -1);
        }
        void Close() const {
            CKwbbChildFrm* frame = Frame();
            frame->close();
            delete frame;
        }
    };
    Window Open(const std::string& relative) {
        auto* reports = dynamic_cast<CBbDataType*>(app.FindDataTypeByIndex(CBbDataType::kModule));
        Window window{reports ? reports->OpenReportDocument(Path(relative), 0, -1, "", false) : nullptr};
        EXPECT_NE(window.doc, nullptr) << relative;
        return window;
    }
};

// Another operator rotates the codes while the window is open: its 保存 is refused, and the 另存为 that
// follows writes the sheet as read, which the log-on brings to the new codes: each row fetches its own
// account. A 另存为 of a window opened after the rotation writes the codes it shows (a control).
TEST_F(SheetCodes, ASaveAsAfterARefusedSaveIsBroughtToTheOtherProgramsCodes) {
    ASSERT_NO_FATAL_FAILURE(Write("yjm(6602,12)", "yjm(6603,12)"));
    const Window window = Open(kReport);
    ASSERT_NE(window.doc, nullptr);
    window.Type(3, "yjm(6602,12)+yjm(6603,12)");
    ASSERT_EQ(OtherProgramRotates(), "");
    ASSERT_EQ(Rows(kReport), (Strings{"管理费用|yjm(6603,12)", "财务费用|yjm(6620,12)"}));

    prompt.clear();
    EXPECT_FALSE(window.Save());
    EXPECT_NE(prompt.lastText().find("已被其他操作员修改"), std::string::npos) << prompt.lastText();
    ASSERT_TRUE(window.SaveAs(*this, Path("wd/r2.KVZ"))) << prompt.lastText();
    window.Close();
    LogOn();
    EXPECT_EQ(Rows("wd/r2.KVZ"), (Strings{"管理费用|yjm(6603,12)", "财务费用|yjm(6620,12)"}));

    const Window after = Open(kReport);
    ASSERT_NE(after.doc, nullptr);
    ASSERT_TRUE(after.SaveAs(*this, Path("wd/r3.KVZ"))) << prompt.lastText();
    after.Close();
    EXPECT_EQ(LogOn(), "");
    EXPECT_EQ(Rows("wd/r3.KVZ"), (Strings{"管理费用|yjm(6603,12)", "财务费用|yjm(6620,12)"}));
}

// The window is open while codes change; the user then types 管理费用's and 财务费用's formulas and saves.
// Typed after this program's own rotation they are in the new codes and stay; typed before another
// operator's rotation they are in the old ones and the log-on brings them along. A plain save with no
// change of code is left as typed (a control).
struct TypedAround {
    const char* id;
    std::function<std::string(SheetCodes&)> change;  // "" when done
    bool typedBefore;
    Strings typed;
    Strings fetched;  // after the log-on
};
const TypedAround kTypedAround[] = {
    {"NoChange",
     [](SheetCodes&) { return std::string(); },
     false,
     {"yjm(6602,12)", "yjm(6603,12)"},
     {"管理费用|yjm(6602,12)", "财务费用|yjm(6603,12)"}},
    {"ThisProgramRotatesThenTyped",
     [](SheetCodes& t) {
         return t.Rename("6603", "6620") && t.Rename("6602", "6603") ? "" : t.prompt.lastText();
     },
     false,
     {"yjm(6603,12)", "yjm(6620,12)"},
     {"管理费用|yjm(6603,12)", "财务费用|yjm(6620,12)"}},
    {"TypedThenAnotherProgramRotates",
     [](SheetCodes& t) { return t.OtherProgramRotates(); },
     true,
     {"yjm(6602,12)", "yjm(6603,12)"},
     {"管理费用|yjm(6603,12)", "财务费用|yjm(6620,12)"}},
};

struct TypedAroundAChange : SheetCodes, ::testing::WithParamInterface<TypedAround> {};

TEST_P(TypedAroundAChange, EachRowFetchesTheAccountTheUserMeant) {
    ASSERT_NO_FATAL_FAILURE(Write("", ""));
    const Window window = Open(kReport);
    ASSERT_NE(window.doc, nullptr);
    const auto type = [&] {
        window.Type(1, GetParam().typed[0]);
        window.Type(2, GetParam().typed[1]);
    };
    if (GetParam().typedBefore) type();
    ASSERT_EQ(GetParam().change(*this), "");
    if (!GetParam().typedBefore) type();
    ASSERT_TRUE(window.Save()) << prompt.lastText();
    window.Close();
    const std::string told = LogOn();
    EXPECT_EQ(Rows(kReport), GetParam().fetched);
    EXPECT_EQ(told.find("没有改写"), std::string::npos) << told;
}

INSTANTIATE_TEST_SUITE_P(Changes, TypedAroundAChange, ::testing::ValuesIn(kTypedAround),
                         [](const auto& info) { return std::string(info.param.id); });

// A formula typed and not yet saved names a code the user renames, in a report file's window or in one
// of a report kept in the year file: the rename is refused naming the window's formula, nothing changed.
// Saved and closed, the same rename goes on and rewrites the formula.
struct UnsavedIn {
    const char* id;
    std::function<SheetCodes::Window(SheetCodes&)> open;
    const char* named;
    std::function<std::string(SheetCodes&)> formula;  // as stored once the rename went on
};
const UnsavedIn kUnsavedIn[] = {
    {"ReportFile",
     [](SheetCodes& t) {
         t.Write("", "");
         return t.Open(SheetCodes::kReport);
     },
     "报表文件“wd/r.KVZ”", [](SheetCodes& t) { return t.Rows(SheetCodes::kReport)[0]; }},
    {"YearFileReport",
     [](SheetCodes& t) {
         CKwbbData sheet = test::SizedSheet(4, 2);
         sheet.sNa = "费用表";
         EXPECT_TRUE(sheet.SaveAllToDb(5, "", false, t.db));
         auto* reports = dynamic_cast<CBbDataType*>(t.app.FindDataTypeByIndex(CBbDataType::kModule));
         return SheetCodes::Window{reports ? reports->OpenReportDocument({}, 1, 5, {}, false) : nullptr};
     },
     "报表(5)费用表",
     [](SheetCodes& t) {
         return "管理费用|" + GetSqlText(t.db, "Select sValue From bbInfo5 Where nNo=5 And sFlg='1'");
     }},
};

struct UnsavedFormula : SheetCodes, ::testing::WithParamInterface<UnsavedIn> {};

TEST_P(UnsavedFormula, ARenameOfTheCodeItNamesIsRefusedUntilTheWindowIsSaved) {
    const Window window = GetParam().open(*this);
    ASSERT_NE(window.doc, nullptr);
    window.Type(1, "yjm(6602,12)");
    prompt.clear();
    EXPECT_FALSE(Rename("6602", "6610"));
    EXPECT_EQ(prompt.lastText(), "下列报表窗口中的公式写着要修改的代码，窗口存盘时会写回旧的代码：\n" +
                                     std::string(GetParam().named) + " A2的取数公式“yjm(6602,12)”\n" +
                                     "请先将报表窗口存盘并关闭，再修改科目“6602”。");
    EXPECT_EQ(GetSqlLong(db, "Select Count(*) From Subt Where KNO='6602'"), 1);

    ASSERT_TRUE(window.Save()) << prompt.lastText();
    window.Close();
    EXPECT_TRUE(Rename("6602", "6610")) << prompt.lastText();
    EXPECT_EQ(GetParam().formula(*this), "管理费用|yjm(6610,12)");
}

INSTANTIATE_TEST_SUITE_P(Windows, UnsavedFormula, ::testing::ValuesIn(kUnsavedIn),
                         [](const auto& info) { return std::string(info.param.id); });

// Two windows of this program on the report across this program's rename: the second saves after the
// first (it takes what the first wrote, its variables too), and both formulas, typed in the new codes,
// stay.
TEST_F(SheetCodes, TwoWindowsOpenAcrossARenameBothSaveInTheNewCodes) {
    ASSERT_NO_FATAL_FAILURE(Write("", ""));
    const Window first = Open(kReport);
    const Window second = Open(kReport);
    ASSERT_TRUE(first.doc && second.doc);
    ASSERT_TRUE(Rename("6603", "6620") && Rename("6602", "6603")) << prompt.lastText();
    first.Type(1, "yjm(6603,12)");
    ASSERT_TRUE(first.Save()) << prompt.lastText();
    second.Type(2, "yjm(6620,12)");
    ASSERT_TRUE(second.Save()) << prompt.lastText();
    first.Close();
    second.Close();
    LogOn();
    EXPECT_EQ(Rows(kReport), (Strings{"管理费用|yjm(6603,12)", "财务费用|yjm(6620,12)"}));
    CKwbbData saved;
    ASSERT_TRUE(saved.LoadFile(Path(kReport)));
    EXPECT_TRUE(saved.varTable.Find("#t")) << "the second window keeps the variables the first wrote";
}

// A second window opened after another operator's rotation while the first was open: the first saves a
// formula typed in the old codes, and the second, unchanged, takes it and saves it in those codes too,
// which the log-on brings to the new ones.
TEST_F(SheetCodes, AnUnchangedSecondWindowSavesWhatTheFirstWroteInItsCodes) {
    ASSERT_NO_FATAL_FAILURE(Write("", ""));
    const Window first = Open(kReport);
    ASSERT_NE(first.doc, nullptr);
    first.Type(2, "yjm(6603,12)");
    ASSERT_EQ(OtherProgramRotates(), "");
    const Window second = Open(kReport);
    ASSERT_NE(second.doc, nullptr);
    ASSERT_TRUE(first.Save()) << prompt.lastText();
    ASSERT_TRUE(second.Save()) << prompt.lastText();
    first.Close();
    second.Close();
    LogOn();
    EXPECT_EQ(Rows(kReport), (Strings{"管理费用|", "财务费用|yjm(6620,12)"}));
}

}  // namespace
