// The project subject table opened offscreen: levels, the edit dialog, deletion, the kind's name and
// the length of the level below.
#include "projects/ck_km_dlg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include "other_program_ck_codes.h"
#include "projects/ck_km.h"
#include "projects/ck_km_edit_dlg.h"
#include "projects_fixture.h"
#include "res/command_ids.h"
#include "res/project_ids.h"
#include "ui/dialog_fixture.h"

namespace {

using Strings = std::vector<std::string>;

// Adds only reading and selecting helpers to the dialog; the inherited constructors keep the tests
// building it as a caller would. Codes pass through these helpers as the list shows them, without
// the leading kind digit, so the database code 101 is "01" here.
struct KmDialog : CCkKmDlg {
    using CCkKmDlg::CCkKmDlg;
    // Reads the cells from the list control and not from the table, row by row in shown order, so
    // a comparison checks both content and sorting. An empty level gives an empty vector.
    Strings Column(int column) const {
        Strings out;
        for (int i = 0; i < CodeList().GetItemCount(); ++i)
            out.push_back(CodeList().GetItemText(i, column));
        return out;
    }
    // Clearing first makes the next command act on this code alone, whatever an earlier step left
    // selected.
    void Select(const std::string& code) {
        CodeList().ClearSelection();
        CodeList().SelectItems({code});
    }
    // Reading the property by its name lets one helper serve labels and buttons alike; a control
    // without a text property would give an empty string.
    QString Text(int id) const { return control(id)->property("text").toString(); }
};

struct CkKmDlgTest : test::ProjectsTest {
    test::TestDialogHost host;

    // The rights row goes in before the log-on that is to find it. The subjects all belong to kind
    // 1 and use two-digit segments: 101 and 102 form the first level, and 10101 is the child of
    // 101, so 01 is a group and 02 a lowest-level subject.
    void SetUp() override {
        Sql("Insert Into PWR(OPNO,PWR) Values('102','0111')");
        ASSERT_TRUE(set.logOn("102"));
        for (const auto& [code, name] : {std::pair{"101", "工程"}, {"10101", "一期"}, {"102", "厂房"}})
            Sql("Insert Into PRG(KNO,Na,UN) Values('" + std::string(code) + "','" + name + "','')");
    }
    // Fills the edit dialog and presses OK; a refused entry is cancelled, and after an accepted new
    // subject the next empty dialog is cancelled.
    static void Answer(const std::string& segment, const std::string& name, bool isNew = true) {
        // Only registers the handler, so it must be called before the command that opens the
        // dialog. The strings are captured by value because the handler runs after Answer has
        // returned, when the caller's temporaries are gone.
        test::answerModal<CCkKmEditDlg>([segment, name, isNew](CCkKmEditDlg& edit) {
            // An empty segment leaves the code field as the dialog filled it, which is how a test
            // accepts the suggested code.
            if (!segment.empty())
                edit.control<QLineEdit>(res::kPrjEditCode)->setText(QString::fromStdString(segment));
            edit.control<QLineEdit>(res::kPrjEditName)->setText(QString::fromStdString(name));
            edit.OnCommand(res::kIdOk);
            // A dialog still visible after OK has refused the entry; it must be rejected here, or
            // the command that opened it would not return. Modifying opens no follow-up dialog, so
            // callers pass isNew as false there and no second handler is left waiting.
            if (edit.isVisible())
                edit.reject();
            else if (isNew)
                test::answerModal<CCkKmEditDlg>([](CCkKmEditDlg& next) { next.reject(); });
        });
    }
};

TEST_F(CkKmDlgTest, ShowsALevelAndStepsIntoASubject) {
    KmDialog dialog(&db, kCodeBrowse, "1", true);
    dialog.show();
    // Only the direct level is listed: 10101 stays out until its parent 01 is opened.
    EXPECT_EQ(dialog.Column(0), (Strings{"01", "02"}));
    EXPECT_EQ(dialog.Column(1), (Strings{"工程", "厂房"}));
    // A kind without a stored name shows its digit, a blank and a substitute text; a named kind
    // shows digit and name without a blank.
    EXPECT_EQ(dialog.control<QComboBox>(res::kPrjKind)->currentText(), QStringLiteral("1 未命名"));
    EXPECT_EQ(dialog.control<QComboBox>(res::kPrjLevelLength)->currentText(), QStringLiteral("2"));
    dialog.Select("01");
    // 01 has the child 10101, so opening it steps down, and the child then appears with its full
    // path as 0101.
    dialog.OnCommand(res::kPrjOpen);
    EXPECT_EQ(dialog.CurrentCode(), "01");
    EXPECT_EQ(dialog.Column(0), Strings{"0101"});
    EXPECT_EQ(dialog.Text(res::kPrjParent), QStringLiteral("(01)工程"));
    // The same button goes back inside a subject and closes the dialog at the top level, so its
    // caption has to change with the level.
    EXPECT_EQ(dialog.Text(res::kPrjBack), QStringLiteral("&X.后退"));
    dialog.OnCommand(res::kPrjBack);
    EXPECT_EQ(dialog.CurrentCode(), "");
    EXPECT_EQ(dialog.Text(res::kPrjBack), QStringLiteral("&X.关闭"));
}

TEST_F(CkKmDlgTest, AddsWithTheSuggestedCodeAndRefusesBadInput) {
    KmDialog dialog(&db, kCodeBrowse, "1", true);
    dialog.show();
    Answer("", "仓库");  // the suggested segment 03
    dialog.OnCommand(res::kPrjNew);
    // The suggestion is the largest code of the level plus one: 01 and 02 exist, so 03 was
    // proposed and stored.
    EXPECT_EQ(dialog.Column(0), (Strings{"01", "02", "03"}));

    Answer("0", "库房");
    dialog.OnCommand(res::kPrjNew);
    // The first message is compared here, not the last, so a later message would not hide the
    // reason for the refusal.
    EXPECT_EQ(prompt.texts().front(), "代码不合适!");
    prompt.clear();
    Answer("02", "重复");
    dialog.OnCommand(res::kPrjNew);
    EXPECT_EQ(prompt.lastText(), "产生重码，不能插入！");
    // 04 is still free, so the empty name is the only possible reason for this refusal.
    Answer("04", "");
    dialog.OnCommand(res::kPrjNew);
    EXPECT_EQ(prompt.lastText(), "名称不能为空，请重输!");
    // None of the three refused entries may have reached the list.
    EXPECT_EQ(dialog.Column(0), (Strings{"01", "02", "03"}));
}

TEST_F(CkKmDlgTest, ModifyRenamesAndDeleteRefusesAReferencedSubject) {
    // The entry is booked on the child 10101, so both the rename and the deletion of 01 have to
    // look below the subject itself.
    Posting("10101");
    KmDialog dialog(&db, kCodeBrowse, "1", true);
    dialog.show();
    dialog.Select("01");
    Answer("05", "工程", false);
    dialog.OnCommand(res::kPrjModify);
    EXPECT_EQ(dialog.Column(0), (Strings{"02", "05"}));
    // Renaming 101 to 105 moves the whole subtree: 10101 becomes 10501, and the entry booked on it
    // follows.
    EXPECT_EQ(Rows("Select Rtrim(KNO0) From PM"), Strings{"10501"});

    dialog.Select("05");
    // The question is answered with Yes, so the refusal that follows comes from the reference
    // check and not from the user. The entry on 10501 is enough to hold its parent 105.
    prompt.queueAnswer(platform::Answer::Yes);
    dialog.OnCommand(res::kPrjDelete);
    EXPECT_EQ(prompt.lastText(), "“105”已被引用，不能删除！");
    dialog.Select("02");
    prompt.queueAnswer(platform::Answer::Yes);
    dialog.OnCommand(res::kPrjDelete);
    // 102 has no entries, so the same steps remove it.
    EXPECT_EQ(dialog.Column(0), Strings{"05"});
}

TEST_F(CkKmDlgTest, LevelLengthChangeIsAskedStoredAndLeavesNoRowForTheDefault) {
    KmDialog dialog(&db, kCodeBrowse, "1", true);
    dialog.show();
    prompt.queueAnswer(platform::Answer::Yes);
    // Widening the first level from 2 to 3 pads its segment with a zero on the left: 01 becomes
    // 001.
    dialog.ChangeLevelLength(3);
    EXPECT_EQ(dialog.Column(0), (Strings{"001", "002"}));
    // The row number is kind times 6 plus the level counted from 0: kind 1, level 0 gives 6.
    EXPECT_EQ(Rows("Select CsN,Rtrim(CsVal) From SysCsTab Where Cs=9150"), Strings{"6|3"});
    prompt.queueAnswer(platform::Answer::No);
    dialog.ChangeLevelLength(2);
    // Answering No must leave the codes at three digits.
    EXPECT_EQ(dialog.Column(0), (Strings{"001", "002"}));
    prompt.queueAnswer(platform::Answer::Yes);
    dialog.ChangeLevelLength(2);
    EXPECT_EQ(dialog.Column(0), (Strings{"01", "02"}));
    // 2 is the length that holds without a row, so going back to it removes the row and does not
    // store a 2.
    EXPECT_TRUE(Rows("Select CsN From SysCsTab Where Cs=9150").empty());
    // A length of 0 is refused while codes reach the level; the old length stays selected.
    prompt.queueAnswer(platform::Answer::Yes);
    dialog.ChangeLevelLength(0);
    EXPECT_EQ(dialog.control<QComboBox>(res::kPrjLevelLength)->currentText(), QStringLiteral("2"));
}

TEST_F(CkKmDlgTest, SteppingIntoALowestLevelGivesTheLevelBelowALength) {
    Sql("Insert Into PRG(KNO,Na,UN) Values('1010101','三期','')");
    KmDialog dialog(&db, kCodeBrowse, "10101", true);
    dialog.show();
    // Opened with the code 10101, the dialog starts on the level that contains it, inside 01.
    EXPECT_EQ(dialog.CurrentCode(), "01");
    dialog.Select("0101");
    dialog.OnCommand(res::kPrjOpen);
    dialog.Select("010101");
    // 010101 fills the third segment, and the level below it has length 0. Stepping in has to give
    // that level a length, or no code could be entered there.
    dialog.OnCommand(res::kPrjOpen);
    EXPECT_EQ(dialog.CurrentCode(), "010101");
    // The length is checked twice, in the loaded parameters and in the stored row. Row 9 is 1 * 6
    // + 3.
    EXPECT_EQ(GetProjectLevelLength(1, 3), 1);
    EXPECT_EQ(Rows("Select CsN,Rtrim(CsVal) From SysCsTab Where Cs=9150"), Strings{"9|1"});
}

// The list shows the level of 01 (工程); another program swaps 01 and 02 (厂房) before 粘贴. The copy
// of 货架 is refused, not put under 厂房; pasted again, in the level read after the refusal, it goes
// there. Without the swap it goes under 工程 at once.
TEST_F(CkKmDlgTest, APasteGoesUnderTheSubjectTheListShowed) {
    for (const bool swapped : {true, false}) {
        SCOPED_TRACE(swapped ? "swapped while the level is shown" : "no change");
        // Both runs share one data file, so the subjects are set up afresh and old prompts
        // cleared; otherwise the first run's message would spoil the check for an empty text.
        Sql("Delete From PRG");
        Sql("Insert Into PRG(KNO,Na,UN) Values('101','工程',''),('10101','一期',''),('102','厂房',''),"
            "('103','仓库',''),('10301','货架','')");
        prompt.clear();
        KmDialog dialog(&db, kCodeBrowse, "1", true);
        dialog.show();
        dialog.Select("03");
        dialog.OnCommand(res::kPrjOpen);
        dialog.Select("0301");
        // The copy is taken inside 03, before the list moves to 01. The swap comes only after 01
        // has been read, so the list shows a state the table no longer has.
        dialog.CodeList().SendCommand(res::kCmdCopy);
        dialog.OnCommand(res::kPrjBack);
        dialog.Select("01");
        dialog.OnCommand(res::kPrjOpen);
        ASSERT_EQ(dialog.CurrentCode(), "01");
        if (swapped) {
            // A second connection to the same file plays the other program, so the open dialog is
            // not told of the change.
            CDaoDatabase other(db.name());
            test::SwapProjectsThrough(other);
        }
        dialog.CodeList().SendCommand(res::kCmdPaste);
        // A lambda, because the table is read anew after each paste. The pattern matches 101
        // itself and everything below it.
        const auto under = [this] {
            return Rows("Select KNO||' '||Na From PRG Where KNO Like '101*' Order By KNO");
        };
        EXPECT_EQ(prompt.lastText(), swapped ? "上级“01”已被其他操作员删除或改了编码，不能插入“0101”！" : "");
        // Without the swap 10101 is taken by 一期, so the copy moves on to 10102 and its name gets a
        // prefix. After the swap 101 is 厂房 and has no child.
        const Strings expected =
            swapped ? Strings{"101 厂房"} : Strings{"101 工程", "10101 一期", "10102 复件：货架"};
        EXPECT_EQ(under(), expected);
        if (!swapped) continue;
        prompt.clear();
        dialog.CodeList().SendCommand(res::kCmdPaste);
        EXPECT_EQ(prompt.lastText(), "");
        // Here 10101 is free, so the copy keeps its segment 01 and its plain name.
        EXPECT_EQ(under(), (Strings{"101 厂房", "10101 货架"}));
    }
}

TEST_F(CkKmDlgTest, TheChooserAnswersALowestLevelSubject) {
    KmDialog dialog(&db, kCodeChooseLowest, "1", false);
    dialog.show();
    // The chooser must answer with a code of the given kind, so the kind cannot be changed.
    EXPECT_FALSE(dialog.control(res::kPrjKind)->isEnabled());
    dialog.Select("01");
    dialog.OnCommand(res::kPrjOpen);  // a group: stepped into
    EXPECT_TRUE(dialog.isVisible());
    dialog.Select("0101");
    // The same command that stepped into the group accepts the dialog here, because 0101 has no
    // children.
    dialog.OnCommand(res::kPrjOpen);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.SelectedCodes(), Strings{"0101"});
}

TEST_F(CkKmDlgTest, KindNameAndQuantitySwitchShowInTheKindsAndColumns) {
    KmDialog dialog(&db, kCodeBrowse, "1", true);
    dialog.show();
    // The handler has to be in place before the command below opens the name dialog.
    test::answerModal<CCkKmNameDlg>([](CCkKmNameDlg& names) {
        names.control<QLineEdit>(res::kPrjKindNameEdit)->setText(QStringLiteral("工程项目"));
        names.control<QAbstractButton>(res::kPrjKindQuantity)->setChecked(true);
        names.OnCommand(res::kIdOk);
    });
    dialog.OnCommand(res::kPrjKindName);
    EXPECT_EQ(dialog.control<QComboBox>(res::kPrjKind)->currentText(), QStringLiteral("1工程项目"));
    // With the quantity switch on, the list has three columns.
    EXPECT_EQ(dialog.CodeList().GetColumnCount(), 3);
}

// Outside openings dialog 956 shows no opening rows, and the rows below close up.
TEST_F(CkKmDlgTest, TheEditDialogShowsNoOpeningRowsOutsideOpenings) {
    CCkKmEditDlg edit(&db, 1, "", "01", false);
    // The dialog has to be shown first: a child of a hidden window counts as not visible, so the
    // label checks below would pass without proving anything.
    edit.show();
    for (const int label : {res::kPrjEditUnitLabel, res::kPrjEditQuantityLabel, res::kPrjEditPriceLabel,
                            res::kPrjEditAmountLabel})
        EXPECT_FALSE(edit.control<QLabel>(label)->isVisible()) << label;
    QWidget* name = edit.control(res::kPrjEditName);
    // The limit is given in heights of the name field, so it needs no pixel value: OK must lie
    // less than three such heights below the name.
    EXPECT_LT(edit.control(res::kIdOk)->y(), name->y() + 3 * name->height());
}

// With the opening right alone, the opening list changes figures only: code, name and unit stay.
struct CkKmOpeningTest : test::ProjectsTest {
    test::TestDialogHost host;

    // The rights row is replaced before the log-on. 2241 is kept by projects of kind 1, and that
    // kind has its quantity switch on, so the opening takes a quantity as well as an amount.
    void SetUp() override {
        Sql("Delete From PWR Where OPNO='102'");
        Sql("Insert Into PWR(OPNO,PWR) Values('102','0112')");
        ASSERT_TRUE(set.logOn("102"));
        Sql("Insert Into PRG(KNO,Na,UN) Values('101','工程','吨')");
        Sql("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
            "Values('2241','其他应付款',1,'a','0','','0',1,0,'1','','')");
        SetSysParamText(&db, 1, 1, "工程");
    }
};

TEST_F(CkKmOpeningTest, OnlyTheOpeningFiguresAreEditedAndShownAligned) {
    KmDialog dialog(&db, kCodeBrowse, "1", false);
    // The subject for the openings is set before the dialog is shown, so the list is first seen in
    // its opening form.
    dialog.SetOpening({"2241", "", "", 0});
    dialog.show();
    test::answerModal<CCkKmEditDlg>([](CCkKmEditDlg& edit) {
        for (const int id : {res::kPrjEditCode, res::kPrjEditName, res::kPrjEditUnit})
            EXPECT_TRUE(edit.control<QLineEdit>(id)->isReadOnly()) << id;
        for (const int label :
             {res::kPrjEditQuantityLabel, res::kPrjEditPriceLabel, res::kPrjEditAmountLabel})
            EXPECT_TRUE(edit.control<QLabel>(label)->isVisible()) << label;
        // setText also writes to a read-only field, so this tests more than the field's own lock:
        // OK must ignore a changed code and name too.
        edit.control<QLineEdit>(res::kPrjEditCode)->setText(QStringLiteral("09"));
        edit.control<QLineEdit>(res::kPrjEditName)->setText(QStringLiteral("改名"));
        edit.control<QLineEdit>(res::kPrjEditQuantity)->setText(QStringLiteral("5"));
        edit.control<QLineEdit>(res::kPrjEditAmount)->setText(QStringLiteral("50"));
        edit.OnCommand(res::kIdOk);
    });
    dialog.Select("01");
    // 01 is a lowest-level subject here, and opening it in the opening list brings up the edit
    // dialog.
    dialog.OnCommand(res::kPrjOpen);
    EXPECT_EQ(Rows("Select KNO||NA||UN From PRG"), Strings{"101工程吨"});
    // F holds the sign and MY the amount, so their product is the signed opening: 50 with a
    // quantity of 5.
    EXPECT_EQ(Rows("Select KNO0||'/'||(F*MY)||'/'||NU From PM Where KNO='2241'"), Strings{"101/50.0/5.0"});
    // 代码 名称 单位 | 方向 | 数量 单价 金额
    const auto* view = dialog.CodeList().findChild<QTreeView*>();
    // An assertion that ends the test, since the lambda below uses the pointer.
    ASSERT_NE(view, nullptr);
    const auto alignment = [view](int column) {
        // The role may also carry vertical flags; the mask leaves only the horizontal part to
        // compare.
        return view->model()->index(0, column).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(alignment(1), Qt::AlignLeft);
    EXPECT_EQ(alignment(3), Qt::AlignHCenter);
    for (const int column : {4, 5, 6})
        EXPECT_EQ(alignment(column), Qt::AlignRight) << column;
}

}  // namespace
