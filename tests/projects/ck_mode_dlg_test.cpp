// Dialog 953 stores a subject's accounting mode by the rules of the two kinds; dialog 959 refuses
// selections that cannot take opening balances.
#include "projects/ck_mode_dlg.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "ledger/account_subject_dlg.h"
#include "projects/ck_km.h"
#include "projects/ck_open_dlg.h"
#include "projects_fixture.h"
#include "res/command_ids.h"
#include "res/project_ids.h"
#include "ui/dialog_fixture.h"
#include "ui/list_commands.h"

namespace {

struct CkModeDlgTest : test::ProjectsTest {
    test::TestDialogHost host;

    // 2241 starts without a mode and 1122 with kind 1 in its first place. Kinds 4 and 5 have the
    // quantity switch on, which the rules about quantity kinds depend on.
    void SetUp() override {
        Sql("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) Values"
            "('2241','其他应付款',1,'0','0','','0',1,0,'','',''),('1122','应收',1,'a','0','','0',1,0,'1','','"
            "')");
        SetSysParamText(&db, 4, 1, "数量甲");
        SetSysParamText(&db, 5, 1, "数量乙");
    }
    // The mode typed into dialog 953 for 2241; answers what Subt then holds (OP K0 K1 DW DLF).
    std::string Bind(int first, int second, bool unit, bool credit) {
        // True opens the dialog for a new mode. A refused OK leaves it open, and it then goes away
        // when this function returns.
        CCkModeEditDlg edit(true, {}, &db);
        edit.show();
        edit.control<QLineEdit>(res::kModeSubject)->setText(QStringLiteral("2241"));
        edit.control<QComboBox>(res::kModeFirstKind)->setCurrentIndex(first);
        edit.control<QComboBox>(res::kModeSecondKind)->setCurrentIndex(second);
        edit.control<QCheckBox>(res::kModeUnit)->setChecked(unit);
        // Setting the property by name works for whatever button class stands behind the id.
        if (credit) edit.control<QWidget>(res::kModeCredit)->setProperty("checked", true);
        edit.OnCommand(res::kIdOk);
        // The row has to be read before the update below puts 2241 back, which lets every case
        // start from the same subject without a mode.
        const std::vector<std::string> rows =
            Rows("Select OP||'/'||K0||'/'||K1||'/'||DW||'/'||DLF From Subt Where KNO='2241'");
        Sql("Update Subt Set OP='0',K0='',K1='',DW='',DLF=1 Where KNO='2241'");
        return rows.front();
    }
};

TEST_F(CkModeDlgTest, ModesFollowTheRulesOfTheTwoKinds) {
    // In the stored text the fields are OP, K0, K1, DW and DLF, so "0////1" is the untouched
    // subject and marks a refusal. Indexes 4 and 2 mean kinds 3 and 1, stored in ascending order
    // as 1 and 3. Index 3 in the second box alone means kind 2, which moves to the first place.
    struct Case {
        const char* name;
        int first, second;  // combo index: 0 none, kind + 1
        bool unit, credit;
        const char* stored;
        const char* message;
    } const cases[] = {
        {"lower kind goes first", 4, 2, false, false, "a/1/3//1", ""},
        {"only a second project becomes the first", 0, 3, true, true, "a/2//1/-1", ""},
        {"the same kind twice", 3, 3, false, false, "0////1", "核算方式中两组项目应不同！"},
        {"nothing chosen", 0, 0, false, false, "0////1", "核算方式应至少选一！"},
        {"two quantity kinds", 5, 6, false, false, "0////1", "两个核算项目中只能有一个是按数量金额核算的！"},
        {"one quantity kind", 5, 2, false, false, "a/1/4//1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.clear();
        // Bind has to run before the prompt is read. Indexes 5 and 6 are the quantity kinds 4 and
        // 5 and are refused together, while 5 with 2 gives kinds 1 and 4 and passes.
        EXPECT_EQ(Bind(c.first, c.second, c.unit, c.credit), c.stored);
        EXPECT_EQ(prompt.lastText(), c.message);
    }
}

// A new mode proposes no kind: the unit ticked alone is stored as the unit alone, never with a project
// kind the user did not choose (every voucher line of the subject would then need a project of it).
TEST_F(CkModeDlgTest, ANewModeProposesNothingAndTheUnitAloneIsStoredAlone) {
    CCkModeEditDlg edit(true, {}, &db);
    edit.show();
    EXPECT_EQ(edit.control<QComboBox>(res::kModeFirstKind)->currentIndex(), 0);
    EXPECT_EQ(edit.control<QComboBox>(res::kModeSecondKind)->currentIndex(), 0);
    EXPECT_FALSE(edit.control<QCheckBox>(res::kModeUnit)->isChecked());
    edit.control<QLineEdit>(res::kModeSubject)->setText(QStringLiteral("2241"));
    edit.control<QCheckBox>(res::kModeUnit)->setChecked(true);
    edit.OnCommand(res::kIdOk);
    // Both kinds stay empty between the slashes; only the unit mark is set, and DLF keeps its 1.
    EXPECT_EQ(Rows("Select OP||'/'||K0||'/'||K1||'/'||DW||'/'||DLF From Subt Where KNO='2241'"),
              std::vector<std::string>{"a///1/1"});
    EXPECT_EQ(prompt.lastText(), "");
}

// The "..." buttons of 953 and 961 fill the subject field from the account chooser; typing stays possible.
TEST_F(CkModeDlgTest, TheSubjectChoosersFillTheSubjectField) {
    // Runs the same steps on both dialogs: the handler for the chooser is registered, then the
    // button opens it. Code and name are both checked, as the name label has to follow the chosen
    // code.
    const auto choose = [&](CKwDlg& dialog, int button, int edit, int name) {
        test::answerModalWhenIdle<CZwSubtDlg>([](CZwSubtDlg& chooser) {
            chooser.CodeList().ClearSelection();
            chooser.CodeList().SelectItems({"2241"});
            chooser.OnCommand(res::kIdOk);
        });
        dialog.OnCommand(button);
        EXPECT_EQ(dialog.control<QLineEdit>(edit)->text(), QStringLiteral("2241"));
        EXPECT_EQ(dialog.control<QLabel>(name)->text(), QStringLiteral("其他应付款"));
    };
    {
        // The block ends the dialog's life before the next one opens.
        CCkModeEditDlg edit(true, {}, &db);
        edit.show();
        choose(edit, res::kModeChooseSubject, res::kModeSubject, res::kModeSubjectName);
        // Index 1 is kind 0, a real kind and not "none", so K0 must hold "0" and the row reads a0.
        edit.control<QComboBox>(res::kModeFirstKind)->setCurrentIndex(1);
        edit.OnCommand(res::kIdOk);
        EXPECT_EQ(Rows("Select OP||K0 From Subt Where KNO='2241'"), std::vector<std::string>{"a0"});
    }
    {
        CCkModeEditDlg change(false, "2241", &db);
        change.show();
        // An existing mode is changed for its own subject, so the chooser button is disabled.
        EXPECT_FALSE(change.control<QPushButton>(res::kModeChooseSubject)->isEnabled());
    }
    CCkConvertDlg convert(1, &db);
    convert.show();
    // 952 opens wide enough for its four columns.
    CCkModeDlg modes(0, {}, &db);
    modes.show();
    // The sum is the four column widths, so the list must show them without scrolling sideways.
    EXPECT_GE(modes.List().width(), 90 + 180 + 160 + 60);
    // Its list's menu offers no cut, copy or paste, not even greyed.
    for (const QAction* action : modes.List().ContextMenu().actions())
        for (const int removed : {res::kCmdCut, res::kCmdCopy, res::kCmdPaste})
            EXPECT_NE(ui::MenuCommandId(*action), removed) << action->text().toStdString();
    choose(convert, res::kConvertChooseSubject, res::kConvertSubject, res::kConvertSubjectName);
    convert.OnCommand(res::kIdOk);
    // 2241 still held a0 from the first block; after OK its mode is gone and only the 0 of OP
    // remains.
    EXPECT_EQ(Rows("Select OP||K0 From Subt Where KNO='2241'"), std::vector<std::string>{"0"});
}

TEST_F(CkModeDlgTest, TheOpeningSelectionRefusesWhatCannotTakeOpenings) {
    Sql("Insert Into PRG(KNO,Na,UN) "
        "Values('101','甲',''),('10101','甲一',''),('301','丙',''),('401','乙','')");
    // The place counts 0 for the first project, 1 for the second and 2 for the unit. It names the
    // part the openings are entered by, so the other parts must be settled in the selection.
    struct Case {
        const char* name;
        const char* secondKind;
        int place;
        const char *first, *second;
        const char* message;
    } const cases[] = {
        {"no unit accounting", "3", 2, "0101", "01", "该会计科目不按单位或部门核算!"},
        {"the other kind keeps quantities", "4", 0, "", "01",
         "第2项目按数量金额核算，不能用此种方式录入年初余额！!"},
        {"the other project is a group", "3", 1, "01", "", "第1项目的科目应为某一最低级科目!"},
        {"a subject without the mode", "3", 0, "", "", "未指定会计科目！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.clear();
        // Each case sets the second kind of 1122 anew: 3 is a plain kind, while 4 keeps quantities
        // and so triggers the second message.
        Sql(std::string("Update Subt Set K1='") + c.secondKind + "' Where KNO='1122'");
        CCkOpeningDlg selection(c.place, &db);
        selection.show();
        // An opening has no range of months, so the word that joins two ends of a range must not
        // be visible.
        for (const QLabel* label : selection.findChildren<QLabel*>())
            EXPECT_FALSE(label->isVisible() && label->text() == QStringLiteral("至"));
        // The subject is picked by comparing the case's name, so this text and the one in the
        // table have to stay equal. 2241 has no mode and is treated as if no subject were given.
        const bool bound = std::string(c.name) != "a subject without the mode";
        selection.control<QLineEdit>(res::kOpenSubject)->setText(bound ? "1122" : "2241");
        // Only given codes are typed, without the kind digit: 01 in the first place is 101, which
        // has the child 10101 and is therefore a group.
        for (const auto& [id, text] : {std::pair{res::kOpenFirst, c.first}, {res::kOpenSecond, c.second}})
            if (*text) selection.control<QLineEdit>(id)->setText(QString::fromUtf8(text));
        selection.OnCommand(res::kIdOk);
        // After a refusal the window stays open, so the entry can be corrected.
        EXPECT_TRUE(selection.isVisible());
        EXPECT_EQ(prompt.lastText(), c.message);
    }
}

TEST_F(CkModeDlgTest, TheLedgerConditionsOfferTheSubjectsColumnsAndTakeAnyMonths) {
    // 2241 is kept by unit alone, so a single column mode is left to offer.
    Sql("Update Subt Set OP='a',DW='1' Where KNO='2241'");
    CZwSubt subject(CZwSubt::ledgerMode);
    subject.SetCode("2241");
    // The months are given in falling order on purpose; they must come back unchanged.
    CCkBookCondDlg conditions(subject, CCkKm(), CCkKm(), CCkDw(), 0, "05", "03", &db);
    conditions.show();
    const auto to = std::ranges::count_if(conditions.findChildren<QLabel*>(), [](const QLabel* label) {
        return label->isVisible() && label->text() == QStringLiteral("至");
    });
    // Exactly one such label is expected, the one between the two months.
    EXPECT_EQ(to, 1);
    auto* columns = conditions.control<QComboBox>(res::kOpenColumnMode);
    ASSERT_EQ(columns->count(), 1);
    EXPECT_EQ(columns->itemText(0), QStringLiteral("(2)单位"));
    conditions.control<QCheckBox>(res::kOpenMultiColumn)->setChecked(true);
    columns->setCurrentIndex(0);
    conditions.OnCommand(res::kIdOk);
    EXPECT_FALSE(conditions.isVisible());
    EXPECT_EQ(conditions.m_strMonth[0] + conditions.m_strMonth[1], "0503");
    // The mode is the number shown in the entry's text, 2, and not its position in the box, 0.
    EXPECT_EQ(conditions.m_nColMode, 2);
    EXPECT_EQ(conditions.m_bMultiCol, 1);
}

}  // namespace
