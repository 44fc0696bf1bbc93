// The complete form view over a sample document: layout from the definition, body cells in their
// formats, the total line, page fields, the context menu and shortcuts, odd or even pages, and a
// document printed to PDF and read back.
#include "forms/kw_forth_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <set>

#include "common/key_press.h"
#include "core/data_file.h"
#include "form_view_fixture.h"
#include "platform/clipboard.h"
#include "platform/database.h"
#include "res/command_ids.h"
#include "res/forms_ids.h"
#include "res/print_ids.h"
#include "ui/print_selection.h"

namespace test {
namespace {

// A module view as the ledger views are: one total line under the body.
class TotalsView : public CForthView {
  public:
    explicit TotalsView(CKwDoc* doc) : CForthView(doc) { ResetView(); }

    void ResetLayout() override {
        m_Geo.underRows = 1;
        CForthView::ResetLayout();
    }
    bool IsCommandEnabled(int id) override { return id != refused; }
    bool OnEnterKey() override {
        ++enters;
        return takesEnter;
    }
    void BuildContextMenu(QMenu& popup) override { popup.addAction(QStringLiteral("模块命令")); }

    int refused = -1;
    int enters = 0;
    bool takesEnter = false;
};

// Text, two amounts (row i holds i + 1 and 1) and their difference computed per row; the
// difference's total is worked out across the total line.
std::vector<DocColumn> TotalColumns() {
    return {{101, "摘      要/MDBSTRING/LEFT", 2},
            {102, "借方金额/NUMBER/RIGHT", 2},
            {103, "贷方金额/NUMBER/RIGHT", 2},
            {104, "差额/NUMBER/RIGHT/22/0/#c2-#c3", 2}};
}

std::vector<std::vector<std::string>> AmountRows(int count) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({"第" + std::to_string(i) + "行", std::to_string(i + 1), "1", ""});
    return rows;
}

// Sum of 1..n.
std::string Thousands(int n) {
    const int value = n * (n + 1) / 2;
    return value >= 1000
               ? std::to_string(value / 1000) + "," + (std::to_string(1000 + value % 1000).substr(1))
               : std::to_string(value);
}

// The text without its blanks: the PDF reader lets them out between Chinese characters.
std::string NoBlanks(std::string text) {
    std::erase(text, ' ');
    return text;
}

// Whether the text holds the two characters with only blanks between them.
bool HasSpread(const std::string& text, const std::string& first, const std::string& last) {
    for (std::size_t at = text.find(first); at != std::string::npos; at = text.find(first, at + 1)) {
        std::size_t next = at + first.size();
        while (next < text.size() && text[next] == ' ')
            ++next;
        if (text.compare(next, last.size(), last) == 0) return true;
    }
    return false;
}

struct ForthViewTest : SampleViewFixture<TotalsView> {
    // The page fields sit beside the sample's own notes: the page number and the overlay page
    // number in the foot, the unit, supervisor, operator and date in the second head row.
    TotalsView& Open(int rows, bool readOnly = false) {
        view.reset();
        doc = open(TotalColumns(), AmountRows(rows));
        doc->readOnly = readOnly;
        auto& notes = doc->Definition().notes;
        notes.emplace_back().Set(1, 0, 70, 1, 0, "页码", "第 #pp 页 共 #pt 页");
        notes.emplace_back().Set(1, 0, 92, 1, 0, "套打页码", "#pp/#pt");
        notes.emplace_back().Set(0, 1, 30, 0, 0, "主体名称", "");
        notes.emplace_back().Set(0, 1, 50, 0, 0, "主管名", "");
        notes.emplace_back().Set(0, 1, 65, 0, 0, "操作员", "");
        notes.emplace_back().Set(0, 1, 85, 0, 0, "当前时间", "#fy年度");
        view = std::make_unique<TotalsView>(doc.get());
        view->resize(900, 600);
        view->show();
        QApplication::processEvents();
        return *view;
    }
    // The enabled (1) and greyed (0) states of the context menu's items, separators left out.
    std::string MenuStates() {
        view->PrepareContextMenu();
        std::string states;
        for (QAction* action : view->ContextMenu()->actions())
            if (!action->isSeparator()) states += action->isEnabled() ? '1' : '0';
        return states;
    }
    std::vector<std::string> PrintToPdf(const std::string& name) {
        CPrinterSelection printers{std::make_unique<QtPrinterDriver>(false)};
        ScopedPrinterSelection installed{printers};
        const std::string pdf = set.folder() + "/" + name;
        prompt.queuePath(pdf);
        EXPECT_TRUE(view->OnCommand(res::kCmdPrint));
        return PdfPageTexts(pdf);
    }
};

TEST_F(ForthViewTest, LayoutAndStateComeFromTheDocumentAndItsDefinition) {
    TotalsView& v = Open(3, true);
    const CFormViewGeometry& g = v.Geometry();
    EXPECT_EQ(std::vector<int>({g.bodyRows, g.headingRows, g.underRows, g.headRows, g.footRows}),
              std::vector<int>({3, 2, 1, 2, 1}));
    EXPECT_EQ(g.widths, (std::vector<int>{10, 10, 10, 10}));
    // Only the value fields are cells: the unit field at 20 % with 16 characters; the page fields
    // are drawn, never typed into.
    ASSERT_EQ(g.GetCellCount(0, "HEAD"), 1);
    EXPECT_EQ(g.headNotes[0].GetAt(0), std::make_pair(200, 16));
    EXPECT_EQ(g.GetCellCount(1, "HEAD"), 1);
    EXPECT_EQ(g.GetCellCount(0, "FOOT"), 1);
    EXPECT_EQ(v.PrintKey(), kDocModule);
    EXPECT_EQ(g.setting.FieldMode, std::to_string(kDocForm));
    EXPECT_EQ(g.screenMargins.bottom, 10);

    // A definition without heading rows leaves the rows and note fields as the reset left them.
    doc->Definition().nTopNum = 0;
    v.ResetView();
    EXPECT_EQ(std::vector<int>({g.bodyRows, g.headingRows, g.underRows, g.headRows, g.footRows}),
              std::vector<int>({3, 0, 1, 0, 0}));
    doc->Definition().nTopNum = 2;
    v.ResetView();

    // A read-only document is shown, not edited.
    EXPECT_FALSE(v.IsEditable());
    v.MoveToCell(0, 0, 0, "TEXT");
    Key(0, Qt::NoModifier, "x");
    Key(Qt::Key_Delete);
    EXPECT_EQ(doc->m_Rows[0][0], "第0行");
}

TEST_F(ForthViewTest, NumericCellsAreDrawnInTheirColumnsFormat) {
    TotalsView& v = Open(3);
    doc->m_Rows[0][1] = "1234.5";
    doc->m_Rows[1][1] = "0";
    doc->m_Rows[2][1] = "abc";
    RecordingDC dc(false, 0);
    v.OnDraw(dc);
    EXPECT_NE(dc.FindText("1,234.5"), nullptr);
    // Zero and a text that is no number are blank in an amount column; text columns stay as typed.
    EXPECT_EQ(dc.FindText("abc"), nullptr);
    EXPECT_EQ(dc.FindText("0"), nullptr);
    EXPECT_NE(dc.FindText("第2行"), nullptr);
}

TEST_F(ForthViewTest, TotalLineOnScreenAndInOverlayPrinting) {
    TotalsView& v = Open(95);
    const auto footLines = [&](const RecordingDC& dc) {
        const int top = v.GetRowTop(0, dc.Device(), "FORMFOOT");
        std::set<int> edges;
        for (const DrawCall& call : dc.calls)
            if (call.kind == DrawCall::kLine && call.box.left == call.box.right && call.box.top == top)
                edges.insert(call.box.left);
        return static_cast<int>(edges.size());
    };
    RecordingDC screen(false, 0);
    v.OnDraw(screen);
    // All 95 rows: 4,560 and 95; the difference is worked out across the line, not summed.
    EXPECT_NE(screen.FindText("合  计"), nullptr);
    EXPECT_NE(screen.FindText("4,560"), nullptr);
    EXPECT_NE(screen.FindText("95"), nullptr);
    EXPECT_NE(screen.FindText("4,465"), nullptr);
    EXPECT_EQ(footLines(screen), 4);  // the edges of the three amount columns
    EXPECT_EQ(screen.FindText("第 1 页 共 3 页"), nullptr) << "page numbers are blank on screen";

    const int n = v.GetRowsPerPage(true);
    ASSERT_GT(n, 0);
    ASSERT_LT(n, 95);
    RecordingDC overlay(true, 0, true);
    v.OnDraw(overlay);
    EXPECT_NE(overlay.FindText(Thousands(n)), nullptr);
    EXPECT_EQ(overlay.FindText("累  计"), nullptr);
    EXPECT_EQ(footLines(overlay), 0);
    const std::string pages = std::to_string((95 - 1) / n + 1);
    EXPECT_NE(overlay.FindText("1/" + pages), nullptr);
    EXPECT_EQ(overlay.FindText("第 1 页 共 " + pages + " 页"), nullptr);
    // Notes not marked for overlay printing stay off the page.
    EXPECT_EQ(overlay.FindText(app.GetDataFile().GetOperatorName() + "(101)"), nullptr);
}

// A print reads the unit and the supervisor another operator may have changed; the screen shows what
// the program holds, as a paint that read the file would wait for it while another program holds it.
TEST_F(ForthViewTest, PageFieldsReadTheYearFileWhenPrintedNotWhenPainted) {
    TotalsView& v = Open(2);
    app.GetYearDatabase()->execute("UPDATE SYSTAB SET NA='改名后的单位', KJ='新主管'");
    RecordingDC screen(false, 0);
    v.OnDraw(screen);
    EXPECT_EQ(screen.FindText("改名后的单位"), nullptr);
    EXPECT_NE(screen.FindText(app.GetDataFile().GetOperatorName() + "(101)"), nullptr);
    RecordingDC printer(true, 0);
    v.OnDraw(printer);
    EXPECT_NE(printer.FindText("改名后的单位"), nullptr);
    EXPECT_NE(printer.FindText("新主管"), nullptr);
    EXPECT_NE(printer.FindText(std::to_string(app.GetDataFile().GetYear()) + "年度"), nullptr);
}

TEST_F(ForthViewTest, ContextMenuItemsAndTheirStates) {
    TotalsView& v = Open(2);
    platform::clearClipboard();
    ASSERT_NE(v.ContextMenu(), nullptr);
    QStringList texts;
    for (QAction* action : v.ContextMenu()->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts,
              QStringList({"打印奇数页", "打印偶数页", "-", "剪切(&T)\tCtrl+X", "复制(&C)\tCtrl+C",
                           "粘贴(&P)\tCtrl+V", "在多个单元格内粘贴(&B)\tCtrl+B",
                           "将此单元格内容在整栏粘贴\tCtrl+L", "在当前行处加一空行\tShift+Enter",
                           "在当前行后加一空行\tCtrl+Enter", "删除(D)\tDelete", "全选(&L)\tCtrl+A", "-",
                           "查找(&F)...\tCtrl+F", "查找下一个(&I)\tF3", "替换(&E)\tCtrl+H", "模块命令"}));

    // Odd, even, cut, copy, paste, paste many, paste column, two blank rows, delete, select all,
    // find, find next, replace, the module's item.
    v.MoveToCell(0, 0, 0, "TEXT");
    EXPECT_EQ(MenuStates(), "110000111111011");
    v.SetCurrentCell({0, 1, 1, "TEXT"});  // a block: copy and cut
    EXPECT_EQ(MenuStates(), "111100111111011");
    v.SetEditable(false);
    EXPECT_EQ(MenuStates(), "110100000011001");
    v.SetEditable(true);
    v.MoveToCell(0, 0, 0, "TEXT");
    v.refused = res::kCmdSelectAll;
    v.m_strFindText = "行";
    EXPECT_EQ(MenuStates(), "110000111101111");

    struct Case {
        std::vector<int> commands;
        int mode;
    };
    const Case cases[] = {{{res::kCmdPrintOddPages}, 1},
                          {{res::kCmdPrintOddPages, res::kCmdPrintOddPages}, 0},
                          {{res::kCmdPrintOddPages, res::kCmdPrintEvenPages}, 2},
                          {{res::kCmdPrintEvenPages, res::kCmdPrintEvenPages, res::kCmdPrintOddPages}, 1}};
    for (const Case& c : cases) {
        v.OnInitialUpdate();  // all pages again
        for (int command : c.commands)
            v.OnCommand(command);
        EXPECT_EQ(v.PageParity(), c.mode);
        v.PrepareContextMenu();
        EXPECT_EQ(v.ContextMenu()->actions()[0]->isChecked(), c.mode == 1);
        EXPECT_EQ(v.ContextMenu()->actions()[1]->isChecked(), c.mode == 2);
    }
}

TEST_F(ForthViewTest, ShortcutsWorkOnlyWhileEditableAndEnterGoesToTheViewFirst) {
    TotalsView& v = Open(3);
    v.MoveToCell(0, 0, 0, "TEXT");
    v.SetEditable(false);
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(v.HasCellSelection());
    v.SetEditable(true);
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(v.HasCellSelection());
    // Ctrl+Shift+A is no shortcut.
    v.MoveToCell(0, 0, 0, "TEXT");
    Key(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(v.HasCellSelection());

    Key(Qt::Key_Delete);
    EXPECT_EQ(doc->m_Rows[0][0], "0行");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc->m_Rows[0][0], "第0行");
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(doc->m_Rows[0][0], "0行");

    v.takesEnter = true;
    Key(Qt::Key_Return);
    EXPECT_EQ(v.enters, 1);
    EXPECT_EQ(v.CurrentCell().column, 0) << "the view took the key";
    v.takesEnter = false;
    Key(Qt::Key_Return);
    EXPECT_EQ(v.enters, 2);
    EXPECT_NE(v.CurrentCell(), (KwCellPos{0, 0, 0, "TEXT"})) << "the grid moved on";
    Key(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(v.enters, 2);
}

TEST_F(ForthViewTest, PrintedPdfShowsTheRunningTotalAndThePageFieldsOfEachPage) {
    TotalsView& v = Open(95);
    const std::vector<std::string> texts = PrintToPdf("totals.pdf");
    const int n = v.GetRowsPerPage(true);
    const int pages = v.GetPageCount(true);
    ASSERT_EQ(static_cast<int>(texts.size()), pages);
    ASSERT_GT(pages, 2);
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE(page);
        const std::string& text = texts[page - 1];
        EXPECT_NE(NoBlanks(text).find("第" + std::to_string(page) + "页共" + std::to_string(pages) + "页"),
                  std::string::npos);
        // Without per-page totals each page carries the total from the first row to its last.
        EXPECT_TRUE(HasSpread(text, "累", "计"));
        EXPECT_NE(text.find(Thousands(std::min(page * n, 95))), std::string::npos);
        EXPECT_NE(text.find(app.GetDataFile().GetUnitName()), std::string::npos);
    }
}

TEST_F(ForthViewTest, OddOrEvenPagesArePrintedAlone) {
    TotalsView& v = Open(95);
    const int pages = v.GetPageCount(true);
    ASSERT_GE(pages, 3);
    const auto pageNumbers = [&](const std::vector<std::string>& texts) {
        std::vector<int> numbers;
        for (const std::string& text : texts)
            for (int p = 1; p <= pages; ++p)
                if (NoBlanks(text).find("第" + std::to_string(p) + "页") != std::string::npos)
                    numbers.push_back(p);
        return numbers;
    };
    std::vector<int> odd;
    std::vector<int> even;
    for (int p = 1; p <= pages; ++p)
        (p % 2 ? odd : even).push_back(p);
    v.OnCommand(res::kCmdPrintOddPages);
    EXPECT_EQ(pageNumbers(PrintToPdf("odd.pdf")), odd);
    v.OnCommand(res::kCmdPrintEvenPages);
    EXPECT_EQ(pageNumbers(PrintToPdf("even.pdf")), even);
    // The preview shows what the job would print.
    CPrinterSelection printers{std::make_unique<QtPrinterDriver>(false)};
    ScopedPrinterSelection installed{printers};
    int shown = -1;
    CountPreviewPages(shown);
    v.OnCommand(res::kCmdPrintPreview);
    EXPECT_EQ(shown, static_cast<int>(even.size()));
    // The mode stays for later jobs of the window until chosen again.
    v.OnCommand(res::kCmdPrintEvenPages);
    EXPECT_EQ(static_cast<int>(pageNumbers(PrintToPdf("all.pdf")).size()), pages);
}

TEST_F(ForthViewTest, RefreshReadsTheDataAgainAndKeepsTheCurrentRowInside) {
    TotalsView& v = Open(5);
    v.MoveToCell(4, 1, 0, "TEXT");
    doc->data = AmountRows(2);
    doc->data[0][0] = "重读";
    v.Refresh();
    EXPECT_EQ(doc->m_Rows.size(), 2u);
    EXPECT_EQ(v.Geometry().bodyRows, 2);
    EXPECT_EQ(v.CurrentCell().row, 1);
    RecordingDC dc(false, 0);
    v.OnDraw(dc);
    EXPECT_NE(dc.FindText("重读"), nullptr);
    EXPECT_NE(dc.FindText("3"), nullptr);  // the new total of 1 + 2
}

}  // namespace
}  // namespace test
