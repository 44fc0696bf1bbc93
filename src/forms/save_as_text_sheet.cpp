/*
 * Runs a three-page wizard that turns chosen columns of a document into a text file. The
 * constructor builds the pages and buttons, and OnInitDialog fills them from the document and
 * shows the first page. The ticks in the column list are the state the later steps share:
 * TickedPositions reads them afresh for the preview and again for the saved file. Back and Next go
 * through OnCommand to ShowPage, which ends in UpdateButtons, so the buttons follow the page.
 * Finish closes the dialog only after a successful save.
 */
#include "forms/save_as_text_sheet.h"
#include <algorithm>

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "forms/kw_doc.h"
#include "forms/save_as_text.h"
#include "forms/save_as_text_columns.h"
#include "res/list_ids.h"
#include "res/save_text_ids.h"
#include "ui/kw_wait_wnd.h"

namespace {

constexpr int kMaxFileNameLength = 260;

const char* const kHelpText =
    "\r\n\t操 作 提 示\r\n\r\n"
    "    请在本页对话框下方的编辑框中录入即将生成的文本文件的"
    "全路径名，然后单击“完成”按扭即可。\r\n"
    "    这里生成的文本文件可以用Windows的“记事本”程序（或其他"
    "能打开文本文件的程序）来打开。\r\n"
    "    生成的文本文件中栏之间用“\\t”（ASCII码为8）分隔，"
    "行之间用“\\n”（ASCII码为10）分隔。";

// Edits show one line break per row.
QString ForDisplay(const std::string& text) {
    return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QPushButton* Button(const CKwDlg& dlg, int id) {
    return dlg.control<QPushButton>(id);
}

}  // namespace

int CTextColumnList::TickedCount() const {
    int count = 0;
    for (int i = 0; i < GetItemCount(); ++i)
        count += GetItemMark(i) ? 1 : 0;
    return count;
}

bool CTextColumnList::OnItemMarkChanging(int item, bool marked) {
    // With 3 items ticked, unticking one of them gives others = 2 and reports 2; ticking a fourth
    // gives others = 3 and reports 4. An item set to the state it already has reports an unchanged
    // count.
    if (onTickedCountChanged) {
        // The mark is not applied yet: count the others and the item's new state.
        const int others = TickedCount() - (GetItemMark(item) ? 1 : 0);
        onTickedCountChanged(others + (marked ? 1 : 0));
    }
    return true;
}

void CTextColumnList::AdjustContextMenu(QMenu& popup) {
    popup.clear();
}

CSaveAsTextSheet::CSaveAsTextSheet(CKwDoc& doc, QWidget* parent)
    : CKwDlg(res::kDialogSaveTextColumns, parent), m_Doc(doc) {
    setWindowTitle(QStringLiteral("保存为文本文档"));
    m_pPages = new QStackedWidget(this);
    // The order of these calls gives each page its index in the stack, which CurrentPage returns
    // and the code compares with the Page enum. Reordering them without the enum would show the
    // wrong page.
    m_pPages->addWidget(BuildColumnsPage());
    m_pPages->addWidget(BuildPreviewPage());
    m_pPages->addWidget(BuildFilePage());

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AddButton(res::kWizardBack, QStringLiteral("< 上一步(&B)")));
    buttons->addWidget(AddButton(res::kWizardNext, QStringLiteral("下一步(&N) >")));
    buttons->addWidget(AddButton(res::kWizardFinish, QStringLiteral("完成")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("取消")));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pPages);
    layout->addLayout(buttons);
}

QWidget* CSaveAsTextSheet::BuildColumnsPage() {
    auto* page = new QWidget;
    page->setWindowTitle(QStringLiteral("选择输出栏"));
    m_pList = new CTextColumnList(page);
    SetControlId(m_pList, res::kSaveTextColumnList);
    m_pList->Init();
    m_pList->AddExtendedStyle(res::kListFullRowSelect | res::kListCheckBoxes | res::kListGridLines);
    m_pList->SetViewStyle(res::kViewReport);
    // The count comes as an argument because TickedCount still gives the old number while a mark
    // is changing. The button is looked up at call time, since it does not exist yet when this
    // page is built.
    m_pList->onTickedCountChanged = [this](int ticked) {
        Button(*this, res::kWizardNext)->setEnabled(ticked > 0);
    };
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_pList);
    return page;
}

QWidget* CSaveAsTextSheet::BuildPreviewPage() {
    auto* page = new QWidget;
    page->setWindowTitle(QStringLiteral("预览"));
    auto* preview = new QPlainTextEdit(page);
    preview->setReadOnly(true);
    preview->setLineWrapMode(QPlainTextEdit::NoWrap);
    SetControlId(preview, res::kSaveTextPreview);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(preview);
    return page;
}

QWidget* CSaveAsTextSheet::BuildFilePage() {
    auto* page = new QWidget;
    page->setWindowTitle(QStringLiteral("保存"));
    auto* help = new QPlainTextEdit(ForDisplay(kHelpText), page);
    help->setReadOnly(true);
    SetControlId(help, res::kSaveTextHelp);
    auto* name = new QLineEdit(page);
    name->setMaxLength(kMaxFileNameLength);
    // Keeps ? * " < > | from being typed; slashes, backslashes and colons pass, since the field
    // holds a full path. The line edit is the validator's parent and deletes it.
    name->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^?*\"<>|]*")), name));
    SetControlId(name, res::kSaveTextFileName);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(help);
    layout->addWidget(new QLabel(QStringLiteral("保存成："), page));
    layout->addWidget(name);
    return page;
}

void CSaveAsTextSheet::OnInitDialog() {
    CKwDlg::OnInitDialog();
    // The list must be filled before ShowPage, whose UpdateButtons counts the ticks to decide on
    // Next.
    FillColumnList();
    // No drive letters here: the proposal is the title's file in the user's home folder.
    control<QLineEdit>(res::kSaveTextFileName)
        ->setText(QDir::home().filePath(QString::fromStdString(m_Doc.GetTextFileName())));
    ShowPage(kColumnsPage);
}

void CSaveAsTextSheet::FillColumnList() {
    std::vector<int> widths;
    CKwListCtrl::Strings headings;
    for (const auto& column : save_as_text::ColumnListColumns()) {
        widths.push_back(column.width);
        headings.emplace_back(column.heading);
    }
    m_pList->DeleteAllItems();
    m_pList->SetColumns(widths, headings);
    const std::vector<int> remembered = save_as_text::ReadRememberedPositions(m_Doc);
    // TickedPositions later takes the item index as the display position, so no column may be
    // skipped or reordered here. With remembered positions 0 and 2, the first and third rows start
    // ticked.
    for (int p = 0; p < m_Doc.GetDisplayCount(); ++p) {
        const int item = m_pList->AddRow(save_as_text::ColumnListRow(m_Doc, p));
        m_pList->SetItemMark(item, std::ranges::find(remembered, p) != remembered.end() ? 1 : 0);
    }
}

int CSaveAsTextSheet::CurrentPage() const {
    return m_pPages->currentIndex();
}

std::vector<int> CSaveAsTextSheet::TickedPositions() const {
    std::vector<int> positions;
    for (int i = 0; i < m_pList->GetItemCount(); ++i)
        if (m_pList->GetItemMark(i)) positions.push_back(i);
    return positions;
}

void CSaveAsTextSheet::ShowPage(int page) {
    // Rebuilt on each entry to the preview, also when coming back from the file page, so the text
    // follows the current ticks. m_strPreview keeps the CR LF ends; only the control gets the LF
    // form.
    if (page == kPreviewPage) {
        m_strPreview = save_as_text::BuildText(m_Doc, TickedPositions(), "\r\n");
        control<QPlainTextEdit>(res::kSaveTextPreview)->setPlainText(ForDisplay(m_strPreview));
    }
    // UpdateButtons reads the page from the stack, so the index has to be set first.
    m_pPages->setCurrentIndex(page);
    UpdateButtons();
}

void CSaveAsTextSheet::UpdateButtons() {
    const int page = CurrentPage();
    Button(*this, res::kWizardBack)->setEnabled(page != kColumnsPage);
    Button(*this, res::kWizardNext)
        ->setEnabled(page == kPreviewPage ||
                     (page == kColumnsPage && m_pList->TickedCount() > 0 && !m_Doc.m_Rows.empty()));
    Button(*this, res::kWizardFinish)->setEnabled(page == kFilePage);
}

bool CSaveAsTextSheet::OnCommand(int id) {
    switch (id) {
        case res::kWizardBack:
            if (CurrentPage() > kColumnsPage) ShowPage(CurrentPage() - 1);
            return true;
        case res::kWizardNext:
            // The button's state serves as the condition: a command that arrives while Next is
            // disabled changes nothing, yet counts as handled.
            if (Button(*this, res::kWizardNext)->isEnabled() && CurrentPage() < kFilePage)
                ShowPage(CurrentPage() + 1);
            return true;
        case res::kWizardFinish:
            if (CurrentPage() == kFilePage) Finish();
            return true;
        default:
            return CKwDlg::OnCommand(id);
    }
}

// Enter on the last page finishes; elsewhere it never closes the wizard.
void CSaveAsTextSheet::OnOK() {
    if (CurrentPage() == kFilePage) Finish();
}

void CSaveAsTextSheet::Finish() {
    const std::string path = control<QLineEdit>(res::kSaveTextFileName)->text().toStdString();
    bool saved = false;
    {
        // The inner block ends the wait window before EndDialog runs.
        CKwWaitWnd wait;
        saved = save_as_text::SaveDocumentAsText(m_Doc, TickedPositions(), path);
    }
    // After a failed save the dialog stays open with its path and ticks, so the user can try
    // another name.
    if (saved) EndDialog(QDialog::Accepted);
}
