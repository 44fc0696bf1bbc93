/*
 * Runs an entry template through the calculator and collects the resulting voucher lines, driven
 * by presses of one step button that all arrive in Validate. The first press prepares the
 * calculator and loads the expanded lines into m_Working; the loop then evaluates the line at
 * m_nCurrent until a pause, a failure or the end. Taken lines stay in m_Working and are counted in
 * m_nTaken, while failed or empty ones are erased, so the run is complete once the two numbers
 * meet. One more press then logs the use and closes the dialog.
 */
#include "vouchers/template_use_dlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>
#include <cmath>
#include <optional>

#include "core/number_text.h"
#include "core/op_log.h"
#include "core/read_state.h"
#include "core/root_app.h"
#include "platform/prompt.h"
#include "res/voucher_ids.h"
#include "ui/list_ctrl.h"
#include "vouchers/template_use.h"

namespace {

// The blank names keep the rows in step with ListRow, whose values are the even numbers 0 to 8; a
// change here must be matched there.
constexpr const char* kRowNames[] = {"摘要", "", "科目", "", "方向", "", "金额", "", "数量或本位币"};

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

CZwTemplateUseDlg::CZwTemplateUseDlg(std::string templateNumber, int year, int month, int day,
                                     CDaoDatabase* db, QWidget* parent)
    : CKwDlg(res::kDlgTemplateUse, parent),
      m_strNumber(std::move(templateNumber)),
      m_pDb(db),
      m_nYear(year),
      m_nMonth(month),
      m_nDay(day) {
    setWindowTitle(QStringLiteral("利用凭证分录模板生成凭证"));
    m_pList = new CKwListCtrl(this);
    SetControlId(m_pList, res::kIdcTemplateUseList);
    m_pStep = AddButton(res::kIdOk, QStringLiteral("开始(&S)"));
    m_pPause = new QCheckBox(QStringLiteral("逐条暂停"), this);
    SetControlId(m_pPause, res::kIdcTemplateUsePause);
    connect(m_pPause, &QCheckBox::clicked, this, [this] { TogglePause(); });
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_pList, 0, 0, 1, 3);
    layout->addWidget(m_pStep, 1, 0);
    layout->addWidget(m_pPause, 1, 1);
    layout->addWidget(AddButton(res::kIdCancel, QStringLiteral("取消(&X)")), 1, 2);
    resize(520, 300);
}

bool CZwTemplateUseDlg::OnCommand(int id) {
    if (id == res::kIdcTemplateUsePause) {
        TogglePause();
        return true;
    }
    return CKwDlg::OnCommand(id);
}

void CZwTemplateUseDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    CZwTemplateHead head;
    m_strName = head.Load(m_strNumber, m_pDb);
    if (m_strName.empty()) {
        platform::prompt().message("无此凭证分录模板！");
        // The close is queued so that it runs from the event loop, after this initialisation has
        // returned.
        QMetaObject::invokeMethod(
            this, [this] { EndDialog(Rejected); }, Qt::QueuedConnection);
        return;
    }
    setWindowTitle(Q("利用分录模板--(" + m_strNumber + ")" + m_strName + "：自动生成凭证"));
    m_pList->Init();
    m_pList->AddExtendedStyle(0x21);
    m_pList->SetColumns({100, 100, 260}, {"分录项", "结果", "模板公式"});
    for (const char* name : kRowNames)
        m_pList->AddRow({name, "", ""});
    // -1 marks a run not yet started: Validate then calls Start, and the button reads 开始.
    m_nCurrent = -1;
    m_nTaken = 0;
    m_bPause = false;
    m_pPause->setChecked(false);
    UpdateStepButton();
}

void CZwTemplateUseDlg::UpdateStepButton() {
    if (m_nCurrent < 0)
        m_strStepCaption = "开始(&S)";
    else if (m_nTaken < static_cast<int>(m_Working.size()))
        m_strStepCaption = "继续(&S)";
    else
        m_strStepCaption = "确认(&S)";
    m_pStep->setText(Q(m_strStepCaption));
}

// Both the check box click and OnCommand end here. m_bPause is the state that counts and the box
// is set from it; setChecked does not emit clicked, so this does not call itself again.
void CZwTemplateUseDlg::TogglePause() {
    m_bPause = !m_bPause;
    m_pPause->setChecked(m_bPause);
}

// Only the press after the last line answers true and lets the dialog close. If the expansion
// leaves no line at all, Start already shows 确认, and the next press closes with an empty result.
bool CZwTemplateUseDlg::Validate() {
    if (m_nCurrent < 0) {
        Start();
        if (m_Working.empty()) return false;
    } else if (m_nTaken >= static_cast<int>(m_Working.size())) {
        CKwOpLog(res::kVoucherLogModule, res::kVoucherLogOperation,
                 "使用分录模板“" + m_strName + "”生成记账凭证");
        return true;
    }
    while (m_nTaken < static_cast<int>(m_Working.size())) {
        // Erasing the last line leaves m_nCurrent one past the end. With 3 lines and index 2
        // erased, the size is 2 and the index still 2; Advance then wraps to 0 and begins the next
        // pass.
        if (m_nCurrent >= static_cast<int>(m_Working.size())) Advance();
        // A result of 2 never pauses the run, since a waiting line has shown nothing to look at.
        const int result = EvaluateCurrentLine();
        // A failed line stops the run, so its error stays in the list until the next press.
        if (result == 0 || (result != 2 && m_bPause)) break;
    }
    UpdateStepButton();
    return false;
}

void CZwTemplateUseDlg::Start() {
    // The calculator comes first because LoadTemplateLines already uses it to read the account
    // patterns.
    InitCalculator();
    if (!LoadTemplateLines()) return;
    UpdateStepButton();
    update();
}

void CZwTemplateUseDlg::InitCalculator() {
    if (CRootApp* app = CRootApp::Instance()) m_Calc.UseDataFile(app->GetDataFile().GetFilePath());
    CReportFileSlot& slot = m_Calc.m_CurrentReport;
    slot.m_nYear = m_nYear;
    slot.m_nMonth = m_nMonth;
    slot.m_nDay = m_nDay;
    // These two numbers collect the debit and credit totals of the lines taken, so each run has to
    // begin at zero.
    slot.m_dNumber1 = slot.m_dNumber2 = 0;
    m_Calc.m_VarTable.Clear();
    m_Calc.m_VarTable.nSoft = res::kVoucherLogModule;
    m_Calc.m_VarTable.Load(m_pDb);
    m_Calc.m_bStripComments = true;
    m_Calc.m_bSelect = true;
    m_Calc.m_nSelector = 0;
    m_nTaken = 0;
    m_nCurrent = 0;
    m_Calc.PrepareContext();
}

bool CZwTemplateUseDlg::LoadTemplateLines() {
    m_Working.clear();
    bool listed = false;
    {
        // The lines, the accounts their patterns select and the step are one state of the file: the
        // voucher follows the changes made after, while the user goes through the lines.
        std::optional<OneReadState> reading;
        if (m_pDb) reading.emplace(*m_pDb);
        m_ReadAt = code_moves::Latest(m_pDb);
        ListAutCer(m_strNumber, m_Working, m_pDb);
        // Noted before the expansion, so that a template without lines is told apart from one
        // whose patterns select no account; only the former closes the dialog.
        listed = !m_Working.empty();
        if (listed) ExpandTemplateLines();
    }
    if (!listed) {
        platform::prompt().message("此模板未定义凭证分录行！");
        QMetaObject::invokeMethod(
            this, [this] { EndDialog(Rejected); }, Qt::QueuedConnection);
        return false;
    }
    return true;
}

void CZwTemplateUseDlg::ExpandTemplateLines() {
    std::vector<std::string> errors;
    ::ExpandTemplateLines(m_Calc, m_Working, m_pDb, errors);
    for (const std::string& error : errors)
        platform::prompt().message(error);
}

// Moves to the next line, or from the last one back to the first with the pass number raised. With
// 3 lines the index goes 0, 1, 2, 0, and the pass turns from 0 to 1 at the wrap.
void CZwTemplateUseDlg::Advance() {
    if (m_nCurrent < static_cast<int>(m_Working.size()) - 1) {
        ++m_nCurrent;
    } else {
        m_nCurrent = 0;
        ++m_Calc.m_nSelector;
    }
}

// Falls back to the bare error number when the calculator has no message, so a failed field is not
// left blank.
std::string CZwTemplateUseDlg::ErrorText() const {
    int code = 0;
    int position = 0;
    std::string message;
    m_Calc.GetError(code, message, position);
    return message.empty() ? std::to_string(code) : message;
}

int CZwTemplateUseDlg::EvaluateCurrentLine() {
    return EvaluateEntryLine(nullptr);
}

// Evaluates the amount first, because its formula alone decides whether the line's pass has come.
// Even when `sum` is given the formula still runs: it sets the pass, and its failure still fails
// the line.
int CZwTemplateUseDlg::EvaluateEntryLine(const double* sum) {
    const CZwTemplateLine line = m_Working.at(static_cast<std::size_t>(m_nCurrent));
    CReportFileSlot& slot = m_Calc.m_CurrentReport;
    // Set before any formula runs, since the formulas can ask for the current line's account.
    slot.m_strText = line.m_strAccount;

    m_Calc.m_bSelect = true;
    double amount = 0;
    const bool amountOk = m_Calc.CalculateNumber(line.m_strFormula, amount);
    // A line of another pass is left in m_Working untouched. This also skips lines already taken:
    // one taken in pass 0 no longer matches once the selector is 1. A failed amount does not wait
    // but is reported at once.
    if (amountOk && m_Calc.m_nPrefix != m_Calc.m_nSelector) {
        Advance();
        UpdateStepButton();
        return 2;
    }
    std::string amountText;
    if (amountOk) {
        amount = RoundTo(sum ? *sum : amount, 2);
        amountText = FormatNumber(amount, 0, 2, 2);
    } else {
        amountText = ErrorText();
        amount = 0;
    }

    // Quantity and summary are worked out with the selection off, as the amount has already
    // settled the pass; it is switched on again afterwards for the next line.
    m_Calc.m_bSelect = false;
    double quantity = 0;
    const bool quantityOk = m_Calc.CalculateNumber(line.m_strQuantityFormula, quantity);
    std::string quantityText;
    if (quantityOk) {
        quantity = RoundTo(quantity, 4);
        quantityText = FormatNumber(quantity, 0, 4, 4);
    } else {
        quantityText = ErrorText();
        quantity = 0;
    }

    std::string summary;
    int type = 0;
    const bool summaryOk = m_Calc.Calculate(line.m_strSummary, summary, type);
    if (!summaryOk) summary = ErrorText();
    m_Calc.m_bSelect = true;

    ShowLine(line, summary, amountText, quantityText);
    // An amount that cannot be worked out is no amount of 0: the line is not taken.
    const bool ok = amountOk && quantityOk && summaryOk;
    // Both values are already rounded, so the limits only separate zero from the smallest real
    // value: 0.01 for an amount, 0.0001 for a quantity. A line with a quantity but no amount is
    // still taken.
    if (ok && (std::fabs(amount) > 0.001 || std::fabs(quantity) > 1e-7)) {
        (line.m_nDirection > 0 ? slot.m_dNumber1 : slot.m_dNumber2) += amount;
        CPzLine taken;
        taken.m_strSummary = summary;
        taken.m_strAccount = line.m_strAccount;
        taken.m_nDirection = line.m_nDirection;
        taken.m_dAmount = amount;
        taken.m_dQuantity = quantity;
        m_Lines.push_back(std::move(taken));
        ++m_nTaken;
        Advance();
    } else {
        // m_nCurrent stays as it is, because the next line slides into the freed place. Erasing
        // also lowers the number to be reached: of 5 lines with 2 erased, the run is complete at 3
        // taken.
        m_Working.erase(m_Working.begin() + m_nCurrent);
    }
    UpdateStepButton();
    update();
    return ok ? 1 : 0;
}

// Column 1 takes the result and column 2 the formula; account and direction have no formula, so
// their text stands in both.
void CZwTemplateUseDlg::ShowLine(const CZwTemplateLine& line, const std::string& summary,
                                 const std::string& amount, const std::string& quantity) {
    const std::string direction = line.m_nDirection < 0 ? "贷" : "借";
    const std::pair<int, std::pair<std::string, std::string>> rows[] = {
        {kSummaryRow, {summary, line.m_strSummary}},
        {kAccountRow, {line.m_strAccount, line.m_strAccount}},
        {kDirectionRow, {direction, direction}},
        {kAmountRow, {amount, line.m_strFormula}},
        {kQuantityRow, {quantity, line.m_strQuantityFormula}},
    };
    for (const auto& [row, texts] : rows) {
        m_pList->SetItemText(row, 1, texts.first);
        m_pList->SetItemText(row, 2, texts.second);
    }
}
