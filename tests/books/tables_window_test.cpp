// The books' tables as a user reaches them: rows of the ledger's template list, opened in a form
// window after their query dialogs, and the interest table's "查账" opening the account books
// through the ledger's templates.
#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTimer>

#include "books/book_query_dlg.h"
#include "books/interest_dlg.h"
#include "books/kwxm_view3.h"
#include "books/zw_fasheng_view.h"
#include "books/zw_subt_prn.h"
#include "common/unit_of_work.h"
#include "forms/kw_template_list.h"
#include "ledger/zw_data_type.h"
#include "platform/scripted_prompt.h"
#include "res/books_ids.h"
#include "res/ledger_ids.h"
#include "res/ui_ids.h"
#include "shell/frame_fixture.h"
#include "tables_fixture.h"
#include "vouchers/voucher_store.h"

namespace bookstest {
namespace {

// Stands for the account books: records the arguments it is opened with.
class BooksProbe : public CKwDoc {
  public:
    // The probe keeps a reference, not a copy, so the arguments it is opened with land in the
    // app's `bookArgs` and can be read there without reaching the document.
    explicit BooksProbe(std::vector<std::string>& args) : args_(args) {}
    bool OpenWithArguments(const std::vector<std::string>& args) override {
        args_ = args;
        return true;
    }

  private:
    std::vector<std::string>& args_;
};

// The program's ledger with the tables' templates, and a stand-in for the account books.
class LedgerApp : public shelltest::FrameApp {
  public:
    // The makers are set while the type is still held here. RegisterDataType then takes it over,
    // and `ledger` keeps a plain pointer to the registered object, null until this has run.
    void RegisterModuleTypes() override {
        auto type = std::make_unique<CZwDataType>();
        // Module 102 is the one "查账" opens. Its maker yields the probe, and the nested lambdas
        // capture `this`, so the app must outlive the templates made here.
        type->SetTemplateMaker(102, [this](const LedgerTemplateRow& row) {
            return std::make_unique<CKwDocTemplate>(
                res::kMenuLedger,
                [this] { return std::unique_ptr<CKwDoc>(std::make_unique<BooksProbe>(bookArgs)); },
                CKwDocTemplate::FrameKind::Form, CKwDocTemplate::ViewFactory{}, row.module, row.copyFlag);
        });
        type->SetTemplateMaker(106, MakeFaShengTemplate);
        type->SetTemplateMaker(108, MakeInterestTemplate);
        type->SetTemplateMaker(109, MakeSubtPrnTemplate);
        ledger = static_cast<CZwDataType*>(&RegisterDataType(std::move(type)));
    }
    // Operator 101 may open the tables and the account books.
    void Seed(CDaoDatabase& db) override {
        for (const char* code : {"0101", "0106", "0108", "0109"})
            db.execute(std::string("Insert Into PWR(OPNO,PWR) Values('101','") + code + "')",
                       platform::dbFailOnError);
    }

    CZwDataType* ledger = nullptr;
    std::vector<std::string> bookArgs;
};

struct TablesWindow : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(app.Start());
        CDaoDatabase& db = app.set->db();
        // The class number follows from the length of the code: "1002" has four characters and
        // gets 1, while "1002-01" has seven and gets 2.
        for (const char* code : {"1002", "1002-01", "1002-02", "2001"})
            db.execute(std::string("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) Values('") +
                           code + "','科目" + code + "'," + (std::string(code).size() > 4 ? "2" : "1") +
                           ",'0','0','','0',0,0,'','','')",
                       platform::dbFailOnError);
        // Emptying the table first leaves '记' as its only row, the word the voucher number "记01"
        // starts with.
        db.execute("Delete From CerCls", platform::dbFailOnError);
        db.execute("Insert Into CerCls(CNO,NA) Values('记','记账')", platform::dbFailOnError);
        CVoucherHead head;
        head.T = "20060310";
        head.TT = "03";
        head.CER = "记01";
        head.OPP = "101";
        head.MK = "4";
        // One unit of work covers the head and both lines. The lines balance: 300 on side 1 of
        // 1002-01 against 300 on side -1 of 2001.
        test::InUnitOfWork(db, [&] {
            ASSERT_EQ(InsertVoucherHead(head, &db), 1);
            InsertVoucherLines(head, {BooksTest::Line("1002-01", 1, 300), BooksTest::Line("2001", -1, 300)},
                               &db);
        });
        app.ledger->RefreshTemplateWnd();
    }

    CKwTemplateList& list() { return *app.ledger->GetTemplateList(); }
    // Opens the list's row of the module as a double click does.
    void OpenRow(int module) {
        // The old selection is dropped first, so the module's row is the only one selected when
        // OpenDocument acts on the list.
        list().ClearSelection();
        list().SelectItem(list().FindRow(module, 0));
        app.ledger->OpenDocument();
    }
    // Null when no child window is active or when it holds no view of the type asked for, so each
    // test asserts the result before using it.
    template <class View>
    View* ActiveView() {
        QMdiSubWindow* child = app.frame().ActiveChild();
        return child ? child->findChild<View*>() : nullptr;
    }

    // Members are destroyed in reverse order: the app goes first, while the prompt and the
    // temporary home it runs with still exist.
    shelltest::TemporaryHome home;
    platform::ScopedScriptedPrompt prompt;
    LedgerApp app;
};

// Follows the balance table from its query to the sub-accounts of one row and back, with the same
// document refilled at each step.
TEST_F(TablesWindow, TheBalanceTableOpensFromTheTemplateListAndDrillsDown) {
    ASSERT_GE(list().FindRow(106, 0), 0);
    ASSERT_GE(list().FindRow(108, 0), 0);
    ASSERT_GE(list().FindRow(109, 0), 0);
    // Dialog 870: the whole year, with the amounts incurred.
    QTimer::singleShot(0, [] {
        // The timer is set before OpenRow because that call does not return while the query is
        // open: the dialog's own event loop fires it, and by then the query is the active modal
        // widget.
        auto* query = qobject_cast<CZwBookQueryDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(query, nullptr);
        query->control<QRadioButton>(res::kBookQueryWithAmounts)->click();
        // January 1 to December 31 takes in the voucher of March 10.
        query->control<QLineEdit>(res::kBookQueryStartMonth)->setText("01");
        query->control<QLineEdit>(res::kBookQueryStartDay)->setText("01");
        query->control<QLineEdit>(res::kBookQueryEndMonth)->setText("12");
        query->control<QLineEdit>(res::kBookQueryEndDay)->setText("31");
        // OK ends the modal loop, and only then does OpenRow go on to the window.
        query->OnCommand(res::kIdOk);
    });
    OpenRow(106);
    auto* view = ActiveView<CZwFaShengEView>();
    ASSERT_NE(view, nullptr);
    auto* doc = static_cast<CZwFaShengEDoc*>(view->GetDocument());
    EXPECT_EQ(doc->m_nFullTable, 1);
    // Only the upper level is listed at first. The 300 was entered on 1002-01, yet row 0 shows it
    // for 1002, so the sub-account's amount has been summed upwards. Row 1 is 2001, whose line was
    // on the credit side, hence "贷".
    EXPECT_EQ(TablesTest::Codes(*doc), (std::vector<std::string>{"1002", "2001"}));
    EXPECT_EQ(TablesTest::Cell(*doc, 0, 23), "300");
    EXPECT_EQ(TablesTest::Cell(*doc, 1, 25), "贷");

    // The command works from the current row, so 1002 is selected first. Both its sub-accounts
    // appear, 1002-02 too, though no voucher line names it.
    TablesTest::Select(*view, 0);
    ASSERT_TRUE(view->RunIfEnabled(res::kCmdForward));
    EXPECT_EQ(TablesTest::Codes(*doc), (std::vector<std::string>{"1002-01", "1002-02"}));
    ASSERT_TRUE(view->RunIfEnabled(res::kCmdBack));
    EXPECT_EQ(TablesTest::Codes(*doc), (std::vector<std::string>{"1002", "2001"}));
    // The view and document pointers are not used after the close. Pending events are handled
    // here, while the fixture is still alive.
    EXPECT_TRUE(doc->CloseDocument());
    QApplication::processEvents();
}

TEST_F(TablesWindow, TheInterestTableLooksUpAnAccountBook) {
    // The interest query is accepted just as it opens, with no field filled in, again from a timer
    // that runs inside the dialog's loop.
    QTimer::singleShot(0, [] {
        auto* query = qobject_cast<CZwInterestDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(query, nullptr);
        query->OnCommand(res::kInterestOkButton);
    });
    OpenRow(108);
    auto* view = ActiveView<CKwxmView3>();
    ASSERT_NE(view, nullptr);
    auto* doc = static_cast<CKwxmDoc3*>(view->GetDocument());
    ASSERT_EQ(TablesTest::Codes(*doc), (std::vector<std::string>{"1002", "2001"}));
    TablesTest::Select(*view, 0);
    ASSERT_TRUE(view->RunIfEnabled(res::kCmdLookUp));
    // The code of the selected row comes last, after "01" and "12", which the test never typed.
    // They arrive through the maker of module 102, whose probe wrote them to `bookArgs`.
    EXPECT_EQ(app.bookArgs, (std::vector<std::string>{"01", "12", "1002"}));
}

// No timer is set, so nothing would answer a query dialog here. The list shows both levels at
// once, with each sub-account after its parent.
TEST_F(TablesWindow, TheAccountListOpensWithoutAsking) {
    OpenRow(109);
    auto* view = ActiveView<CZwSubtPrnView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(TablesTest::Codes(*view->GetDocument()),
              (std::vector<std::string>{"1002", "1002-01", "1002-02", "2001"}));
}

}  // namespace
}  // namespace bookstest
