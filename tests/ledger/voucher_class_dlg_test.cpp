// The voucher class dialogs: the checks of a class's code and name, and the list's delete, paste and
// lock of a year that has vouchers but no class.
#include "ledger/voucher_class_dlg.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <memory>

#include "account_dialog_fixture.h"
#include "common/key_press.h"
#include "core/op_log.h"
#include "ledger/voucher_class.h"
#include "ledger/voucher_class_edit_dlg.h"
#include "res/command_ids.h"
#include "res/voucher_class_ids.h"
#include "ui/list_commands.h"

namespace {

using ledgertest::AccountDialogTest;
using ledgertest::Strings;

// The helpers write straight into the year file's tables and so pass by the dialogs' own checks,
// which lets a case start from a state the dialogs would refuse to make.
struct VoucherClassDlgTest : AccountDialogTest {
    // Names a class after its code, so "AB" is stored as "AB类" and comes back from Stored() as
    // "AB:AB类". It adds to the rows already there; a test that wants a fresh table deletes them
    // first.
    void Classes(std::initializer_list<const char*> codes) {
        for (const char* code : codes)
            Sql(std::string("Insert Into CerCls(CNO,NA) Values('") + code + "','" + code + "类')");
    }
    void Voucher(const char* number) {
        Sql(std::string("Insert Into CerDir(T,CER) Values('20060105','") + number + "')");
    }
    // Sorted by code, so the expected lists don't depend on the order in which the classes were
    // stored.
    Strings Stored() { return Column("Select CNO||':'||NA From CerCls Order By CNO"); }
    // The notes are kept in the application's log database, not in the year file that Column()
    // reads.
    Strings LogNotes() {
        Strings out;
        platform::Statement st(*app.GetLogDatabase(), "Select sNote From KwLog Where nTaskID=102");
        while (st.step())
            out.push_back(st.text(0));
        return out;
    }
};

// Stored codes fix the length for a new one: beside "AB", the code "C" is refused. The length is
// free when there is no class yet, or when the class being changed is the single one and has no
// vouchers. With voucher AB01 stored, "AB" can no longer become "E". Adding a class to a year with
// vouchers is refused in the same words as an existing code.
TEST_F(VoucherClassDlgTest, ClassCodesShareOneLengthAndNeverRepeat) {
    const struct {
        const char* label;
        std::initializer_list<const char*> classes;
        const char* voucher;  // "" for none
        const char* opened;   // "" to add a class
        const char* code;
        const char* name;
        const char* message;  // "" when stored
        Strings stored;
    } cases[] = {
        {"first class of a new year", {}, "", "", "A", "记账", "", {"A:记账"}},
        {"shorter than the others", {"AB"}, "", "", "C", "收款", "类别字应为2个字符，请重输!", {"AB:AB类"}},
        {"existing code", {"AB"}, "", "", "AB", "收款", "类别字已存在，请重输!", {"AB:AB类"}},
        {"single class changes its length", {"AB"}, "", "AB", "C", "转账", "", {"C:转账"}},
        {"one of two classes",
         {"AB", "CD"},
         "",
         "AB",
         "E",
         "转账",
         "类别字应为2个字符，请重输!",
         {"AB:AB类", "CD:CD类"}},
        {"class with vouchers", {"AB"}, "AB01", "AB", "E", "转账", "类别字应为2个字符，请重输!", {"AB:AB类"}},
        {"year with vouchers", {"A"}, "A001", "", "B", "付款", "类别字已存在，请重输!", {"A:A类"}},
        {"empty name", {}, "", "", "A", "", "类别名称不能为空，请重输!", {}},
        {"empty code", {}, "", "", "", "记账", "类别字不能为空，请重输!", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Sql("Delete From CerCls");
        Sql("Delete From CerDir");
        Classes(c.classes);
        if (*c.voucher) Voucher(c.voucher);
        // Without this the stored cases, which expect an empty last text, would still see the
        // refusal of the case before.
        prompt.clear();
        // For a new class the dialog is handed an empty code and the name "类"; both fields are
        // then overwritten below.
        const bool add = *c.opened == '\0';
        CZwCerClsEditDlg dialog(&db, {c.opened, std::string(c.opened) + "类"}, add);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), add ? "增加凭证类别..." : "修改凭证类别...");
        test::setEditText(dialog, res::kVoucherClassCodeEdit, c.code);
        test::setEditText(dialog, res::kVoucherClassNameEdit, c.name);
        dialog.OnCommand(res::kVoucherClassOkButton);
        EXPECT_EQ(prompt.lastText(), c.message);
        // A stored class prompts nothing, so there is no last message whose caption could be read.
        if (*c.message) {
            EXPECT_EQ(prompt.messages().back().caption, "Quibra软件");
        }
        // A refusal leaves the dialog open for another try; a stored class closes it.
        EXPECT_EQ(dialog.isVisible(), *c.message != '\0');
        EXPECT_EQ(Stored(), c.stored);
    }
}

// The marks other files keep of the class's vouchers decide the rename: a refusal is what the user
// reads, and marks that fail to move take the whole rename back.
TEST_F(VoucherClassDlgTest, ARenameTheMarksCannotFollowChangesNothing) {
    // Stands for marks that are reachable but fail while being moved. The raw error text must not
    // reach the user: the prompt expected below is a sentence of its own about an input or output
    // failure.
    struct FailingMarks : VoucherClassMarks {
        void Rename(const std::string&, const std::string&) override {
            throw platform::SqlError("disk I/O error", "Update chd.GdDir", 10);
        }
    };
    Classes({"A"});
    Voucher("A001");
    // Runs one rename of class A to B with the given answer from the marks hook and returns the
    // last prompt, which is empty when the rename went through.
    const auto rename = [&](VoucherClassMarksAccess answer) {
        // The answer is moved out when the hook runs, so it serves a single call. Holding it by
        // shared_ptr keeps the lambda copyable even though the answer may own its marks object
        // alone.
        auto shared = std::make_shared<VoucherClassMarksAccess>(std::move(answer));
        SetVoucherClassMarksHook([shared](CDaoDatabase*, const std::string& code) {
            EXPECT_EQ(code, "A");
            return std::move(*shared);
        });
        prompt.clear();
        CZwCerClsEditDlg dialog(&db, {"A", "A类"}, false);
        dialog.show();
        test::setEditText(dialog, res::kVoucherClassCodeEdit, "B");
        dialog.OnCommand(res::kVoucherClassOkButton);
        // The hook is set globally, not on the dialog, so it is emptied again before the next
        // rename or test.
        SetVoucherClassMarksHook({});
        return prompt.lastText();
    };
    // An answer without marks but with a text is a refusal, and the text reaches the user word for
    // word.
    EXPECT_EQ(rename({nullptr, "关联数据文件“/帐套/2006.CHD”正被其他程序使用，凭证类别未修改，请稍后再试！"}),
              "关联数据文件“/帐套/2006.CHD”正被其他程序使用，凭证类别未修改，请稍后再试！");
    EXPECT_EQ(rename({std::make_unique<FailingMarks>(), ""}),
              "本次修改未能保存，已撤销：读写数据文件时发生输入输出错误（磁盘、网络或文件系统故障）！");
    // Checked after both failures: neither the class row nor the voucher number may have moved.
    // The second failure is the harder one, as the error is thrown in the course of the rename.
    EXPECT_EQ(Stored(), Strings{"A:A类"});
    EXPECT_EQ(Column("Select CER From CerDir"), Strings{"A001"});
    // Neither marks nor a text means there is nothing to carry along, so the rename goes ahead and
    // A001 becomes B001.
    EXPECT_EQ(rename({}), "");
    EXPECT_EQ(Column("Select CER From CerDir"), Strings{"B001"});
}

TEST_F(VoucherClassDlgTest, ARefusedCodeCharacterSaysWhatIsAllowed) {
    CZwCerClsEditDlg dialog(&db, {"", "收款凭证"}, true);
    dialog.show();
    QWidget* code = dialog.control(res::kVoucherClassCodeEdit);
    QWidget* hint = dialog.control(res::kVoucherClassCodeHint);
    test::typeText(code, "S");
    // A permitted capital leaves the hint hidden; it is shown only once a character has been
    // refused.
    EXPECT_TRUE(hint->isHidden());
    // A Chinese character and a small letter are both dropped, and the "S" typed earlier stays in
    // the field.
    for (const char* refused : {"收", "f"}) {
        SCOPED_TRACE(refused);
        test::typeText(code, refused);
        EXPECT_EQ(Text(dialog, res::kVoucherClassCodeEdit), "S");
        EXPECT_FALSE(hint->isHidden());
        EXPECT_EQ(static_cast<QLabel*>(hint)->text().toStdString(), CodeHint(2));
    }
}

// Each OK stores a class and opens the next dialog from inside OnCommand. The answer to a dialog
// must therefore be registered before the OK that opens it, which is why the three answers are
// nested.
TEST_F(VoucherClassDlgTest, NewAddsClassesUntilCancelled) {
    CZwCerClsDlg dialog(&db);
    dialog.show();
    EXPECT_FALSE(dialog.control(res::kVoucherClassModifyButton)->isEnabled());
    test::answerModal<CZwCerClsEditDlg>([](CZwCerClsEditDlg& edit) {
        test::setEditText(edit, res::kVoucherClassCodeEdit, "记");
        EXPECT_EQ(Text(edit, res::kVoucherClassCodeEdit), "");  // digits and capitals only
        test::setEditText(edit, res::kVoucherClassCodeEdit, "J");
        test::setEditText(edit, res::kVoucherClassNameEdit, "记账凭证");
        test::answerModal<CZwCerClsEditDlg>([](CZwCerClsEditDlg& next) {
            // The next dialog starts with an empty code, since codes can't repeat, but keeps the
            // name just entered as a start.
            EXPECT_EQ(Text(next, res::kVoucherClassCodeEdit), "");
            EXPECT_EQ(Text(next, res::kVoucherClassNameEdit), "记账凭证");
            test::setEditText(next, res::kVoucherClassCodeEdit, "S");
            test::setEditText(next, res::kVoucherClassNameEdit, "收款凭证");
            // Cancelling the third dialog ends the chain, and no third class is stored.
            test::answerModal<CZwCerClsEditDlg>([](CZwCerClsEditDlg& last) { last.reject(); });
            next.OnCommand(res::kVoucherClassOkButton);
        });
        edit.OnCommand(res::kVoucherClassOkButton);
    });
    dialog.OnCommand(res::kVoucherClassNewButton);
    EXPECT_EQ(Stored(), (Strings{"J:记账凭证", "S:收款凭证"}));
    EXPECT_EQ(dialog.List().GetItemCount(), 2);
    // The class added last ends up selected, and that single selection is what enables the modify
    // button.
    EXPECT_EQ(dialog.List().GetItemText(dialog.List().GetFirstSelected(), 0), "S");
    EXPECT_TRUE(dialog.control(res::kVoucherClassModifyButton)->isEnabled());
}

TEST_F(VoucherClassDlgTest, DeleteKeepsClassesThatVouchersUse) {
    // Begun before the deletes because their notes are read back from the log at the end.
    ASSERT_TRUE(CKwOpLog::BeginWork(""));
    Classes({"A", "B", "C"});
    Voucher("A001");
    Voucher("b001");  // another class: numbers compare with regard to case
    CZwCerClsDlg dialog(&db);
    dialog.show();
    EXPECT_EQ(dialog.List().GetItemCount(), 3);
    dialog.List().SelectAll();
    // Modify works on one class, so it is off while three are selected.
    EXPECT_FALSE(dialog.control(res::kVoucherClassModifyButton)->isEnabled());
    // The refusal is per class: A is kept because of A001 while B and C go in the same command.
    // Voucher b001 doesn't hold class B.
    dialog.OnCommand(res::kVoucherClassDeleteButton);
    EXPECT_EQ(prompt.texts(), Strings{"类别字“A”已存在记账凭证，不能删除！"});
    EXPECT_EQ(Stored(), Strings{"A:A类"});

    // Deleting the last class is logged like any other delete.
    Sql("Delete From CerDir");
    dialog.List().SelectAll();
    dialog.OnCommand(res::kVoucherClassDeleteButton);
    EXPECT_EQ(Stored(), Strings{});
    // One note per delete command, with a blank after each code. A is absent from the first note
    // because its delete was refused.
    EXPECT_EQ(LogNotes(), (Strings{"删除凭证类别：B C ", "删除凭证类别：A "}));

    // The list offers no cut.
    for (QAction* action : dialog.List().ContextMenu().actions())
        EXPECT_NE(ui::MenuCommandId(*action), res::kCmdCut);
}

// Operator B, on a connection of its own, renames class B, recodes class C and removes a voucher while
// A's list shows them: A's delete takes only the classes as shown, and the year file keeps B's.
TEST_F(VoucherClassDlgTest, DeleteTakesOnlyTheClassesAsShown) {
    Classes({"A", "B", "C", "D"});
    CZwCerClsDlg dialog(&db);
    dialog.show();
    dialog.List().SelectAll();
    {
        // The list isn't refilled after these updates, so it still shows B and C as they were when
        // it was opened.
        CDaoDatabase desk(db.name());
        desk.execute("Update CerCls Set NA='乙改' Where CNO='B'", platform::dbFailOnError);
        desk.execute("Update CerCls Set CNO='E' Where CNO='C'", platform::dbFailOnError);
    }
    // A and D match what is shown and are deleted. B is found under another name and C isn't found
    // at all, which gives two different prompts. E was never in the list, so it stays.
    dialog.OnCommand(res::kVoucherClassDeleteButton);
    EXPECT_EQ(prompt.texts(), (Strings{"凭证类别“B”已被其他操作员修改，不能删除！",
                                       "凭证类别“C”已被其他操作员删除或改了编码！"}));
    EXPECT_EQ(Stored(), (Strings{"B:乙改", "E:C类"}));
}

TEST_F(VoucherClassDlgTest, AYearWithVouchersButNoClassIsLocked) {
    Voucher("0001");
    CZwCerClsDlg dialog(&db);
    dialog.show();
    EXPECT_EQ(prompt.lastText(), "本年度已有记账凭证，不能再设置凭证类别!");
    EXPECT_EQ(prompt.messages().back().caption, "Quibra软件");
    // The close may still be waiting in the event queue when show() returns, so pending events are
    // run before visibility is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(VoucherClassDlgTest, PasteTakesClassesFromAnotherYearFile) {
    Classes({"J", "S"});
    CDaoDatabase other(set.addYear(2007), CDaoDatabase::OpenMode::Existing);
    // Brings the 2007 file's ledger tables up before classes are pasted into it.
    UpdateLedgerSchema(&other);
    {
        // The source dialog is gone before the target opens, so the copied classes must outlive
        // the list they came from.
        CZwCerClsDlg source(&db);
        source.show();
        source.List().SelectAll();
        source.List().SendCommand(res::kCmdCopy);
        source.List().SendCommand(res::kCmdPaste);  // into the file they came from
        EXPECT_EQ(prompt.lastText(), "不能就地粘贴！");
    }
    CZwCerClsDlg target(&other);
    target.show();
    target.List().SendCommand(res::kCmdPaste);
    EXPECT_EQ(target.List().GetItemCount(), 2);
    EXPECT_EQ(target.List().GetItemText(1, 1), "S类");

    // The file now holds a two-character code while the copied codes have one character, so the
    // paste is refused as a whole.
    other.execute("Delete From CerCls", platform::dbFailOnError);
    other.execute("Insert Into CerCls(CNO,NA) Values('AB','两字')", platform::dbFailOnError);
    // The rows were changed behind the list's back; it has to read them again before the paste and
    // the count below.
    target.List().Refill();
    target.List().SendCommand(res::kCmdPaste);
    EXPECT_EQ(prompt.lastText(), "类别字长度不相等，不能粘贴！");
    EXPECT_EQ(target.List().GetItemCount(), 1);
}

}  // namespace
