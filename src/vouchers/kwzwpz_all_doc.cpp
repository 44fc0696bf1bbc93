/*
 * Holds the data side of the voucher summary form: its default columns and notes, the chosen
 * voucher keys and the rows. OnFormAttached takes the keys from the stored settings, and
 * QueryParameters replaces them after a valid choice in the dialog. FillRows then sums the
 * vouchers at the level of m_strPrefix, which the view changes before calling it again. The view
 * reads the results back as cell texts through Cell and Hidden.
 */
#include "vouchers/kwzwpz_all_doc.h"

#include <QDialog>

#include "core/month_calendar.h"
#include "core/number_text.h"
#include "core/root_app.h"
#include "ledger/account_subject_rows.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "platform/sql_file_error.h"
#include "res/menu_ids.h"
#include "shell/kw_app.h"
#include "shell/main_frame.h"
#include "ui/kw_wait_wnd.h"
#include "vouchers/kwzwpz_all_sum.h"
#include "vouchers/pz_list_dlg.h"
#include "vouchers/voucher_head.h"
#include "vouchers/voucher_list_filter.h"

namespace {

// nType is the column code plus 100 for a column shown by default.
constexpr FormColumnSpec kColumns[] = {
    {2, 1414, 0, 0, "会计科目/CLASSNOSTRING/LEFT"},
    {103, 4550, 0, 0, "科目名称/MDBSTRING/LEFT"},
    {20, 1515, 2, 2, "借方发生额/NUMBER/RIGHT"},
    {22, 1515, 2, 2, "贷方发生额/NUMBER/RIGHT"},
};

struct NoteDef {
    int tail, percent, use;
    const char* note;
    const char* words;
};

// The view's GetHeadText looks for "起始凭证号", "终止凭证号" and "汇总凭证数" by these names and replaces their
// words, so a name changed here must be changed there too.
constexpr NoteDef kNotes[] = {
    {0, 0, 0, "主体名", "系统生成"},
    {0, 39, 1, "起始凭证号", "系统生成"},
    {0, 47, 1, "至", "至"},
    {0, 51, 1, "终止凭证号", "系统生成"},
    {0, 80, 1, "凭证数前导", "汇总凭证："},
    {0, 91, 1, "汇总凭证数", "系统生成"},
    {0, 97, 1, "凭证数后缀", "张"},
    {1, 0, 1, "主管前导", "会计主管："},
    {1, 10, 1, "主管名", "系统生成"},
    {1, 50, 1, "制表员前导", "制表："},
    {1, 58, 1, "操作员(制表)", ""},
    {1, 90, 1, "页码", "- #pp/#pt -"},
    {1, 91, 1, "套打页码", "#pp/#pt"},
};

// The view adds up these texts again with TextToDouble for its totals, so the format must stay one
// that reads back as a number.
std::string AmountText(double amount) {
    return PlainNumber(amount, 0, 2);
}

}  // namespace

void CKwzwpzAllDoc::OnFormAttached() {
    m_pInfoBox = nullptr;
    if (CKwApp* app = dynamic_cast<CKwApp*>(CRootApp::Instance()))
        if (CKwMainFrm* frame = app->GetMainFrame()) {
            frame->ShowControlBar(res::kBarInfoBox, true);
            m_pInfoBox = frame->InfoBox();
        }
    m_strPrefix.clear();
    // One hidden cell per row, the one at kHiddenName; FillRows and Hidden rely on it.
    SetHiddenCount(1);
    CRootApp* app = CRootApp::Instance();
    // The settings must be filled in before the selection is read from them below.
    EnsureVoucherListSettings(FormSettings(), kPzListSettingCount, app ? app->GetDataFile().GetYear() : 0,
                              BooksOpenMonth(GetDatabase()));
    m_strKeys = FormSettings()[settingSelection];
}

void CKwzwpzAllDoc::DefineDefaultTitle(CFormDef* def) {
    def->sFna = "记账凭证汇总表";
    def->nOpen = 0;
    def->nTopNum = 1;
}

void CKwzwpzAllDoc::DefineDefaultColumns(CFormDef* def) {
    AssignColumns(def, kColumns);
    NormaliseDisplayFlags(def);
}

// The name alone gets rule 2; FillRows can move it to the hidden cell, whereas the view needs the
// account and amount cells for its commands and totals.
int CKwzwpzAllDoc::GetColumnDisplayRule(CFormDef* def, int column) {
    const int code = def->columns.at(column).Code();
    return code == kAccount || code == kDebit || code == kCredit ? 1 : 2;
}

void CKwzwpzAllDoc::DefineDefaultNotes(CFormDef* def) {
    def->notes.assign(std::size(kNotes), CFormHeadNote());
    for (std::size_t i = 0; i < std::size(kNotes); ++i) {
        const NoteDef& n = kNotes[i];
        def->notes[i].Set(n.tail, 0, n.percent, n.use, 0, n.note, n.words);
    }
}

bool CKwzwpzAllDoc::QueryParameters(int /*mode*/) {
    if (!GetDatabase()) return false;
    if (RunVoucherListDialog(GetDatabase(), FormSettings(), 1) != QDialog::Accepted) return false;
    const std::string& chosen = FormSettings()[settingSelection];
    // The keys are taken over only when the choice names at least one voucher, so a cancelled
    // dialog or an empty choice leaves m_strKeys as it was.
    if (SplitVoucherKeys(chosen).empty()) return false;
    m_strKeys = chosen;
    return true;
}

void CKwzwpzAllDoc::LoadData() {
    FillRows();
}

void CKwzwpzAllDoc::FillRows() {
    if (!GetDatabase()) {
        m_Rows.clear();
        m_RowMarks.clear();
        return;
    }
    CKwWaitWnd wait;
    // Sums and names are read into locals first; m_Rows is cleared only after both reads have
    // succeeded.
    std::vector<CPzLine> lines;
    std::map<std::string, std::string> names;
    // A year file that cannot be read is told and the rows shown so far stay.
    try {
        SumByLevel(m_strKeys, m_strPrefix, lines, GetDatabase());
        names = LoadAccountNames(GetDatabase());
    } catch (const platform::SqlError& error) {
        // The wait window is hidden first so that it does not stand over the message.
        wait.Hide();
        platform::prompt().message(platform::readFailureText(error), platform::Icon::Stop);
        return;
    }
    const int account = FindDisplayColumn(kAccount);
    const int name = FindDisplayColumn(kName);
    const int debit = FindDisplayColumn(kDebit);
    const int credit = FindDisplayColumn(kCredit);
    // A hidden column has a negative position, and its text is dropped.
    const auto put = [](Row& row, int position, const std::string& text) {
        if (position >= 0) row[static_cast<std::size_t>(position)] = text;
    };
    m_Rows.clear();
    m_RowMarks.clear();
    for (const SummaryRow& sums : MergeSummaryLines(lines)) {
        Row row;
        std::string mark;
        const int displayed = MakeEmptyRow(row, mark);
        put(row, account, sums.account);
        const auto subject = names.find(sums.account);
        // Hidden cells follow the displayed ones, so with three displayed columns the name goes to
        // index 3. An account without a known name gets an empty text.
        put(row, name >= 0 ? name : displayed + kHiddenName, subject != names.end() ? subject->second : "");
        // A side without entries stays blank, while one whose entries add up to zero still shows
        // its amount.
        if (sums.hasDebit) put(row, debit, AmountText(sums.debit));
        if (sums.hasCredit) put(row, credit, AmountText(sums.credit));
        m_Rows.push_back(std::move(row));
        m_RowMarks.push_back(std::move(mark));
    }
}

std::string CKwzwpzAllDoc::Cell(int row, int code) const {
    const int position = FindDisplayColumn(code);
    // A hidden column or a row outside the table gives an empty text, so callers may ask without
    // testing first.
    if (position < 0 || row < 0 || row >= static_cast<int>(m_Rows.size())) return {};
    return m_Rows[static_cast<std::size_t>(row)].at(static_cast<std::size_t>(position));
}

// Holds the account name only while the name column is hidden. Unlike Cell it throws for a row
// outside the table, so the caller tests the row.
const std::string& CKwzwpzAllDoc::Hidden(int row) const {
    return m_Rows.at(static_cast<std::size_t>(row))
        .at(static_cast<std::size_t>(GetDisplayCount() + kHiddenName));
}
