// The account book view: the carry rows at page breaks, the red rules, the output-mode commands,
// printing with carry rows (and a cancelled print leaving the book as loaded), and the book opened
// from the ledger's template list with its drill-through to a voucher.
#include <QLineEdit>
#include <QMenu>
#include <cstdio>
#include <stdexcept>

#include "books/zw_sanl_view.h"
#include "common/pdf_text.h"
#include "forms/form_page_draw.h"
#include "forms/kw_doc_template.h"
#include "ledger/account_subject_dlg.h"
#include "ledger/zw_data_type.h"
#include "res/account_subject_ids.h"
#include "res/books_ids.h"
#include "res/command_ids.h"
#include "res/print_ids.h"
#include "res/ui_ids.h"
#include "sanl_fixture.h"
#include "ui/dialog_fixture.h"
#include "ui/print_driver.h"
#include "ui/print_selection.h"
#include "vouchers/kwzwpz_doc.h"
#include "vouchers/voucher_list_doc.h"

namespace bookstest {
namespace {

using namespace sanl_column;
using Strings = std::vector<std::string>;

struct SanLViewTest : SanLTest {
    // Replaces the book's rows by lines of (summary, voucher, debit, date, balance).
    struct Line {
        std::string summary, voucher, debit, date = "20060110", balance = "";
    };
    void Rows(const std::vector<Line>& lines) {
        doc->m_Rows.clear();
        doc->m_RowMarks.clear();
        for (const Line& line : lines) {
            CKwDoc::Row row;
            std::string mark;
            const int displayed = doc->MakeEmptyRow(row, mark);
            row[doc->FindDisplayColumn(kSummary)] = line.summary;
            row[doc->FindDisplayColumn(kVoucher)] = line.voucher;
            row[doc->FindDisplayColumn(kDebit)] = line.debit;
            row[doc->FindDisplayColumn(kBalance)] = line.balance;
            row[displayed + CZwSanLDoc::kHiddenDate] = line.date;
            row[displayed + CZwSanLDoc::kHiddenVoucher] = line.voucher;
            doc->m_Rows.push_back(row);
            doc->m_RowMarks.push_back(mark);
        }
    }
    static std::string Number(int n) {
        char text[8];
        std::snprintf(text, sizeof text, "%04d", n);
        return text;
    }
};

TEST_F(SanLViewTest, PageBreaksInsideVoucherRunsCarryTheSumsSoFar) {
    Accounts({{"1001"}});
    Open("1001");
    // An opening line and twelve voucher lines, ten rows to a page.
    std::vector<Line> lines{{"上年结转", "", "", "20060101", "5"}};
    for (int i = 1; i <= 12; ++i)
        lines.push_back(
            {"摘要", Number(i), std::to_string(10 * i), "200601" + Number(i).substr(2), "b" + Number(i)});
    Rows(lines);
    const std::vector<CKwDoc::Row> loaded = doc->m_Rows;
    std::vector<int> inserted;
    sanl::AddPageCarryRows(*doc, 10, inserted);
    EXPECT_EQ(inserted, (std::vector<int>{9, 10}));
    ASSERT_EQ(doc->m_Rows.size(), 15u);
    for (int row : {9, 10}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Cell(row, kSummary), row == 9 ? "  过  次  页" : "  承  前  页");
        EXPECT_EQ(Cell(row, kVoucher), "");
        EXPECT_EQ(Cell(row, kDebit), "360");  // the first eight voucher lines
        EXPECT_EQ(Cell(row, kBalance), "b0008");
        EXPECT_EQ(Hidden(row, CZwSanLDoc::kHiddenDate), "20060108");
    }
    EXPECT_EQ(Cell(11, kVoucher), "0009");
    sanl::RemovePageRows(*doc, inserted);
    EXPECT_TRUE(inserted.empty());
    EXPECT_EQ(doc->m_Rows, loaded);

    // The tenth row would be the first voucher line after a month total: an empty row takes its place.
    lines.resize(8);
    lines.push_back({"  本 月 合 计", "", "", "20060131", "x"});
    lines.push_back({"摘要", "0001", "7", "20060201", "y"});
    Rows(lines);
    sanl::AddPageCarryRows(*doc, 10, inserted);
    EXPECT_EQ(inserted, std::vector<int>{9});
    EXPECT_EQ(doc->m_Rows[9], CKwDoc::Row(doc->m_Rows[9].size()));
    EXPECT_EQ(Cell(10, kVoucher), "0001");
    // No row fits on a page: nothing to carry into.
    sanl::RemovePageRows(*doc, inserted);
    sanl::AddPageCarryRows(*doc, 0, inserted);
    EXPECT_TRUE(inserted.empty());
}

TEST_F(SanLViewTest, RedRulesGoUnderMonthEndsAndTotals) {
    Accounts({{"1001"}});
    Open("1001");
    Rows({{"上年结转", "", "", "20060101"},
          {"摘要", "0001", "1", "20060110"},
          {"摘要", "0002", "1", "20060120"},
          {"  本 月 合 计", "", "", "20060131"},
          {"摘要", "0001", "1", "20060210"},
          {"摘要", "0001", "1", "20060305"},
          {"  本 年 累 计", "", "", "20060331"},
          {"  本 年 累 计", "", "", "20060430"},
          {"  结 转 下 年", "", "", "20061231"}});
    EXPECT_EQ(sanl::RuleCounts(*doc, 0, 9), (std::vector<int>{0, 0, 1, 1, 1, 1, 1, 2, 2}));
    EXPECT_EQ(sanl::RuleCounts(*doc, 7, 20), (std::vector<int>{2, 2}));
    EXPECT_EQ(sanl::VoucherArgument(11, "0003"), "11_0003");
    EXPECT_EQ(sanl::VoucherArgument(2, "记01"), "02_记01");
}

// Counts the red lines a page draws; everything else is dropped.
class RedRuleDC : public CFormDC {
  public:
    explicit RedRuleDC(bool printing) : CFormDC(printing, 0, 1) {}
    void Line(int x1, int y1, int x2, int y2, std::int32_t colour, int) override {
        // Red in the stored colours' 0x00BBGGRR.
        if (colour == 0x0000FF) red.push_back({x1, y1, x2, y2});
    }
    void Text(int, int, std::string_view, const KwLogFont&, std::int32_t, const KwRect*, bool) override {}
    void Erase(const KwRect&) override {}
    void Invert(const KwRect&) override {}
    void Frame(const KwRect&, std::int32_t) override {}
    KwSize Measure(std::string_view text, const KwLogFont& font) override {
        return {static_cast<int>(text.size()) * font.lfHeight / 2, font.lfHeight};
    }
    std::vector<KwRect> red;
};

TEST_F(SanLViewTest, PrintedDetailBooksGetRedRulesUnderTheirTotals) {
    Accounts({{"1001"}});
    Opening("1001", 1, 10);
    Simple("01", "记01", "1001", 1, 100);
    Simple("01", "记02", "1001", 1, 100, "20");
    Simple("02", "记01", "1001", 1, 5);
    Open("1001");  // opening, two lines, month total, one line, year total
    CZwSanLView view(doc.get());
    ASSERT_EQ(doc->m_Rows.size(), 6u);
    RedRuleDC paper(true);
    view.OnDraw(paper);
    // Under the month total and the last line of each month, and twice under the closing year total.
    ASSERT_EQ(paper.red.size(), 5u);
    const KwRect& first = paper.red.front();
    EXPECT_EQ(first.top, first.bottom);
    EXPECT_GT(first.right, first.left);
    EXPECT_EQ(paper.red[3].top, paper.red[4].top + view.Geometry().GetLineSpacing(true) / 4);
    RedRuleDC screen(false);
    view.OnDraw(screen);
    EXPECT_TRUE(screen.red.empty());
    // A summary book has none.
    view.SetOutputMode(2);
    RedRuleDC summary(true);
    view.OnDraw(summary);
    EXPECT_TRUE(summary.red.empty());
}

TEST_F(SanLViewTest, OutputModesSwitchAndReloadOnlyWhenTheLinesChange) {
    Accounts({{"1001"}});
    Simple("01", "记01", "1001", 1, 100);
    Open("1001", "01", "12", 1);
    CZwSanLView view(doc.get());
    EXPECT_FALSE(view.IsCommandEnabled(res::kCmdBookDetailOutput));
    EXPECT_TRUE(view.IsCommandEnabled(res::kCmdBookAutoOutput));
    Simple("01", "记02", "1001", 1, 50);
    const std::size_t rows = doc->m_Rows.size();
    // A single account lists its vouchers either way: nothing is read again, the mode is stored.
    view.OnCommand(res::kCmdBookAutoOutput);
    EXPECT_EQ(doc->m_nOutputMode, 0);
    EXPECT_EQ(doc->m_bDetail, 1);
    EXPECT_EQ(doc->m_Rows.size(), rows);
    EXPECT_EQ(doc->FormSettings()[CZwSanLDoc::parOutputMode], "0");
    EXPECT_EQ(doc->FormSettings()[CZwSanLDoc::parDetail], "1");
    EXPECT_FALSE(view.IsCommandEnabled(res::kCmdBookAutoOutput));
    view.OnCommand(res::kCmdBookSummaryOutput);
    EXPECT_EQ(Column(kSummary), (Strings{"本 月 合 计"}));
    EXPECT_EQ(Cell(0, kDebit), "150");
    EXPECT_EQ(doc->FormSettings()[CZwSanLDoc::parDetail], "0");
    // Unreviewed vouchers come in with the option and go with it again.
    Simple("02", "记01", "1001", 1, 7, "10", false);
    view.OnCommand(res::kCmdIncludeUnreviewed);
    EXPECT_EQ(Column(kSummary), (Strings{"本 月 合 计", "本 月 合 计", "本 年 累 计"}));
    view.OnCommand(res::kCmdIncludeUnreviewed);
    EXPECT_EQ(doc->m_Rows.size(), 1u);
}

TEST_F(SanLViewTest, APrintedBookCarriesItsPagesAndComesBackAsLoaded) {
    Accounts({{"1001"}});
    Opening("1001", 1, 1000);
    // Forty posted lines of one a day, written in one unit of work to keep the test quick.
    platform::Transaction work(db);
    for (int i = 1; i <= 40; ++i)
        Sql("Insert Into P0(T,TT,CER,MK,RN,MRY,KNO,OPNO,LY,bz,F,MY,NU) Values('200601" +
            Number(i % 28 + 1).substr(2) + "','01','记" + Number(i).substr(2) +
            "','4',1,'摘要','1001','101','0','0',1,1,0)");
    work.commit();
    Open("1001");
    CZwSanLView view(doc.get());
    const std::vector<CKwDoc::Row> loaded = doc->m_Rows;
    CPrinterSelection printers{std::make_unique<QtPrinterDriver>(false)};
    ScopedPrinterSelection installed{printers};

    prompt.queuePath(std::nullopt);  // the output file is not chosen: the print is cancelled
    EXPECT_FALSE(view.PrintBook(res::kCmdPrint));
    EXPECT_EQ(doc->m_Rows, loaded);
    EXPECT_TRUE(view.PageLines().empty());

    const std::string pdf = set.folder() + "/book.pdf";
    prompt.queuePath(pdf);
    ASSERT_TRUE(view.OnCommand(res::kCmdPrint));
    EXPECT_EQ(doc->m_Rows, loaded);
    Strings pages = test::PdfPageTexts(pdf);
    ASSERT_GE(pages.size(), 2u);
    // pdftotext lays the words out again: compare without blanks.
    for (std::string& page : pages)
        std::erase(page, ' ');
    EXPECT_NE(pages[0].find("过次页32.00借1,032.00"), std::string::npos) << pages[0];
    EXPECT_NE(pages[1].find("承前页32.00借1,032.00"), std::string::npos) << pages[1];
    EXPECT_NE(pages[0].find("总分类账"), std::string::npos);
    EXPECT_NE(pages[0].find("2006年01月至12月"), std::string::npos);
}

// The tail of a printed book names the supervisor as the year file holds it now and the operator
// who printed it with his code.
TEST_F(SanLViewTest, APrintedBookSignsWithTheSupervisorAndTheOperator) {
    Accounts({{"1001"}});
    Simple("01", "记01", "1001", 1, 10);
    Sql("Update SYSTAB Set KJ='李主管'");
    Open("1001");
    CZwSanLView view(doc.get());
    CPrinterSelection printers{std::make_unique<QtPrinterDriver>(false)};
    ScopedPrinterSelection installed{printers};
    const std::string pdf = set.folder() + "/signed.pdf";
    prompt.queuePath(pdf);
    ASSERT_TRUE(view.OnCommand(res::kCmdPrint));
    Strings pages = test::PdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 1u);
    std::erase(pages[0], ' ');
    EXPECT_NE(pages[0].find("会计主管：李主管"), std::string::npos) << pages[0];
    EXPECT_NE(pages[0].find("制表：管理员(101)"), std::string::npos) << pages[0];
}

TEST_F(SanLViewTest, SeveralAccountsPrintInTurnSkippingEmptyBooksAndTheBookReturns) {
    Accounts({{"1001"}, {"1001-01"}, {"1001-02"}, {"1003"}});
    Simple("01", "记01", "1001-01", 1, 10);
    Simple("01", "记02", "1003", 1, 20);
    Open("1003");
    CZwSanLView view(doc.get());
    CPrinterSelection printers{std::make_unique<QtPrinterDriver>(false)};
    ScopedPrinterSelection installed{printers};
    const std::string first = set.folder() + "/first.pdf";
    const std::string second = set.folder() + "/second.pdf";
    prompt.queuePath(first);
    prompt.queuePath(second);
    test::answerModalWhenIdle<CZwSubtDlg>([](CZwSubtDlg& chooser) {
        chooser.CodeList().ClearSelection();
        chooser.CodeList().SelectItems({"1001"});
        chooser.OnCommand(res::kIdOk);
    });
    view.OnCommand(res::kCmdBookPrintAccounts);
    // 1001 and 1001-01 have lines, 1001-02 none: two books printed, the third never asked for a file.
    const Strings firstPages = test::PdfPageTexts(first);
    ASSERT_EQ(firstPages.size(), 1u);
    EXPECT_NE(firstPages[0].find("科目1001"), std::string::npos);
    const Strings secondPages = test::PdfPageTexts(second);
    ASSERT_EQ(secondPages.size(), 1u);
    EXPECT_NE(secondPages[0].find("科目1001/科目1001-01"), std::string::npos);
    EXPECT_EQ(doc->m_strAccount, "1003");
    EXPECT_EQ(Column(kVoucher), (Strings{"记02"}));
    EXPECT_FALSE(view.IsPrintDirect());
}

TEST_F(SanLViewTest, TheContextMenuOffersTheBooksCommandsAroundTheFrameworksItems) {
    Accounts({{"1001"}, {"1002"}});
    Sql("Update SUBT Set FZ='1',FZN='吨' Where KNO='1002'");
    // The view's own menu as it shows: each book item greyed (*) or checked (+) for the state.
    const auto texts = [&](const std::string& account) {
        Open(account);
        CZwSanLView view(doc.get());
        view.show();  // the first showing sets the menu up
        QMenu& menu = *view.ContextMenu();
        view.BuildContextMenu(menu);  // put in afresh on every showing, never twice
        view.PrepareContextMenu();
        view.UpdateContextMenuStates(menu);
        Strings out;
        for (QAction* action : menu.actions()) {
            const std::string text = action->text().toStdString();
            out.push_back(action->isSeparator()
                              ? "-"
                              : text.substr(0, text.find('(')) + (action->isEnabled() ? "" : "*") +
                                    (action->isChecked() ? "+" : ""));
        }
        return out;
    };
    const Strings amountBook = texts("1001");
    const Strings expected{"自动选择输出方式*",
                           "输出明细记录",
                           "输出汇总记录",
                           "查凭证*",
                           "-",
                           "包含未核凭证",
                           "-",
                           "打印多个账户账页",
                           "套打多个账户账页",
                           "-",
                           "剪切*"};
    const auto cut = std::ranges::find(amountBook, "剪切*");  // nothing to cut in a book
    ASSERT_NE(cut, amountBook.end());
    EXPECT_EQ(Strings(cut - 10, cut + 1), expected);
    const auto selectAll = std::ranges::find(amountBook, "全选");
    ASSERT_NE(selectAll, amountBook.end());
    EXPECT_EQ(*(selectAll - 1), "刷新");
    // An account page has no output modes; the record option shows its check mark.
    const Strings accountPage = texts("1002");
    EXPECT_EQ(std::ranges::count(accountPage, "输出明细记录"), 0);
    Open("1002");
    doc->m_bIncludeUnreviewed = 1;
    CZwSanLView view(doc.get());
    view.show();
    view.PrepareContextMenu();
    view.UpdateContextMenuStates(*view.ContextMenu());
    for (QAction* action : view.ContextMenu()->actions()) {
        if (action->data().toInt() == res::kCmdIncludeUnreviewed) {
            EXPECT_TRUE(action->isChecked());
        }
    }
}

// The ledger with its voucher and book templates, as the program registers them.
struct BookLedger : CZwDataType {
    BookLedger() {
        SetTemplateMaker(100, MakeVoucherTemplate);
        SetTemplateMaker(102, MakeBookTemplate);
    }
};

TEST_F(SanLViewTest, TheTemplateListOpensTheBookAndItsVoucherLinesOpenTheirVouchers) {
    BookLedger& ledger = app.add<BookLedger>();
    Sql("Insert Into PWR(OPNO,PWR) Values('101','0114')");
    app.GetDataFile().LoadPermissionCodes();
    Accounts({{"1002"}});
    Opening("1002", 1, 800);
    Simple("01", "记01", "1002", 1, 100);
    Simple("01", "记02", "1002", -1, 40, "20");
    Simple("03", "记01", "1002", 1, 5);
    CFormItem item;
    CKwDocTemplate* books = ledger.FindFormItem(item, 102, 0);
    ASSERT_NE(books, nullptr);
    EXPECT_EQ(item.strName, "会计账簿");

    test::answerModalWhenIdle<CZwSubtDlg>([](CZwSubtDlg& chooser) {
        chooser.control<QLineEdit>(res::kSubtCurrentEdit)->setText("1002");
        chooser.control<QLineEdit>(res::kSubtFirstMonth)->setText("01");
        chooser.control<QLineEdit>(res::kSubtLastMonth)->setText("12");
        chooser.OnCommand(res::kIdOk);
    });
    auto* book = dynamic_cast<CZwSanLDoc*>(books->OpenFormItem(item, 1, true, false));
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->m_strAccount, "1002");
    const std::vector<CKwChildFrm*> frames = books->GetFrames(book);
    ASSERT_EQ(frames.size(), 1u);
    auto* view = dynamic_cast<CZwSanLView*>(frames.front()->GetView());
    ASSERT_NE(view, nullptr);
    doc.reset();
    const auto column = [&](int code) {
        Strings out;
        for (const CKwDoc::Row& row : book->m_Rows)
            out.push_back(row[book->FindDisplayColumn(code)]);
        return out;
    };
    EXPECT_EQ(column(kSummary),
              (Strings{"上年结转", "摘要", "摘要", "  本 月 合 计", "摘要", "  本 年 累 计"}));
    EXPECT_EQ(column(kBalance), (Strings{"800", "900", "860", "860", "865", ""}));
    CFormHeadNote code;
    code.sNote = "账户代码";
    view->PrepareNoteField(code);
    EXPECT_EQ(code.sWords, "1002");

    // The second voucher line of January opens voucher 01_记02.
    view->SetCurrentCell(KwCellPos{0, 2, 0, "TEXT"});
    EXPECT_TRUE(view->IsCommandEnabled(res::kCmdLookUp));
    view->OnCommand(res::kCmdLookUp);
    CKwDocTemplate* vouchers = ledger.FindFormItem(item, 100, 0);
    ASSERT_NE(vouchers, nullptr);
    ASSERT_EQ(vouchers->GetDocuments().size(), 1u);
    EXPECT_EQ(dynamic_cast<CKwzwpzDoc&>(*vouchers->GetDocuments().front()).m_Head.Key(), "01_记02");
    // A total line has no voucher to open.
    view->SetCurrentCell(KwCellPos{0, 3, 0, "TEXT"});
    EXPECT_FALSE(view->IsCommandEnabled(res::kCmdLookUp));

    book->OnCloseDocument();
    EXPECT_EQ(books->GetTextList().at(CZwSanLDoc::parAccount), "1002");
}

}  // namespace
}  // namespace bookstest
