/*
 * Keeps the conditions of the interest table and turns them into its rows and head notes.
 * OnFormAttached loads the conditions from the form's saved texts into the members,
 * QueryParameters lets the user change them and writes them back, and ComputeRows computes from
 * the members alone. The view also changes members directly and calls ComputeRows again, without
 * touching the saved texts. Rates are held per day throughout and converted only for display.
 */
#include "books/kwxm_doc3.h"

#include <cstdio>

#include "books/interest.h"
#include "books/interest_dlg.h"
#include "books/kwxm_view3.h"
#include "core/number_text.h"
#include "core/root_app.h"
#include "ledger/account_subject.h"
#include "res/ledger_ids.h"
#include "shell/info_box.h"
#include "shell/kw_app.h"
#include "shell/main_frame.h"
#include "ui/kw_wait_wnd.h"

namespace {

// nType is the column code plus 100 for a column shown by default; the code column is always shown.
constexpr FormColumnSpec kColumns[] = {
    {2, 1414, 0, 0, "账户代码/CLASSNOSTRING/LEFT"},
    {103, 4550, 0, 0, "账户名称/MDBSTRING/LEFT"},
    {120, 1515, 2, 2, "积    数/NUMBER/RIGHT"},
    {121, 1515, 2, 2, "利    息/NUMBER/RIGHT"},
};

// HeadText recognises six of these notes by their name: 账户代码, 账户名称, 利率名称, 利率, 计息方法 and 时间.
// Renaming one here and not there would leave its placeholder text on the form.
constexpr FormNoteSpec kNotes[] = {
    {0, 0, 0, "账户代码前导", "账户代码："},
    {0, 0, 9, "账户代码", "系统生成"},
    {0, 1, 0, "账户名称前导", "账户名称："},
    {0, 1, 9, "账户名称", "系统生成"},
    {0, 2, 0, "利率名称", "系统生成"},
    {0, 2, 9, "利率", "系统生成"},
    {0, 3, 0, "计息方法前导", "计息方法："},
    {0, 3, 9, "计息方法", "系统生成"},
    {0, 3, 38, "时间", "系统生成"},
    {0, 3, 88, "页码", "第 #pp 页"},
    {0, 3, 89, "套打页码", "#pp"},
    {1, 0, 0, "主管前导", "会计主管："},
    {1, 0, 10, "主管名", "系统生成"},
    {1, 0, 80, "制表员前导", "制表："},
    {1, 0, 88, "操作员", ""},
};

// The saved condition texts: start year, month, day, end year, month, day, account, rate per day,
// debit direction, equal-month method, rate kind, all levels, include unreviewed, own account, drop
// zero. The years always follow the open year file.
constexpr const char* kDefaults[] = {"",  "01", "01", "",  "12", "31", "", "0.3",
                                     "1", "1",  "0",  "0", "0",  "1",  "0"};
// Counts the defaults, so the size follows the array; the indexes used in OnFormAttached and
// QueryParameters must be changed by hand along with it.
constexpr std::size_t kSaved = std::size(kDefaults);

// Text without a leading number gives 0, which for the saved flags means off.
int Number(const std::string& text) {
    int value = 0;
    return std::sscanf(text.c_str(), "%d", &value) == 1 ? value : 0;
}

std::string Money(double value) {
    return PlainNumber(value, 2, 2);
}

// Stricter than a plain substr: a piece that does not fit completely is empty. "2024030" has a
// month "03" but no day.
std::string Part(const std::string& date, std::size_t from, std::size_t count) {
    return date.size() >= from + count ? date.substr(from, count) : std::string();
}

}  // namespace

// Must run before the conditions are asked or computed, since it fills the members both start
// from.
void CKwxmDoc3::OnFormAttached() {
    if (auto* app = dynamic_cast<CKwApp*>(CRootApp::Instance()))
        if (CKwMainFrm* frame = app->GetMainFrame(); frame && frame->InfoBox()) frame->InfoBox()->hide();
    SetHiddenCount(hidCount);
    std::vector<std::string>& saved = FormSettings();
    // Any other count of texts is treated as a form without conditions, and the defaults replace
    // what it had. Indexes 0 and 3 are left out because the years are set below in any case.
    if (saved.size() != kSaved) {
        saved.resize(kSaved);
        for (std::size_t i = 1; i < kSaved; ++i)
            if (i != 3) saved[i] = kDefaults[i];
    }
    CRootApp* app = CRootApp::Instance();
    saved[0] = std::to_string(app ? app->GetDataFile().GetYear() : 0);
    saved[3] = saved[0];
    // Relies on two-digit months and days, because the date is later cut at fixed offsets. With
    // the defaults and the open year 2024 the period is 20240101 to 20241231.
    m_strStartDate = saved[0] + saved[1] + saved[2];
    m_strEndDate = saved[3] + saved[4] + saved[5];
    m_strAccount = saved[6];
    m_dRatePerDay = TextToDouble(saved[7]);
    m_nDebitDirection = Number(saved[8]);
    m_nEqualMonth = Number(saved[9]);
    m_nRateKind = Number(saved[10]);
    m_nAllLevels = Number(saved[11]);
    m_nIncludeUnreviewed = Number(saved[12]);
    m_nOwnAccount = Number(saved[13]);
    m_nDropZero = Number(saved[14]);
}

void CKwxmDoc3::DefineDefaultTitle(CFormDef* def) {
    def->sFna = "利息计算表";
    def->nOpen = 0;
    def->nTopNum = 1;
}

void CKwxmDoc3::DefineDefaultColumns(CFormDef* def) {
    AssignColumns(def, kColumns);
    NormaliseDisplayFlags(def);
}

int CKwxmDoc3::GetColumnDisplayRule(CFormDef* def, int column) {
    return def->columns.at(static_cast<std::size_t>(column)).Code() == 2 ? 1 : 2;
}

void CKwxmDoc3::DefineDefaultNotes(CFormDef* def) {
    AssignNotes(def, kNotes);
}

// Proposes the current members and returns false on cancel, with members and saved texts
// unchanged.
bool CKwxmDoc3::QueryParameters(int /*mode*/) {
    CZwInterestDlg query(MainLedger(), GetDatabase(), m_strAccount, m_strStartDate, m_strEndDate, m_nRateKind,
                         m_dRatePerDay, m_nDebitDirection, m_nEqualMonth, m_nAllLevels, m_nIncludeUnreviewed,
                         m_nOwnAccount, m_nDropZero);
    if (!query.RunAndGet(m_strAccount, m_strStartDate, m_strEndDate, m_nDebitDirection, m_nEqualMonth,
                         m_dRatePerDay, m_nRateKind))
        return false;
    // The dialog's m_nCounterAccount is not fetched: for the item ledger the dialog has already
    // carried it into m_nIncludeUnreviewed.
    m_nAllLevels = query.m_nAllLevels;
    m_nIncludeUnreviewed = query.m_nIncludeUnreviewed;
    m_nOwnAccount = query.m_nOwnAccount;
    m_nDropZero = query.m_nDropZero;
    std::vector<std::string>& saved = FormSettings();
    saved.resize(kSaved);
    // The years are saved for completeness of the fifteen texts; OnFormAttached replaces them with
    // the open year.
    saved[0] = Part(m_strStartDate, 0, 4);
    saved[1] = Part(m_strStartDate, 4, 2);
    saved[2] = Part(m_strStartDate, 6, 2);
    saved[3] = Part(m_strEndDate, 0, 4);
    saved[4] = Part(m_strEndDate, 4, 2);
    saved[5] = Part(m_strEndDate, 6, 2);
    saved[6] = m_strAccount;
    // Saved per day whatever the kind; the kind in saved[10] affects only how the rate is shown
    // and typed.
    saved[7] = PlainNumber(m_dRatePerDay, 0, 6);
    saved[8] = std::to_string(m_nDebitDirection);
    saved[9] = std::to_string(m_nEqualMonth);
    saved[10] = std::to_string(m_nRateKind);
    saved[11] = std::to_string(m_nAllLevels);
    saved[12] = std::to_string(m_nIncludeUnreviewed);
    saved[13] = std::to_string(m_nOwnAccount);
    saved[14] = std::to_string(m_nDropZero);
    return true;
}

void CKwxmDoc3::ComputeRows() {
    CKwWaitWnd wait;
    m_Rows.clear();
    m_RowMarks.clear();
    std::vector<CZwInterestRow> rows;
    ZwComputeInterest(m_strAccount, m_strStartDate, m_strEndDate, m_dRatePerDay, m_nDebitDirection,
                      m_nEqualMonth, m_nAllLevels, m_nIncludeUnreviewed, m_nOwnAccount, m_nDropZero, rows,
                      GetDatabase(), LedgerTable());
    // Cleared first, so that an empty account or one that cannot be loaded does not keep the
    // previous account's name in the head.
    m_strAccountName.clear();
    if (!m_strAccount.empty()) {
        CZwSubt account(MainLedger() ? CZwSubt::ledgerMode : CZwSubt::itemMode);
        account.SetCode(m_strAccount);
        if (account.Load(GetDatabase(), scopeSelf) > 0) m_strAccountName = account.GetName();
    }
    const int displayed = GetDisplayCount();
    // Columns are looked up by code without the added 100: the name column, 103 in kColumns, is
    // found as 3. A column not displayed gives a negative position, which put skips.
    const int codePos = FindDisplayColumn(2), namePos = FindDisplayColumn(3);
    const int accumulationPos = FindDisplayColumn(20), interestPos = FindDisplayColumn(21);
    for (const CZwInterestRow& computed : rows) {
        Row row;
        std::string mark;
        MakeEmptyRow(row, mark);
        const auto put = [&row](int position, const std::string& text) {
            if (position >= 0) row[static_cast<std::size_t>(position)] = text;
        };
        put(codePos, computed.m_strCode);
        put(namePos, computed.m_strName);
        // The hidden cells follow the displayed ones, so name, accumulation and interest stay in
        // the row even when their columns are switched off. With four columns displayed they are
        // cells 4, 5 and 6.
        put(displayed + hidName, computed.m_strName);
        put(displayed + hidAccumulation, Money(computed.m_dAccumulation));
        put(accumulationPos, Money(computed.m_dAccumulation));
        put(displayed + hidInterest, Money(computed.m_dInterest));
        put(interestPos, Money(computed.m_dInterest));
        m_Rows.push_back(std::move(row));
        // Pushed together with the row, to keep m_RowMarks parallel to m_Rows.
        m_RowMarks.push_back(std::move(mark));
    }
    if (m_Rows.empty()) AppendEmptyRow();
}

std::string CKwxmDoc3::HeadText(const std::string& note, const std::string& text) const {
    if (note == "账户代码") return m_strAccount;
    if (note == "账户名称") return m_strAccountName;
    if (note == "利率名称") {
        static constexpr const char* kNames[] = {"日 利 率：", "月 利 率：", "年 利 率："};
        // A kind outside 0 to 2 is labelled as the daily rate.
        return m_nRateKind >= 0 && m_nRateKind <= 2 ? kNames[m_nRateKind] : kNames[0];
    }
    if (note == "利率") return FormatNumber(ZwShownRate(m_dRatePerDay, m_nRateKind), 0, 0, 4) + "‰";
    if (note == "计息方法") return m_nEqualMonth ? "等月法" : "实月法";
    // 20240101 and 20241231 give "2024年01月01日 至 2024年12月31日".
    if (note == "时间")
        return Part(m_strStartDate, 0, 4) + "年" + Part(m_strStartDate, 4, 2) + "月" +
               Part(m_strStartDate, 6, 2) + "日 至 " + Part(m_strEndDate, 0, 4) + "年" +
               Part(m_strEndDate, 4, 2) + "月" + Part(m_strEndDate, 6, 2) + "日";
    return text;
}

bool CKwxmDoc3::HasSubAccounts(const std::string& code) const {
    if (code.empty()) return false;
    CZwSubt record(MainLedger() ? CZwSubt::ledgerMode : CZwSubt::itemMode);
    record.SetCode(code);
    // The subtree count includes the account itself: an account without sub-accounts gives 1, one
    // with two gives 3.
    return record.Load(GetDatabase(), scopeSubtree) > 1;
}

std::unique_ptr<CKwDocTemplate> MakeInterestTemplate(const LedgerTemplateRow& row) {
    return std::make_unique<CKwDocTemplate>(
        res::kMenuLedger, CKwDocTemplate::MakeDocument<CKwxmDoc3>(), CKwDocTemplate::FrameKind::Form,
        [](CKwDoc& document, QWidget* parent) -> QWidget* {
            // The cast holds because this same template makes its documents as CKwxmDoc3.
            return new CKwxmView3(static_cast<CKwxmDoc3*>(&document), parent);
        },
        row.module, row.copyFlag);
}
