// Report groups and their formats, reached from the catalogue tree: the path mapping they share with
// consolidation and exchange, opening by group, and the unique numbers of groups and formats.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <filesystem>
#include <fstream>
#include <functional>

#include "common/temp_folder.h"
#include "core/store_refusal.h"
#include "report_fixture.h"
#include "reports/bb_group.h"
#include "reports/bb_group_dlg.h"
#include "reports/bb_local_path.h"
#include "reports/kwbb_catalog_tree.h"
#include "reports/kwbb_child_frm.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_doc_template.h"
#include "res/command_ids.h"
#include "res/report_group_ids.h"
#include "res/report_ids.h"
#include "ui/dialog_fixture.h"

namespace {

using platform::dbFailOnError;
using Paths = std::vector<std::string>;

// LocalPath turns backslashes into slashes and drops a drive letter, with or without a backslash
// after it, so "d:r\1.kvz" becomes "/r/1.kvz". The case of the names is left alone.
TEST(ReportLocalPath, WindowsStylePathsBecomeLinuxPaths) {
    const struct {
        const char* stored;
        const char* base;
        const char* local;
    } cases[] = {
        {"D:\\r\\2007\\1.kvz", "", "/r/2007/1.kvz"},
        {"d:r\\1.kvz", "", "/r/1.kvz"},
        {"A:\\单位报表数据.bbdata", "/home/u", "/home/u/单位报表数据.bbdata"},
        {"/data/R/1.KVZ", "/home/u", "/data/R/1.KVZ"},
        {"rel\\x.kvz", "", "rel/x.kvz"},
        // Against the account set's folder: a relative path and a drive letter alike.
        {"rel\\x.kvz", "/zt/set1/", "/zt/set1/rel/x.kvz"},
        {"D:\\r\\1.kvz", "/zt/set1", "/zt/set1/r/1.kvz"},
    };
    // A base goes in front of relative and drive-letter paths, whether or not it ends in a slash:
    // "D:\r\1.kvz" under "/zt/set1" gives "/zt/set1/r/1.kvz". A path that already starts with "/"
    // ignores the base.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(LocalPath(c.stored, c.base), c.local);
    }
}

TEST(ReportLocalPath, AMissingPathIsFoundWithoutRegardToCase) {
    test::TempFolder folder;
    std::filesystem::create_directories(folder.file("Reports/2007"));
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // lookup below searches for it.
    std::ofstream(folder.file("Reports/2007/1.KVZ")).put('x');
    EXPECT_EQ(FindLocalPath(folder.path() + "\\reports\\2007\\1.kvz"), folder.file("Reports/2007/1.KVZ"));
    // The fallback is all or nothing: the folder "Reports" exists, yet the result keeps the stored
    // spelling "reports", because no 2008 lies beneath it.
    EXPECT_EQ(FindLocalPath(folder.path() + "\\reports\\2008\\1.kvz"), folder.file("reports/2008/1.kvz"))
        << "what does not exist in any case stays as mapped";
}

// ExpandGroupPaths replaces each <n> with the values chosen for key n and counts like an odometer:
// with years 2006 and 2007 and months 1 and 3, both months of 2006 come before those of 2007.
TEST(ReportGroupPaths, EveryCombinationOfTheChosenValuesEarlierKeysSlowest) {
    using Chosen = std::vector<std::pair<int, std::vector<std::string>>>;
    // An empty choice matters only if the format uses that key. Key 2 without values yields no
    // path at all for "r\<1>\<2>.kvz", but leaves "r\fixed.kvz" as one path. A placeholder whose
    // key is not among the chosen ones stays in the text.
    const struct {
        const char* name;
        std::string format;
        Chosen chosen;
        Paths paths;
    } cases[] = {
        {"two keys",
         "r\\<1>\\<2>.kvz",
         {{1, {"2006", "2007"}}, {2, {"1", "3"}}},
         {"r\\2006\\1.kvz", "r\\2006\\3.kvz", "r\\2007\\1.kvz", "r\\2007\\3.kvz"}},
        {"no value of a used key", "r\\<1>\\<2>.kvz", {{1, {"2007"}}, {2, {}}}, {}},
        {"no placeholders", "r\\fixed.kvz", {{1, {"2007"}}, {2, {}}}, {"r\\fixed.kvz"}},
        {"placeholder twice, foreign one kept", "<1>\\<1>-<3>.kvz", {{1, {"7"}}}, {"7\\7-<3>.kvz"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExpandGroupPaths(c.format, c.chosen), c.paths);
    }
}

// Logs on a second time, as operator 102, whose rights the tests below change, and builds the
// catalogue tree over the report type. The tree is destroyed before the application and the type
// it refers to, because members of a derived class go before those of its base.
struct GroupFixture : test::ReportFixture {
    void SetUp() override {
        ReportFixture::SetUp();
        ASSERT_TRUE(set.logOn("102"));
        // Sets the name of every value of key 1, in each format, to 2007, so that <1> expands to a
        // year the tests can rely on.
        db()->execute("Update FMT3 Set Na='2007' Where N2=1");
        tree = std::make_unique<CKwbbTree>(type);
        tree->FillTree();
    }
    // Finds the report template among all the templates of the application and returns its open
    // windows, or an empty list when there is no such template.
    std::vector<CKwbbChildFrm*> Frames() {
        for (CKwDocTemplate* each : app.GetDocTemplates())
            if (auto* found = dynamic_cast<CKwbbDocTemplate*>(each)) return found->Frames();
        return {};
    }
    std::unique_ptr<CKwbbTree> tree;
};

// Follows a group from its stored path to open windows: the dialog offers the values of each key,
// the chosen ones are put into the path, and the files found on disk are opened.
TEST_F(GroupFixture, OpenByGroupOpensTheFilesOfTheChosenMonths) {
    test::TempFolder folder;
    std::filesystem::create_directories(folder.file("r/2007"));
    // Three months are saved and only the first and third are chosen later, so a window for 2.KVZ
    // would show that the selection was ignored.
    for (const char* name : {"1.KVZ", "2.KVZ", "3.KVZ"})
        ASSERT_TRUE(test::SizedSheet(2, 2).SaveFile(folder.file("r/2007/") + name));
    // Written the Windows way and in other case than on disk.
    db()->execute("Insert Into SheetTab(N1,N2,Na,Pth) Values(1,2,'月报',?)",
                  {folder.path() + "\\R\\<1>\\<2>.kvz"});

    // The answer has to be registered before RunCommand, since the modal dialog blocks that call
    // until the callback has closed it.
    test::answerModal<CBbGroupOpenDlg>([](CBbGroupOpenDlg& dialog) {
        dialog.KeyList(0)->SelectItem(0);
        // With a year selected but no month there is no combination to open. OK must then show a
        // message and keep the dialog up, so that the same callback can go on to choose months.
        dialog.KeyList(1)->ClearSelection();
        dialog.OnCommand(res::kIdOk);
        EXPECT_TRUE(dialog.isVisible()) << "no month chosen";
        dialog.KeyList(1)->SetItemSelected(0, true);
        dialog.KeyList(1)->SetItemSelected(2, true);
        dialog.OnCommand(res::kIdOk);
    });
    ASSERT_TRUE(tree->RunCommand(res::kCmdOpenByGroup));
    ASSERT_EQ(prompt.texts(), (Paths{"没有选择报表！"}));
    // The windows come in the order of the expanded paths. Their names are those on disk, "r" and
    // "1.KVZ", although the group stores "R" and ".kvz".
    const std::vector<CKwbbChildFrm*> frames = Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0]->Document().m_strPathName, folder.file("r/2007/1.KVZ"));
    EXPECT_EQ(frames[1]->Document().m_strPathName, folder.file("r/2007/3.KVZ"));
    // The loop runs over the copied list, so closing a window cannot disturb the iteration.
    for (CKwbbChildFrm* frame : frames)
        frame->close();
    QApplication::processEvents();

    // Without any group the command still returns true, but it only shows a message. No dialog
    // answer is registered, as none should open.
    db()->execute("Delete From SheetTab");
    ASSERT_TRUE(tree->RunCommand(res::kCmdOpenByGroup));
    EXPECT_EQ(prompt.texts().back(), "未定义格式化报表组！");
}

// The second argument of StoreGroup is the number the group has now, with -1 for a new one. A
// number held by another group is refused both for a new group and for a renumbered one.
TEST_F(GroupFixture, NumbersStayUniqueAndAChangedFormatNumberCarriesItsDependants) {
    ASSERT_TRUE(StoreGroup(db(), -1, {5, 2, "月报", "r\\<2>.kvz", {}}));
    ASSERT_TRUE(StoreGroup(db(), -1, {6, 1, "年报", "r\\<1>.kvz", {}}));
    EXPECT_FALSE(StoreGroup(db(), -1, {5, 1, "重复", "x", {}}));
    EXPECT_FALSE(StoreGroup(db(), 5, {6, 2, "改号", "x", {}})) << "group 5 cannot become 6 while 6 exists";
    // Neither refused call left a trace: group 5 keeps its name and no third row exists.
    EXPECT_EQ(text("Select Group_Concat(N1||Na,',') From (Select * From SheetTab Order By N1)"),
              "5月报,6年报");

    // The array addresses a row by its numbers from the format downwards, with -1 for the levels
    // not used. At level 0 only the first entry counts.
    const int format2[3] = {2, -1, -1};
    EXPECT_FALSE(StoreFormatRow(db(), 0, false, format2, {1, "重复"}));
    ASSERT_TRUE(StoreFormatRow(db(), 0, false, format2, {7, "月报表"}));
    // Renumbering 2 to 7 takes along both keys, their 13 values (one year and twelve months) and
    // the format number stored in group 5.
    EXPECT_EQ(count("Select Count(*) From FMT2 Where N1=7"), 2);
    EXPECT_EQ(count("Select Count(*) From FMT3 Where N1=7"), 13);
    EXPECT_EQ(count("Select N2 From SheetTab Where N1=5"), 7);

    // After the renumbering the row can only be reached as 7; the array used above still says 2.
    const int format7[3] = {7, -1, -1};
    EXPECT_FALSE(DeleteFormatRow(db(), 0, format7)) << "a format a group uses stays";
    DeleteGroup(db(), 5);
    // With its last group gone the format can be deleted, and its keys and values go with it.
    ASSERT_TRUE(DeleteFormatRow(db(), 0, format7));
    EXPECT_EQ(count("Select Count(*) From FMT3 Where N1=7"), 0);
    EXPECT_EQ(count("Select Count(*) From FMT2 Where N1=7"), 0);
}

// A statement failing in the middle of a renumbering or a deletion (a full disk) leaves the formats,
// their keys and values and the groups that use them exactly as they were.
TEST_F(GroupFixture, AFailedFormatChangeLeavesFormatsKeysValuesAndGroupsWhole) {
    // Group 5 uses format 2, so renumbering that format has to update SheetTab as well, which is
    // the step made to fail below.
    ASSERT_TRUE(StoreGroup(db(), -1, {5, 2, "月报", "r\\<2>.kvz", {}}));
    // Puts the four tables into one comparable string. The weighted sum notices a renumbering that
    // the row count would miss: moving format 2 to 7 adds 500 for each of its values.
    const auto snapshot = [&] {
        return text(
            "Select (Select Group_Concat(N1||Na,',') From (Select * From Fmt1 Order By N1))||'|'||"
            "(Select Group_Concat(N1||'.'||N2,',') From (Select * From Fmt2 Order By N1,N2))||'|'||"
            "(Select Count(*)||'/'||Sum(N1*100+N2*10+N3) From Fmt3)||'|'||"
            "(Select Group_Concat(N1||'>'||N2,',') From SheetTab)");
    };
    const std::string before = snapshot();

    db()->execute("Create Trigger refuse Before Update On SheetTab Begin Select Raise(Abort,'磁盘已满'); End",
                  dbFailOnError);
    // The edit dialog opens from within the format dialog, so its answer is registered inside the
    // outer callback, just before EditItem runs it.
    test::answerModal<CBbGroupFmtDlg>([](CBbGroupFmtDlg& dialog) {
        dialog.List(0).SelectItem(1);
        test::answerModal<CBbGroupFmtEditDlg>([](CBbGroupFmtEditDlg& edit) {
            edit.control<QLineEdit>(res::kGroupFormatNumber)->setText(QStringLiteral("7"));
            edit.OnCommand(res::kIdOk);
            EXPECT_TRUE(edit.isVisible()) << "the failed change keeps the dialog open";
            edit.reject();
        });
        dialog.List(0).EditItem(false, 1);
        dialog.reject();
    });
    ASSERT_TRUE(tree->RunCommand(res::kCmdReportGroupFormats));
    ASSERT_EQ(prompt.texts().size(), 1u);
    // The database's own message reaches the operator through the prompt.
    EXPECT_NE(prompt.texts()[0].find("磁盘已满"), std::string::npos);
    EXPECT_EQ(snapshot(), before);
    // The trigger must go before the deletions are tried, because they create others under the
    // same name.
    db()->execute("Drop Trigger refuse", dbFailOnError);

    // The second delete of each fails, after the first has run.
    const struct {
        // Level 0 deletes format 1, not 2: format 2 is in use by group 5 and would be refused
        // before any delete ran. Level 1 deletes key 1 of format 2.
        int level;
        int parents[3];
        const char* failing;
    } deletions[] = {{0, {1, -1, -1}, "Fmt2"}, {1, {2, 1, -1}, "Fmt3"}};
    for (const auto& c : deletions) {
        SCOPED_TRACE(c.level);
        db()->execute(std::string("Create Trigger refuse Before Delete On ") + c.failing +
                          " Begin Select Raise(Abort,'磁盘已满'); End",
                      dbFailOnError);
        // Called directly, without a dialog to report the failure, the database error comes out as
        // an exception. The rows already deleted must be back by then.
        EXPECT_THROW(DeleteFormatRow(db(), c.level, c.parents), platform::SqlError);
        EXPECT_EQ(snapshot(), before);
        db()->execute("Drop Trigger refuse", dbFailOnError);
    }
}

TEST_F(GroupFixture, GroupAndFormatDialogsOpenFromTheTreeWithTheirRights) {
    test::answerModal<CBbGroupFmtDlg>([](CBbGroupFmtDlg& dialog) {
        EXPECT_EQ(dialog.List(0).GetItemCount(), 2);
        EXPECT_EQ(dialog.List(1).GetItemCount(), 1) << "the keys of the first format";
        // Selecting a format refills the key list, and that in turn refills the value list with
        // the values of the first key.
        dialog.List(0).SelectItem(1);
        EXPECT_EQ(dialog.List(1).GetItemCount(), 2);
        EXPECT_EQ(dialog.List(2).GetItemCount(), 1) << "the values of its first key";
        dialog.reject();
    });
    ASSERT_TRUE(tree->RunCommand(res::kCmdReportGroupFormats));
    StoreGroup(db(), -1, {3, 2, "月报", "r\\<2>.kvz", {}});
    test::answerModal<CBbGroupDlg>([](CBbGroupDlg& dialog) {
        ASSERT_EQ(dialog.List().GetItemCount(), 1);
        // Column 2 shows the name of the group's format, looked up through its number 2, and not
        // the group's own name 月报.
        EXPECT_EQ(dialog.List().GetItemText(0, 2), "月报表");
        dialog.reject();
    });
    ASSERT_TRUE(tree->RunCommand(res::kCmdReportGroups));

    // The operator logs on again after the rights were removed, before the tree is asked. Opening
    // by group stays enabled, as it needs neither right.
    db()->execute("Delete From PWR Where OPNO='102' And PWR In ('0301','0302')");
    ASSERT_TRUE(set.logOn("102"));
    EXPECT_FALSE(tree->IsCommandEnabled(res::kCmdReportGroupFormats));
    EXPECT_FALSE(tree->IsCommandEnabled(res::kCmdReportGroups));
    EXPECT_TRUE(tree->IsCommandEnabled(res::kCmdOpenByGroup));
}

TEST_F(GroupFixture, EachGroupCommandNeedsTheRightNamedAfterIt) {
    // Operators see 0301 as "报表文件组格式设置" and 0302 as "报表文件组的格式指定".
    const struct {
        const char* kept;
        bool formats;  // 43346 报表(文件)组格式
        bool groups;   // 43345 报表(文件)组
    } cases[] = {{"0301", true, false}, {"0302", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        // Both rights are removed in each round before one is given back, so nothing is left over
        // from the round before.
        db()->execute("Delete From PWR Where OPNO='102' And PWR In ('0301','0302')");
        db()->execute("Insert Into PWR(OPNO,PWR) Values('102',?)", {std::string(c.kept)});
        ASSERT_TRUE(set.logOn("102"));
        tree->SetKeyPath({});
        tree->FillTree();
        EXPECT_EQ(tree->IsCommandEnabled(res::kCmdReportGroupFormats), c.formats);
        EXPECT_EQ(tree->IsCommandEnabled(res::kCmdReportGroups), c.groups);
    }
}

TEST_F(GroupFixture, EditDialogsProposeTheNextNumberAndRefuseATakenOne) {
    test::answerModal<CBbGroupDlg>([this](CBbGroupDlg& dialog) {
        // Prepares the answer for the next edit dialog. If OK is refused the dialog is still
        // visible and has to be rejected, or the modal call would never return.
        const auto fill = [](const char* number) {
            test::answerModal<CBbGroupEditDlg>([number](CBbGroupEditDlg& edit) {
                edit.control<QLineEdit>(res::kGroupEditNumber)->setText(QString::fromUtf8(number));
                edit.control<QLineEdit>(res::kGroupEditName)->setText(QStringLiteral("月报"));
                edit.control<QLineEdit>(res::kGroupEditPath)->setText(QStringLiteral("D:\\r\\<2>.kvz"));
                edit.OnCommand(res::kIdOk);
                if (edit.isVisible()) edit.reject();
            });
        };
        fill("4");
        EXPECT_TRUE(dialog.List().EditGroup(true, -1));
        // The second attempt reuses number 4, so EditGroup returns false and the list keeps its
        // single group.
        fill("4");
        EXPECT_FALSE(dialog.List().EditGroup(true, 0));
        EXPECT_EQ(prompt.texts(), (Paths{"报表序号重复！"}));
        test::answerModal<CBbGroupEditDlg>([](CBbGroupEditDlg& edit) {
            EXPECT_EQ(edit.control<QLineEdit>(res::kGroupEditNumber)->text(), "5") << "the last number + 1";
            edit.reject();
        });
        dialog.List().EditGroup(true, 0);
        dialog.List().SelectItem(0);
        EXPECT_TRUE(dialog.List().SendCommand(res::kCmdDelete));
        EXPECT_EQ(dialog.List().GetItemCount(), 0);
        dialog.reject();
    });
    ASSERT_TRUE(tree->RunCommand(res::kCmdReportGroups));
    EXPECT_EQ(count("Select Count(*) From SheetTab"), 0);

    test::answerModal<CBbGroupFmtDlg>([](CBbGroupFmtDlg& dialog) {
        dialog.List(0).SelectItem(1);
        // Format 2 has the keys 1 and 2, so a new key is offered number 3, with a name already
        // filled in.
        test::answerModal<CBbGroupFmtEditDlg>([](CBbGroupFmtEditDlg& edit) {
            EXPECT_EQ(edit.windowTitle(), "增加");
            EXPECT_EQ(edit.control<QLineEdit>(res::kGroupFormatNumber)->text(), "3");
            EXPECT_EQ(edit.control<QLineEdit>(res::kGroupFormatName)->text(), "月份");
            edit.reject();
        });
        dialog.List(1).EditItem(true, 1);
        dialog.reject();
    });
    ASSERT_TRUE(tree->RunCommand(res::kCmdReportGroupFormats));
}

// Operator B changes or deletes, on a connection of his own, the group, format or key that operator
// A's window shows; then A saves or deletes. A is told what changed, and the file keeps what B left.
TEST_F(GroupFixture, ASaveOrDeleteWritesOnlyOverWhatTheWindowShowed) {
    // Every round starts from the same small set: two formats, three keys, three values and group
    // 5 on format 2. What the round before changed or deleted has no influence.
    const auto reset = [&] {
        for (const char* table : {"SheetTab", "Fmt1", "Fmt2", "Fmt3"})
            db()->execute(std::string("Delete From ") + table, dbFailOnError);
        db()->execute("Insert Into Fmt1(N1,Na) Values(1,'年报表'),(2,'月报表')", dbFailOnError);
        db()->execute("Insert Into Fmt2(N1,N2,Na) Values(1,1,'年度'),(2,1,'年度'),(2,2,'月份')",
                      dbFailOnError);
        db()->execute("Insert Into Fmt3(N1,N2,N3,Na) Values(1,1,1,'2007'),(2,1,1,'2007'),(2,2,1,'1')",
                      dbFailOnError);
        ASSERT_TRUE(StoreGroup(db(), -1, {5, 2, "月报", "r\\<2>.kvz", {}}));
    };
    const auto snapshot = [&] {
        return text(
            "Select (Select Group_Concat(N1||Na,',') From (Select * From Fmt1 Order By N1))||'|'||"
            "(Select Group_Concat(N1||'.'||N2||Na,',') From (Select * From Fmt2 Order By N1,N2))||'|'||"
            "(Select Count(*) From Fmt3)||'|'||(Select Group_Concat(N1||'>'||N2||Na,',') From SheetTab)");
    };
    // What A is told: "" when his save or delete went through.
    using Act = std::function<bool()>;
    // A refusal arrives as an exception carrying the text for the operator. A plain false return
    // becomes "refused", so it can't be mistaken for success or for one of the expected messages.
    const auto told = [&](const Act& act) -> std::string {
        try {
            return act() ? "" : "refused";
        } catch (const StoreRefusal& refusal) {
            return refusal.what();
        }
    };
    const std::string yearName = "年报表";
    const int format1[3] = {1, -1, -1};
    const std::string edits = "\n请记下所作的修改，重新打开后再改。";
    const struct {
        const char* name;
        // Builds A's action from the group his window showed. The action keeps its own copy, whose
        // address is then passed as the state to compare with the stored row.
        std::function<Act(const BbGroup& shown)> act;
        const char* change;
        const char* erase;
        std::string toldChanged;
        std::string toldErased;
    } cases[] = {
        {"报表组 确认",
         [&](const BbGroup& shown) -> Act {
             return [&, shown] {
                 return StoreGroup(db(), 5, {5, 2, "A改", shown.path, shown.formatName}, &shown);
             };
         },
         "Update SheetTab Set Na='B改' Where N1=5", "Delete From SheetTab Where N1=5",
         "报表组(5)已被其他操作员修改，不能存盘！" + edits, "报表组(5)已被其他操作员删除，不能存盘！"},
        {"报表组 删除",
         [&](const BbGroup& shown) -> Act {
             return [&, shown] {
                 DeleteGroup(db(), 5, &shown);
                 return true;
             };
         },
         "Update SheetTab Set Pth='B' Where N1=5", "Delete From SheetTab Where N1=5",
         "报表组(5)已被其他操作员修改，不能删除！", "报表组(5)已被其他操作员删除！"},
        {"组格式 确认",
         [&](const BbGroup&) -> Act {
             return [&] { return StoreFormatRow(db(), 0, false, format1, {1, "A改"}, &yearName); };
         },
         "Update Fmt1 Set Na='B改' Where N1=1", "Delete From Fmt1 Where N1=1",
         "报表组格式(1)“年报表”已被其他操作员修改，不能存盘！" + edits,
         "报表组格式(1)“年报表”已被其他操作员删除，不能存盘！"},
        {"关键字 增加",
         [&](const BbGroup&) -> Act {
             // Adding a key passes no format name to compare, so B's renaming of the format does
             // not stop it; only the deletion of the format does.
             return [&] { return StoreFormatRow(db(), 1, true, format1, {2, "季度"}); };
         },
         "Update Fmt1 Set Na='B改' Where N1=1", "Delete From Fmt1 Where N1=1", "",
         "报表组格式(1)已被其他操作员删除，不能存盘！"},
        {"组格式 删除",
         [&](const BbGroup&) -> Act { return [&] { return DeleteFormatRow(db(), 0, format1, &yearName); }; },
         "Update Fmt1 Set Na='B改' Where N1=1", "Delete From Fmt1 Where N1=1",
         "报表组格式(1)“年报表”已被其他操作员修改，不能删除！", "报表组格式(1)“年报表”已被其他操作员删除！"},
    };
    for (const auto& c : cases) {
        for (const bool erased : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (erased ? " / B deleted" : " / B changed"));
            reset();
            // The order is the point here: A reads the group, then B writes, then A acts on what
            // he read.
            const std::vector<BbGroup> listed = ReadListedGroups(db());
            ASSERT_EQ(listed.size(), 1u);
            const Act act = c.act(listed[0]);
            {
                // B works through a second connection to the same database file. It is closed at
                // the end of the block, before A's action starts.
                platform::Database other(db()->name());
                other.execute(erased ? c.erase : c.change, dbFailOnError);
            }
            const std::string held = snapshot();
            const std::string expected = erased ? c.toldErased : c.toldChanged;
            EXPECT_EQ(told(act), expected);
            // An expected message means that nothing of A's may be written, so the tables must
            // still match the snapshot taken after B's change.
            if (!expected.empty()) {
                EXPECT_EQ(snapshot(), held);
            }
        }
    }
    // With B idle, A's change goes through.
    reset();
    const BbGroup shown = ReadListedGroups(db()).at(0);
    // The shown state equals the stored one, so the save goes through and may change the number
    // from 5 to 6 at the same time.
    EXPECT_TRUE(StoreGroup(db(), 5, {6, 2, "A改", shown.path, shown.formatName}, &shown));
    EXPECT_EQ(text("Select N1||Na From SheetTab"), "6A改");
}

// A path of this system holds "/": the edit dialog shows it as stored, takes a folder the chooser
// gives, and stores it.
TEST_F(GroupFixture, AGroupPathWithSlashesIsShownAndStored) {
    db()->execute("Insert Into SheetTab(N1,N2,Na,Pth) Values(1,2,'月报','/data/报表/<1>/<2>.kvz')",
                  dbFailOnError);
    prompt.queuePath("/home/会计/报表");
    test::answerModal<CBbGroupDlg>([](CBbGroupDlg& dialog) {
        test::answerModal<CBbGroupEditDlg>([](CBbGroupEditDlg& edit) {
            auto* path = edit.control<QLineEdit>(res::kGroupEditPath);
            EXPECT_EQ(path->text().toStdString(), "/data/报表/<1>/<2>.kvz");
            // The chosen folder replaces the whole field, including the file pattern, which is why
            // "/<2>.kvz" is appended again before OK.
            edit.OnCommand(res::kGroupEditBrowse);
            EXPECT_EQ(path->text().toStdString(), "/home/会计/报表");
            path->setText(path->text() + QStringLiteral("/<2>.kvz"));
            edit.OnCommand(res::kIdOk);
            if (edit.isVisible()) edit.reject();
        });
        EXPECT_TRUE(dialog.List().EditGroup(false, 0));
        dialog.reject();
    });
    ASSERT_TRUE(tree->RunCommand(res::kCmdReportGroups));
    EXPECT_EQ(prompt.texts(), Paths{});
    EXPECT_EQ(text("Select Pth From SheetTab Where N1=1"), "/home/会计/报表/<2>.kvz");
}

}  // namespace
