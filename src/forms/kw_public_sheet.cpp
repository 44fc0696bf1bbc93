/*
 * Runs the properties sheet on its own copy of a document's form definition. The copy is loaded
 * before the pages are built, and pages 2 to 4 hold references to it, so their edits land in it at
 * once. Page 1 keeps its values in controls, which are handed over when the page is left or the
 * data is exchanged. Validate then checks the whole copy and saves it if it differs from the
 * document's definition. A failed check or a refused save keeps the sheet open with the edits.
 */
#include "forms/kw_public_sheet.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/read_state.h"
#include "core/root_app.h"
#include "core/store_refusal.h"
#include "forms/form_properties.h"
#include "forms/form_storage.h"
#include "forms/head_note_page.h"
#include "forms/kw_doc.h"
#include "forms/kw_public_page2.h"
#include "forms/top_word_page.h"
#include "platform/gbk.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "res/forms_ids.h"

namespace {

constexpr int kMaxTitleBytes = 200;
constexpr int kMaxTopRows = 10;

}  // namespace

CKwPublicSheet::CKwPublicSheet(CKwDoc& doc, bool userForm, std::vector<int> usedForms, QWidget* parent)
    : CKwDlg(res::kDlgPublicPage1, parent),
      m_Doc(doc),
      m_bUserForm(userForm),
      m_UsedForms(std::move(usedForms)) {
    setWindowTitle(QStringLiteral("文档属性"));
    // Must come before the pages, which are given references to m_Def. Later loads or resets have
    // to assign into that same object.
    LoadDefinition();

    auto* layout = new QVBoxLayout(this);
    m_pTabs = new QTabWidget(this);
    layout->addWidget(m_pTabs);
    auto* page1 = new QWidget(m_pTabs);
    auto* form = new QFormLayout(page1);
    auto* title = new QLineEdit(page1);
    SetControlId(title, res::kIdcFormTitle);
    form->addRow(QStringLiteral("标题名称："), title);
    auto* module = new QLabel(page1);
    SetControlId(module, res::kIdcModuleNumber);
    form->addRow(QStringLiteral("模 板 号："), module);
    auto* number = new QLineEdit(page1);
    SetControlId(number, res::kIdcFormNumber);
    form->addRow(QStringLiteral("序    号："), number);
    auto* rows = new QSpinBox(page1);
    SetControlId(rows, res::kIdcTopRows);
    form->addRow(QStringLiteral("栏头行数："), rows);
    auto* pageSum = new QCheckBox(QStringLiteral("打印输出时单页求和"), page1);
    SetControlId(pageSum, res::kIdcPageSum);
    form->addRow(pageSum);
    m_pTabs->addTab(page1, QStringLiteral("综合设置"));
    m_pPage2 = new CKwPublicPage2(m_Def, doc, m_pTabs);
    m_pTabs->addTab(m_pPage2, QStringLiteral("栏 属 性  "));
    m_pPage3 = new CKwPublicPage3(m_Def, doc, m_pTabs);
    m_pTabs->addTab(m_pPage3, QStringLiteral("栏头属性"));
    m_pPage4 = new CKwPublicPage4(m_Def, doc, m_pTabs);
    m_pTabs->addTab(m_pPage4, QStringLiteral("表头表尾属性"));
    // Connected after the tabs are added, since QTabWidget already signals a page change when its
    // first tab goes in.
    connect(m_pTabs, &QTabWidget::currentChanged, this, &CKwPublicSheet::OnPageChanged);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CKwPublicSheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CKwPublicSheet::reject);
    layout->addWidget(buttons);

    // The characters the stored texts use as separators cannot be typed; 200 GBK bytes at most.
    connect(title, &QLineEdit::textEdited, this, [title](const QString& text) {
        QString cleaned = text;
        cleaned.remove(QRegularExpression(QStringLiteral("[|\\[\\]'/\"\\\\]")));
        std::string utf8 = cleaned.toStdString();
        // GBK takes two bytes for a Chinese character, so the limit allows 100 of them or 200
        // ASCII letters.
        if (platform::gbkLength(utf8) > kMaxTitleBytes) utf8 = platform::gbkLeft(utf8, kMaxTitleBytes);
        // setText moves the cursor to the end, so it is called just when something was removed. It
        // does not emit textEdited, so this handler is not entered again.
        if (QString::fromStdString(utf8) != text) title->setText(QString::fromStdString(utf8));
    });
}

// Either end of a block may be the greater one, so both count. Blocks on rows 1 to 2 and on row 3
// give 3; without blocks the answer is 1.
int CKwPublicSheet::LowestTopRows() const {
    int lowest = 1;
    for (const CFormTopWord& block : m_Def.topWords)
        lowest = std::max({lowest, block.nRow1, block.nRow2});
    return lowest;
}

void CKwPublicSheet::OnInitDialog() {
    CKwDlg::OnInitDialog();
    control<QLineEdit>(res::kIdcFormNumber)->setEnabled(m_bUserForm);
    m_pPage2->List().FillList();
    m_pPage3->List().FillList();
    m_pPage4->List().FillList();
}

// Reads the text and not value(), because a spin box can still report its former value while the
// text is out of range or incomplete. `rows` is written even when the answer is false, so callers
// must look at the answer first.
bool CKwPublicSheet::TopRowsTyped(int& rows) const {
    bool ok = false;
    rows = control<QSpinBox>(res::kIdcTopRows)->text().toInt(&ok);
    return ok && rows >= LowestTopRows() && rows <= kMaxTopRows;
}

void CKwPublicSheet::OnPageChanged(int index) {
    // Heading rows that do not fit are not stored and do not hold the user on the page; the
    // definition keeps its former number, which shows again on return.
    if (m_nPage == 0 && index != 0) {
        DoDataExchange(true);
        if (m_bExchangeFailed) {
            // Page 1 is not left while its form number is no integer.
            const QSignalBlocker still(m_pTabs);
            // The blocked signal keeps this jump back from calling OnPageChanged again; m_nPage is
            // still 0.
            m_pTabs->setCurrentIndex(0);
            return;
        }
        if (int rows = 0; TopRowsTyped(rows)) m_Def.nTopNum = rows;
    }
    if (index == 0) {
        auto* rows = control<QSpinBox>(res::kIdcTopRows);
        // The range is set before the value, and the spin box clamps to it. If the definition says
        // 2 rows and a block was moved to row 4, the range is 4 to 10 and the box shows 4; the
        // definition still says 2 until the page is left or OK is pressed.
        rows->setRange(LowestTopRows(), kMaxTopRows);
        rows->setValue(m_Def.nTopNum);
    }
    m_nPage = index;
}

// Saving does not take the heading rows; OnPageChanged and Validate read those through
// TopRowsTyped, with the range check.
void CKwPublicSheet::DoDataExchange(bool save) {
    auto* title = control<QLineEdit>(res::kIdcFormTitle);
    auto* number = control<QLineEdit>(res::kIdcFormNumber);
    auto* rows = control<QSpinBox>(res::kIdcTopRows);
    auto* pageSum = control<QCheckBox>(res::kIdcPageSum);
    if (!save) {
        title->setText(QString::fromStdString(m_Def.sFna));
        control<QLabel>(res::kIdcModuleNumber)->setText(QString::number(m_Def.nFlag));
        number->setText(QString::number(m_Def.nForm));
        rows->setRange(LowestTopRows(), kMaxTopRows);
        rows->setValue(m_Def.nTopNum);
        pageSum->setChecked(m_Def.bPageSum);
        return;
    }
    m_Def.sFna = title->text().toStdString();
    bool ok = false;
    const int form = number->text().trimmed().toInt(&ok);
    // Set on each save exchange, so a corrected number clears an earlier failure. OnPageChanged
    // and Validate act on it.
    m_bExchangeFailed = !ok;
    if (!ok) {
        // The exchange stops here: the form number and the flag after it keep their last values.
        platform::prompt().message("请键入一个整数。");
        number->setFocus();
        number->selectAll();
        return;
    }
    m_Def.nForm = form;
    m_Def.bPageSum = pageSum->isChecked();
}

// Without a database, or when the stored form cannot be loaded, the sheet edits a copy of the
// document's own definition.
void CKwPublicSheet::LoadDefinition() {
    CDaoDatabase* db = m_Doc.GetDatabase();
    m_Def.Set(db, m_Doc.Definition().nFlag, m_Doc.Definition().nForm);
    if (!db) {
        m_Def = m_Doc.Definition();
        return;
    }
    // The copy the save compares with is the state the pages show.
    OneReadState state(*db);
    m_Loaded = ReadStoredForm(db, m_Def.nFlag, m_Def.nForm);
    if (!m_Def.LoadDefinition()) {
        m_Def = m_Doc.Definition();
        return;
    }
    // Validate applies the same step to the copy it saves, so the display flags follow one rule on
    // reading and on writing.
    m_Doc.NormaliseDisplayFlags(&m_Def);
}

bool CKwPublicSheet::Validate() {
    // The exchange has said why; OK waits for an integer.
    if (m_bExchangeFailed) {
        m_pTabs->setCurrentIndex(0);
        return false;
    }
    // Trimmed before the test, so a title that trimming leaves empty is refused, and the trimmed
    // text is what gets compared and saved.
    m_Def.sFna = TrimTrailing(m_Def.sFna);
    if (m_Def.sFna.empty()) {
        platform::prompt().message("标题名称不能为空，返回修改。", platform::Icon::None);
        return false;
    }
    int topRows = 0;
    if (!TopRowsTyped(topRows)) {
        platform::prompt().message("栏头行数不合适，返回修改。", platform::Icon::None);
        return false;
    }
    m_Def.nTopNum = topRows;
    if (const auto warning = CheckTopWords(m_Def)) {
        // The warning is a question: answering no returns to the sheet, answering yes goes on to
        // the remaining checks.
        if (!platform::prompt().ask(*warning)) return false;
    }
    const CFormDef& original = m_Doc.Definition();
    const bool renumbered = m_Def.nForm != original.nForm;
    // Asked just for a changed number, as the form's own unchanged number is naturally in use
    // already.
    if (renumbered && IsFormNumberInUse(m_Doc.GetDatabase(), m_Def.nFlag, m_Def.nForm, m_UsedForms)) {
        platform::prompt().message("文档模板的序号已被使用，返回修改！", platform::Icon::Stop);
        m_pTabs->setCurrentIndex(0);
        control(res::kIdcFormNumber)->setFocus();
        return false;
    }
    if (!m_Def.IsEqual(original)) {
        // The display flags are normalised on a copy, so that after a refused save the pages still
        // show m_Def as the user left it.
        CFormDef edited = m_Def;
        m_Doc.NormaliseDisplayFlags(&edited);
        CRootApp* app = CRootApp::Instance();
        // A refused save leaves the stored form as it was; the sheet stays open with the edits.
        try {
            SaveFormProperties(original, edited, app ? app->GetSettingsDatabase() : nullptr, m_Loaded);
        } catch (const StoreRefusal& refusal) {
            platform::prompt().message(refusal.what(), platform::Icon::Stop);
            return false;
        } catch (const platform::SqlError& error) {
            platform::prompt().message(platform::sqlErrorText(error), platform::Icon::Stop);
            return false;
        }
    }
    // Reached after a successful save or when nothing differed, so a refused save never reports a
    // changed list.
    m_bListChanged = renumbered || m_Def.sFna != original.sFna;
    return true;
}
