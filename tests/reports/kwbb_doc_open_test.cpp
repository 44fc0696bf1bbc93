// Opening and saving report documents: the year file and report files, passwords, sub-tables and
// the replay of structural edits on stored sub-tables.
#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <deque>
#include <filesystem>

#include "common/box_while_locked.h"
#include "common/temp_folder.h"
#include "common/unit_of_work.h"
#include "report_fixture.h"
#include "reports/bb_catalog.h"
#include "reports/kwbb_doc.h"

using test::ReportFixture;
using test::SizedSheet;

namespace {

// Answers the password prompts from a queue (true: the right password typed) and records them.
struct PasswordScript {
    explicit PasswordScript(std::deque<bool> queued = {}) : answers(std::move(queued)) {}
    std::deque<bool> answers;
    std::vector<std::string> asked;
    // The document's callback keeps a pointer to this script, so the script has to live as long as
    // the document may ask.
    void attach(CKwbbDoc& doc) {
        doc.m_checkPassword = [this](const std::string& name, const std::string& password) {
            // The question is recorded before the queue is looked at, so one that no answer was
            // queued for is still counted. An empty queue answers false, as a cancelled prompt
            // does.
            asked.push_back(name + ":" + password);
            if (answers.empty()) return false;
            const bool answer = answers.front();
            answers.pop_front();
            return answer;
        };
    }
};

// Cells are numbered row by row across the whole sheet: Sheet(2, 4, "s") has s0 to s3 in the first
// row and s4 to s7 in the second.
CKwbbData Sheet(int rows, int columns, const std::string& tag) {
    CKwbbData sheet = SizedSheet(rows, columns);
    for (int i = 0; i < rows * columns; ++i)
        sheet.aCells[static_cast<std::size_t>(i)] = tag + std::to_string(i);
    return sheet;
}

std::vector<std::string> Cells(const std::string& path) {
    CKwbbData sheet;
    // A file that cannot be read fails the test but does not stop it, as EXPECT leaves the helper
    // running.
    EXPECT_TRUE(sheet.LoadFile(path));
    return sheet.aCells;
}

// The three stored layers of every cell, so that empty trailing layers do not count.
std::vector<std::string> Layers(const CKwbbData& sheet) {
    std::vector<std::string> layers;
    for (const std::string& cell : sheet.aCells)
        layers.push_back(CellLayer(cell, 0)
                             .append(1, '|')
                             .append(CellLayer(cell, 1))
                             .append(1, '|')
                             .append(CellLayer(cell, 2)));
    return layers;
}

// Sorted, so that two sheets with the same variables in a different order compare equal.
std::vector<std::string> VariableNames(const CKwbbData& sheet) {
    std::vector<std::string> names;
    for (const CKwVar& variable : sheet.varTable.m_vars)
        names.push_back(variable.m_strName + "=" + variable.m_strExp);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// An edit holds column, row, number of columns and number of rows, counted from 0. Positive
// numbers insert and negative ones delete, so {1, 0, -2, 0} removes the second and third columns.
// Code 0 means the edits were replayed; each kind of refusal has its own negative code.
TEST(StructEdits, ReplayOnASubTable) {
    const struct {
        const char* what;
        std::vector<CBbStructEdit> edits;
        int code;
    } cases[] = {
        {"delete columns 2-3", {{1, 0, -2, 0}}, 0},
        {"opposite signs", {{1, 0, -1, 1}}, -2},
        {"negative start", {{-1, 0, 1, 0}}, -3},
        {"start beyond", {{5, 0, 1, 0}}, -3},
        {"delete at the end corner", {{4, 2, -1, 0}}, -3},
        {"delete past the sheet", {{3, 0, -2, 0}}, -4},
        {"insert and delete a row", {{0, 1, 0, 1}, {0, 0, 0, -1}}, -5},
    };
    for (const auto& c : cases) {
        CKwbbDoc doc;
        // The document's sheet has the size it has after the edits, 2 by 2, while the sub-table
        // still has the old size of 2 rows and 4 columns. In the last case the inserted row is
        // deleted again, which leaves 2 by 4 and gives -5.
        doc.m_dataMain = SizedSheet(2, 2);
        doc.m_arrStructEdits = c.edits;
        CKwbbData sub = Sheet(2, 4, "s");
        EXPECT_EQ(doc.ApplyStructEdits(sub), c.code) << c.what;
        if (c.code == 0) {
            EXPECT_EQ(sub.aCells, (std::vector<std::string>{"s0", "s3", "s4", "s7"}));
        }
    }
    CKwbbDoc doc;  // insertions: a row at 1 and a column at 0
    doc.m_dataMain = SizedSheet(3, 3);
    // Edits are replayed in order. The row comes first and gives s0 s1, a blank row, s2 s3; the
    // column at 0 then puts a blank before each of the three rows.
    doc.m_arrStructEdits = {{0, 1, 0, 1}, {0, 0, 1, 0}};
    CKwbbData sub = Sheet(2, 2, "s");
    ASSERT_EQ(doc.ApplyStructEdits(sub), 0);
    EXPECT_EQ(sub.aCells, (std::vector<std::string>{"", "s0", "s1", "", "", "", "", "s2", "s3"}));
}

TEST(ReportFiles, OpenSaveAndSubTables) {
    platform::ScopedScriptedPrompt prompt;
    test::TempFolder folder;
    // A.KVZ is the mother of A.WMX beside it and of the .WMX files in the folder A, at any depth;
    // the save further down has to reach both sub-tables.
    const std::string mother = folder.file("A.KVZ");
    const std::string own = folder.file("A.WMX");
    const std::string nested = folder.file("A/x/2.WMX");
    std::filesystem::create_directories(folder.file("A/x"));
    CKwbbData sheet = Sheet(2, 3, "m");
    sheet.aCells = {"m0", "", "m2", "m3", "", "m5"};  // sub-table texts only go under blank cells
    sheet.sWritePsd = "Pw";
    ASSERT_TRUE(sheet.SaveFile(mother));
    ASSERT_TRUE(Sheet(2, 2, "n").SaveFile(own));  // narrower than the mother
    ASSERT_TRUE(Sheet(2, 3, "w").SaveFile(nested));

    {  // a new report file
        CKwbbDoc doc;
        // A report file that is not there opens as a new report, and the extension may be in lower
        // case.
        EXPECT_TRUE(doc.OpenReportData(folder.file("new.kvz")));
        EXPECT_EQ(doc.m_dataMain.varTable.nSoft, 3);
    }
    {  // a wrong extension, a sub-table without mother
        CKwbbDoc doc;
        EXPECT_FALSE(doc.OpenReportData(folder.file("A.txt")));
        EXPECT_EQ(prompt.lastText(), folder.file("A.txt") + "\n\n该文件名无效!");
        std::filesystem::create_directories(folder.file("B"));
        // The mother of B/1.WMX would be B.KVZ, which does not exist.
        EXPECT_FALSE(doc.OpenReportData(folder.file("B/1.WMX")));
        EXPECT_EQ(prompt.lastText(), folder.file("B/1.WMX") + "\n\n无母表文件!");
    }
    {  // the modify password; cancelling it opens nothing (no read-only offer for files)
        CKwbbDoc doc;
        PasswordScript passwords;
        passwords.attach(doc);
        // No answer is queued, so the password counts as cancelled. It is asked once, for the
        // modify password.
        EXPECT_FALSE(doc.OpenReportData(mother));
        EXPECT_EQ(passwords.asked, (std::vector<std::string>{mother + ":Pw"}));
    }
    {  // a narrower sub-table fills only its columns, after the question
        CKwbbDoc doc;
        PasswordScript passwords{{true}};
        passwords.attach(doc);
        prompt.clear();
        prompt.queueAnswer(platform::Answer::Yes);
        ASSERT_TRUE(doc.OpenReportData(own));
        EXPECT_EQ(prompt.lastText(),
                  mother + ":3栏,2行\n" + own + ":2栏,2行\n\n该表和母表的栏、行数目不相等,打开吗?");
        // The sub-table's texts go into layer 3 of the mother's cells, and only where the mother
        // has no text of its own.
        EXPECT_EQ(doc.m_nEditMode, 3);
        EXPECT_EQ(doc.GetPlainLayer(doc.m_dataMain.aCells[1], 3), "n1");
        EXPECT_EQ(doc.GetPlainLayer(doc.m_dataMain.aCells[0], 3), "");  // under a mother text
        EXPECT_EQ(doc.GetPlainLayer(doc.m_dataMain.aCells[2], 3), "");  // beyond the sub-table

        // Deleting the mother's last column and saving: every sub-table follows; the narrower one
        // cannot lose that column and is refused.
        const CKwbbData before = doc.m_dataMain;
        // The lower row is done first, so the index for the upper row still holds: element 5 is
        // erased, then element 2.
        for (int r = 1; r >= 0; --r)
            doc.m_dataMain.aCells.erase(doc.m_dataMain.aCells.begin() + r * 3 + 2);
        doc.m_dataMain.aColWidth.pop_back();
        doc.m_dataMain.nColNum = 2;
        // The sheet is changed by hand first; the call then gets the sheet as it was and the edit
        // that led to the new one. The save replays this edit on the stored sub-tables.
        doc.PushStructureUndo(before, {2, 0, -1, 0});
        prompt.clear();
        ASSERT_TRUE(doc.SaveReportData());
        // The refusal of one sub-table is only reported; the save goes on with the others and
        // still succeeds.
        EXPECT_EQ(prompt.texts(), (std::vector<std::string>{own + "\n\n删除区域过大，修改失败！"}));
        EXPECT_EQ(Cells(nested), (std::vector<std::string>{"w0", "w1", "w3", "w4"}));
        // This is the sub-table the window shows, so its file is written from layer 3 and not by
        // replaying the edit. The cells under m0 and m3 are blank there, and n1 and n3 remain.
        EXPECT_EQ(Cells(own), (std::vector<std::string>{"", "n1", "", "n3"}));  // rewritten from the window
        EXPECT_EQ(Cells(mother), (std::vector<std::string>{"m0", "", "m3", ""}));
        EXPECT_FALSE(doc.IsModified());
    }
}

TEST(ReportFiles, FailedWritesAndReadOnlySubTables) {
    platform::ScopedScriptedPrompt prompt;
    test::TempFolder folder;
    const std::string mother = folder.file("R.KVZ");
    CKwbbData sheet = Sheet(1, 2, "m");
    sheet.sReadPsd = "r";
    sheet.sWritePsd = "w";
    ASSERT_TRUE(sheet.SaveFile(mother));
    std::filesystem::create_directories(folder.file("R"));

    // A missing sub-table file of a read-only document: it starts empty and stays read-only, so
    // nothing can be written without the modify password.
    CKwbbDoc reader;
    reader.m_bReadOnly = true;
    PasswordScript passwords{{true}};
    passwords.attach(reader);
    ASSERT_TRUE(reader.OpenReportData(folder.file("R/3.WMX")));
    // The password asked for is the mother's read password, as the document is read-only.
    EXPECT_EQ(passwords.asked, (std::vector<std::string>{mother + ":r"}));
    EXPECT_TRUE(reader.m_bReadOnly);
    reader.m_dataMain.aCells[0] = "changed";
    // The answer is true although nothing is written: the sub-table file is not created and the
    // mother keeps m0.
    EXPECT_TRUE(reader.SaveToFiles(true));
    EXPECT_FALSE(std::filesystem::exists(folder.file("R/3.WMX")));
    EXPECT_EQ(Cells(mother)[0], "m0");

    // A write that fails is reported as failed and the changes stay.
    CKwbbDoc writer;
    PasswordScript right{{true}};
    right.attach(writer);
    ASSERT_TRUE(writer.OpenReportData(mother));
    // Pushing an undo step makes the document count as modified, which the checks below rely on.
    writer.PushUndo({0, 0, 0, 0, 0, "m0"}, true, true, true);
    // The folder "gone" does not exist, so the write fails. The changes stay counted, and a second
    // save to the right path still finds them to write.
    writer.m_strPathName = folder.file("gone/R.KVZ");
    EXPECT_FALSE(writer.SaveToFiles(false));
    EXPECT_TRUE(writer.IsModified());
    writer.m_strPathName = mother;
    EXPECT_TRUE(writer.SaveToFiles(false));
    EXPECT_FALSE(writer.IsModified());
}

TEST_F(ReportFixture, PasswordsWhenOpeningFromTheYearFile) {
    const struct {
        const char* what;
        const char* write;
        const char* read;
        bool readOnly;
        // The answers to the password prompts in the order they are asked. acceptReadOnly answers
        // the box that offers to open read-only after a cancelled modify password.
        std::deque<bool> passwords;
        bool acceptReadOnly;
        bool opened;
        bool openedReadOnly;
        int asked;
    } cases[] = {
        {"right modify password", "W", "R", false, {true}, false, true, false, 1},
        {"cancel, read-only without its password", "W", "", false, {false}, true, true, true, 1},
        {"cancel, read-only with its password", "W", "R", false, {false, true}, true, true, true, 2},
        {"cancel twice", "W", "R", false, {false, false}, true, false, true, 2},
        {"cancel, no read-only", "W", "R", false, {false}, false, false, false, 1},
        {"only a read-only password, writable", "", "R", false, {}, false, true, false, 0},
        {"read-only from the start", "W", "R", true, {true}, false, true, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKwbbData sheet = Sheet(1, 1, "x");
        sheet.sNa = "报表";
        sheet.sWritePsd = c.write;
        sheet.sReadPsd = c.read;
        ASSERT_TRUE(sheet.SaveAllToDb(4, "", false, db()));
        CKwbbDoc doc;
        doc.m_nSaveKind = 1;
        doc.m_nReportNo = 4;
        doc.m_bReadOnly = c.readOnly;
        PasswordScript passwords{c.passwords};
        passwords.attach(doc);
        prompt.clear();
        // An answer is queued for every case, including those in which the read-only offer never
        // comes.
        prompt.queueAnswer(c.acceptReadOnly ? platform::Answer::Yes : platform::Answer::No);
        EXPECT_EQ(doc.OpenReportData({}), c.opened);
        EXPECT_EQ(doc.m_bReadOnly, c.openedReadOnly);
        EXPECT_EQ(static_cast<int>(passwords.asked.size()), c.asked);
    }
    CKwbbDoc missing;
    missing.m_nSaveKind = 1;
    missing.m_nReportNo = 99;
    EXPECT_FALSE(missing.OpenReportData({}));
}

TEST_F(ReportFixture, SavingInTheYearFileAdjustsEverySubTable) {
    CKwbbData sheet = Sheet(2, 4, "m");
    sheet.sNa = "月报";
    ASSERT_TRUE(sheet.SaveAllToDb(5, "", false, db()));
    // The tag is the sub-number, so cell 1 of sub-table 1 holds "11" and cell 1 of sub-table 2
    // holds "21". WriteSubTexts is run inside a unit of work here.
    for (const char* sub : {"1", "2"})
        test::InUnitOfWork(*db(), [&] { Sheet(2, 4, sub).WriteSubTexts(5, sub, true, db()); });

    CKwbbDoc doc;
    doc.m_nSaveKind = 1;
    doc.m_nReportNo = 5;
    doc.m_strSubNo = "1";
    ASSERT_TRUE(doc.OpenReportData({}));
    EXPECT_EQ(doc.m_nEditMode, 3);
    EXPECT_EQ(doc.GetLayerText(1, 0, 3), "11");

    CKwbbDoc other;  // a second window on sub-table 2 blocks the save
    other.m_nSaveKind = 1;
    other.m_nReportNo = 5;
    other.m_strSubNo = "2";
    ASSERT_TRUE(other.OpenReportData({}));
    // The list holds the saving document too. It must not block itself, and the message names only
    // sub-table 2.
    doc.m_otherDocuments = [&] { return std::vector<const CKwbbDoc*>{&doc, &other}; };

    // Delete columns 2-3.
    const CKwbbData before = doc.m_dataMain;
    CKwbbData& main = doc.m_dataMain;
    // Columns 1 and 2 go from the lower row first, elements 5 and 6, and then from the upper row,
    // elements 1 and 2, so that no index shifts before it is used.
    for (int r = 1; r >= 0; --r)
        main.aCells.erase(main.aCells.begin() + r * 4 + 1, main.aCells.begin() + r * 4 + 3);
    main.nColNum = 2;
    main.aColWidth.resize(2);
    // Every array has to fit the new size before the edit is pushed: 4 entries for the 2 by 2
    // cells and 9 for the lines, which have 3 by 3 places.
    main.aNumFormat.resize(4);
    main.aAlign.resize(4);
    main.aAlignFrom.resize(4);
    main.aAlignTo.resize(4);
    main.aBackColor.resize(4);
    main.aLineType.resize(9);
    main.aLineColor.resize(9);
    doc.PushStructureUndo(before, {1, 0, -2, 0});

    EXPECT_FALSE(doc.SaveReportData());
    EXPECT_EQ(prompt.lastText(), "    请关闭下列已打开的报表后，\n才可以将当前的报表存盘！\n\n    (5)月报/2");
    doc.m_otherDocuments = nullptr;
    // Keeps each status text in order, so the test sees which sub-tables the save worked on and
    // that the last text is empty.
    struct : CStatusText {
        std::vector<std::string> texts;
        void SetStatusText(std::string_view text) override { texts.emplace_back(text); }
    } status;
    doc.m_pStatus = &status;
    ASSERT_TRUE(doc.SaveReportData());
    EXPECT_EQ(status.texts, (std::vector<std::string>{"处理:(5)月报/1", "处理:(5)月报/2", ""}))
        << "the last text is cleared when the save ends";
    EXPECT_FALSE(doc.IsModified());
    // Lists the figures of one sub-table as column:text, row by row, with columns counted from 1.
    const auto stored = [&](const std::string& subNo) {
        std::string list;
        platform::Statement row(*db(), "Select nx||':'||rtrim(sValue) From bbInfo6 Where nNo=5 And sSubNo='" +
                                           subNo + "' Order By ny,nx");
        while (row.step())
            list += row.text(0) + " ";
        return list;
    };
    // Of the old cells 0 to 7, columns 2 and 3 are gone, which leaves 0, 3, 4 and 7. The old
    // fourth column is now stored as column 2.
    EXPECT_EQ(stored("1"), "1:10 2:13 1:14 2:17 ");
    EXPECT_EQ(stored("2"), "1:20 2:23 1:24 2:27 ");
    EXPECT_EQ(count("Select nColNum From bbInfo Where nNo=5"), 2);
    EXPECT_EQ(text("Select sValue From bbInfo5 Where nNo=5 And nx=2 And ny=2 And sFlg='0'"), "m7");
}

// A edits report 5's variables; B, on a connection of B's own, saves report 5 with a variable #b
// added (or one changed, or one deleted); A saves. A is told which variable, and B's variables stay.
TEST_F(ReportFixture, VariablesSavedMeanwhileAreNotReplaced) {
    const struct Case {
        const char* name;
        std::function<void(CKwVarTable&)> bEdits;
        std::string told;  // "" when A's save goes through
        std::vector<std::string> stored;
    } cases[] = {
        {"B adds #b",
         [](CKwVarTable& t) {
             t.m_vars.push_back({"#b", "2", 4, ""});
         },
         "报表(5)月报的变量“#b”已被其他操作员增加，不能存盘！\n请记下所作的修改，重新打开后再改。",
         {"#a=1", "#b=2"}},
        {"B changes #a",
         [](CKwVarTable& t) { t.m_vars[0].m_strExp = "11"; },
         "报表(5)月报的变量“#a”已被其他操作员修改，不能存盘！\n请记下所作的修改，重新打开后再改。",
         {"#a=11"}},
        {"B deletes #a",
         [](CKwVarTable& t) { t.m_vars.clear(); },
         "报表(5)月报的变量“#a”已被其他操作员删除，不能存盘！\n请记下所作的修改，重新打开后再改。",
         {}},
        {"nobody else acts", [](CKwVarTable&) {}, "", {"#a=1", "#n=3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKwbbData sheet = Sheet(2, 2, "m");
        sheet.sNa = "月报";
        sheet.varTable.m_vars = {{"#a", "1", 4, ""}};
        // Report 5 is stored again for each case, so that A opens it with #a=1.
        ASSERT_TRUE(sheet.SaveAllToDb(5, "", false, db()));
        prompt.clear();
        CKwbbDoc doc;
        doc.m_nSaveKind = 1;
        doc.m_nReportNo = 5;
        ASSERT_TRUE(doc.OpenReportData({}));
        doc.m_dataMain.varTable.m_vars.push_back({"#n", "3", 4, ""});
        // The variable was put straight into the table, so the change has to be counted by hand;
        // SetPasswords, for one, counts its own.
        ++doc.m_nChangeCount[bb::kChangeOther];
        {
            // B's connection is closed at the end of the block, before A saves. A's window still
            // holds the variables as they were when it opened the report.
            CDaoDatabase b(db()->name());
            CKwVarTable variables = CKwbbData::StoredVariables(5, &b);
            c.bEdits(variables);
            variables.Save(&b);
        }
        {
            // The refusal is shown once the save's unit of work has ended: another operator's write
            // meanwhile goes through.
            test::WriteWhileBoxShown boxes(db()->name());
            // The save succeeds only when no message is expected. After a refusal A's #n is not
            // stored either, so nothing of the edit is written in part.
            EXPECT_EQ(doc.SaveReportData(), c.told.empty());
            EXPECT_EQ(boxes.texts(), c.told.empty() ? std::vector<std::string>{} : std::vector{c.told});
            EXPECT_EQ(boxes.locked(), std::vector<std::string>{});
        }
        std::vector<std::string> stored;
        for (const CKwVar& var : CKwbbData::StoredVariables(5, db()).m_vars)
            if (var.m_strName == "#a" || var.m_strName == "#b" || var.m_strName == "#n")
                stored.push_back(var.m_strName + "=" + var.m_strExp);
        EXPECT_EQ(stored, c.stored);
    }
}

// A new report of A's is to be stored as report 7; B, on a connection of B's own, stores a report 7
// first. A's save is refused and B's report stays.
TEST_F(ReportFixture, ANewReportNumberTakenMeanwhileIsRefused) {
    CKwbbDoc created;
    created.m_nSaveKind = 1;
    created.m_nReportNo = 7;
    created.InitNewReport();
    created.m_dataMain.Assign(Sheet(2, 2, "a"));
    created.m_dataMain.sNa = "甲的表";
    {
        // B takes the number after A's window was given it and before A saves, so the check has to
        // be made at the save and not when the report is created.
        CDaoDatabase b(db()->name());
        CKwbbData sheet = Sheet(2, 2, "b");
        sheet.sNa = "乙的表";
        ASSERT_TRUE(sheet.SaveAllToDb(7, "", false, &b));
    }
    test::WriteWhileBoxShown boxes(db()->name());
    EXPECT_FALSE(created.SaveToDatabase());
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"报表号7已存在，不能存盘！"});
    EXPECT_EQ(boxes.locked(), std::vector<std::string>{});  // told once the save's unit has ended
    EXPECT_EQ(text("Select sNa From bbInfo Where nNo=7"), "乙的表");
    EXPECT_EQ(created.m_dataMain.sNa, "甲的表");  // the window keeps A's report
}

TEST_F(ReportFixture, AReportGoesThroughItsWholeLifeWithNothingLost) {
    test::TempFolder folder;
    CKwbbDoc created;  // created, given content and passwords, saved in the year file
    created.m_nSaveKind = 1;
    created.m_nReportNo = 3;
    created.InitNewReport();
    created.m_dataMain.Assign(Sheet(2, 2, "c"));
    created.m_dataMain.sNa = "现金流量表";
    // The read password comes first and the modify password second. Setting both counts as one
    // change.
    EXPECT_TRUE(created.SetPasswords("R", "W"));
    EXPECT_EQ(created.m_nChangeCount[bb::kChangeOther], 1);
    ASSERT_TRUE(created.SaveToDatabase());
    EXPECT_FALSE(created.IsModified());

    CKwbbDoc reader;  // read-only with its password
    reader.m_nSaveKind = 1;
    reader.m_nReportNo = 3;
    reader.m_bReadOnly = true;
    PasswordScript readPassword{{true}};
    readPassword.attach(reader);
    ASSERT_TRUE(reader.OpenReportData({}));
    EXPECT_EQ(readPassword.asked, (std::vector<std::string>{"现金流量表:R"}));

    CKwbbDoc writer;  // writable: edited with undo and redo, saved
    writer.m_nSaveKind = 1;
    writer.m_nReportNo = 3;
    PasswordScript writePassword{{true}};
    writePassword.attach(writer);
    ASSERT_TRUE(writer.OpenReportData({}));
    EXPECT_EQ(VariableNames(writer.m_dataMain), VariableNames(created.m_dataMain));
    // The copy is taken before the edits, because PushDiffUndo finds the changed cells by
    // comparing the sheet with it.
    CKwbbData before = writer.m_dataMain;
    writer.SetLayerText(1, 1, "新值", 0);
    writer.SetLayerText(0, 1, "zw()", 1);
    ASSERT_TRUE(writer.PushDiffUndo(before, 2));
    // true undoes and false does the step again; the sheet has to come back to the old cells in
    // between.
    ASSERT_TRUE(writer.ReplayUndo(true));
    EXPECT_EQ(writer.m_dataMain.aCells, before.aCells);
    ASSERT_TRUE(writer.ReplayUndo(false));
    // Saved before the copy is made, since CopyReport works on the stored report and not on this
    // window.
    ASSERT_TRUE(writer.SaveToDatabase());

    // Renumbered and copied; the copy holds the same sheet.
    ASSERT_TRUE(CBbCatalogItem(8, "", "现金流量表", "").Rename(CBbCatalogItem(3, ""), db()));
    int copy = 0;
    ASSERT_TRUE(CBbCatalogItem::CopyReport(8, copy, db(), db()));
    CKwbbDoc copied;
    copied.m_nSaveKind = 1;
    copied.m_nReportNo = copy;
    // The copy keeps the passwords, so opening it asks for the modify password again and needs one
    // queued answer.
    PasswordScript copyPassword{{true}};
    copyPassword.attach(copied);
    ASSERT_TRUE(copied.OpenReportData({}));
    EXPECT_EQ(copied.m_dataMain.sNa, "复件_现金流量表");
    // The layers are compared and not the raw cells, because storing may drop empty trailing
    // layers.
    EXPECT_EQ(Layers(copied.m_dataMain), Layers(writer.m_dataMain));
    EXPECT_EQ(VariableNames(copied.m_dataMain), VariableNames(writer.m_dataMain));

    // Saved to a report file and read back.
    copied.m_strPathName = folder.file("copy.KVZ");
    ASSERT_TRUE(copied.SaveToFiles(true));
    CKwbbDoc fromFile;
    PasswordScript filePassword{{true}};
    filePassword.attach(fromFile);
    ASSERT_TRUE(fromFile.OpenReportData(folder.file("copy.KVZ")));
    EXPECT_EQ(Layers(fromFile.m_dataMain), Layers(writer.m_dataMain));
    // Column 1, row 1 of a sheet two columns wide is cell 3. Its text stands in layer 0 and the
    // other two layers are empty, which gives the two bars at the end.
    EXPECT_EQ(Layers(writer.m_dataMain)[3], "新值||");
    EXPECT_EQ(fromFile.m_dataMain.sReadPsd, "R");
    EXPECT_EQ(VariableNames(fromFile.m_dataMain), VariableNames(writer.m_dataMain));
}
