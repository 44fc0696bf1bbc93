/*
 * Compares, relation by relation, an account's ledger balance with the balance of its source
 * items. OnFormAttached binds the maker to the ledger database and readies three saved settings;
 * QueryParameters lets the user change them and hands the dialog the pointer that holds the source
 * data file. FillData then makes one row per relation, in the same order, and later finds each row
 * by the relation's index before GroupByAccount folds rows of one account together. Cells are
 * addressed by column code instead of position, so a column that is not displayed is passed over.
 */
#include "generator/pz_maker_my_doc.h"

#include <QDate>
#include <cstdio>
#include <map>
#include <set>

#include "core/fixed_text.h"
#include "core/number_text.h"
#include "core/root_app.h"
#include "core/text_basics.h"
#include "generator/pz_maker_kind_dlg.h"
#include "ledger/account_subject.h"
#include "platform/database.h"
#include "res/ledger_ids.h"
#include "ui/kw_wait_wnd.h"

namespace {

// The difference column carries code 132. GetColumnDisplayRule takes a code modulo 100, so 132
// becomes 32, which is kDifference, and gets rule 2; the other codes here get rule 1.
constexpr FormColumnSpec kColumns[] = {
    {1, 1012, 0, 0, "会计科\\目代码/STRING DIGIT/LEFT"},
    {2, 2630, 0, 0, "会计科\\目名称/STRING DIGIT/LEFT"},
    {3, 1212, 0, 0, "会计科目\\的关联项/STRING DIGIT/LEFT"},
    {30, 1414, 2, 2, "会计账\\簿余额/NUMBER/RIGHT"},
    {31, 1414, 2, 2, "关联账\\簿余额/NUMBER/RIGHT"},
    {132, 1414, 2, 2, "差  额/NUMBER/RIGHT"},
};

constexpr FormNoteSpec kNotes[] = {
    {0, 0, 40, "时间", "系统生成"},   {1, 0, 0, "主体名", "系统生成"},  {1, 0, 50, "主管前导", "主管："},
    {1, 0, 57, "主管名", "系统生成"}, {1, 0, 80, "操作前导", "操作："}, {1, 0, 87, "操作员", "系统生成"},
};

std::string Money(double value) {
    return PlainNumber(value, 0, 2);
}

// Turns cell text back into a number for GroupByAccount. Commas go first, so "1,234.50" gives
// 1234.5; text without a leading number counts as 0.
double Amount(const std::string& text) {
    return ReadLeadingDouble(StrReplace(text, ",", "")).value_or(0.0);
}

// The reviewed ledger balance up to the month of every account the relations name, in one grouped
// statement; keyed by the trimmed code in upper case.
std::map<std::string, double> LedgerBalances(CDaoDatabase* db, const std::string& month,
                                             const std::vector<PzRelation>& relations) {
    // Several relations may name one account; the set leaves one placeholder for each distinct
    // code.
    std::set<std::string> accounts;
    for (const PzRelation& relation : relations)
        accounts.insert(relation.at(0));
    std::map<std::string, double> sums;
    if (accounts.empty() || !db) return sums;
    // ?1 is the month and the accounts start at ?2, so three accounts give "?2,?3,?4". The binding
    // below must follow the same order.
    std::string sql = "Select Rtrim(KNo),Sum(F*My) From P0 Where Mk='4' And TT<=?1 And KNo In (";
    for (std::size_t i = 0; i < accounts.size(); ++i)
        sql += (i ? ",?" : "?") + std::to_string(i + 2);
    platform::Statement rows(*db, sql + ") Group By KNo");
    rows.bind(1, month);
    int index = 2;
    for (const std::string& account : accounts)
        rows.bind(index++, account);
    // Added, not assigned: codes that differ in trailing spaces or letter case can form separate
    // groups in the statement but share one key here.
    while (rows.step())
        sums[ToUpperAscii(rows.text(0))] += rows.real(1);
    return sums;
}

}  // namespace

void CPzMakerMyDoc::OnFormAttached() {
    m_maker.Init(GetDatabase());
    std::vector<std::string>& saved = FormSettings();
    // The settings are source, category and month, in that order; a list of any other length is
    // replaced whole.
    if (saved.size() != 3) saved = {"0", "0", std::to_string(QDate::currentDate().month())};
}

void CPzMakerMyDoc::DefineDefaultTitle(CFormDef* def) {
    def->sFna = "会计账簿与相关账簿余额对照表";
    def->nOpen = 0;
    def->nTopNum = 3;
}

void CPzMakerMyDoc::DefineDefaultColumns(CFormDef* def) {
    AssignColumns(def, kColumns);
    NormaliseDisplayFlags(def);
}

int CPzMakerMyDoc::GetColumnDisplayRule(CFormDef* def, int column) {
    return def->columns.at(static_cast<std::size_t>(column)).Code() % 100 == kDifference ? 2 : 1;
}

void CPzMakerMyDoc::DefineDefaultNotes(CFormDef* def) {
    AssignNotes(def, kNotes);
}

bool CPzMakerMyDoc::QueryParameters(int /*mode*/) {
    std::vector<std::string>& saved = FormSettings();
    saved.resize(3);
    m_nMonth = TextToInt(saved[2]);
    m_nSource = TextToInt(saved[0]);
    m_nCategory = TextToInt(saved[1]);
    CPzMakerKindDlg conditions(&m_maker, m_nMonth);
    conditions.m_nSource = m_nSource;
    conditions.m_nCategory = m_nCategory;
    conditions.m_pSourceDb = &m_srcDb;
    // Cancelling leaves the saved settings untouched, because they are rewritten only after the
    // dialog is accepted.
    if (conditions.exec() != QDialog::Accepted) return false;
    m_nSource = conditions.m_nSource;
    m_nCategory = conditions.m_nCategory;
    m_nMonth = conditions.Month();
    saved = {std::to_string(m_nSource), std::to_string(m_nCategory), std::to_string(m_nMonth)};
    return true;
}

void CPzMakerMyDoc::PutCell(Row& row, int code, const std::string& text) const {
    if (const int position = FindDisplayColumn(code); position >= 0)
        row[static_cast<std::size_t>(position)] = text;
}

std::string CPzMakerMyDoc::Cell(int row, int code) const {
    const int position = FindDisplayColumn(code);
    return position < 0 ? std::string()
                        : m_Rows.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(position));
}

void CPzMakerMyDoc::SetCell(int row, int code, const std::string& text) {
    PutCell(m_Rows.at(static_cast<std::size_t>(row)), code, text);
}

void CPzMakerMyDoc::FillData() {
    CKwWaitWnd wait;
    m_Rows.clear();
    m_RowMarks.clear();
    std::vector<PzRelation> relations;
    m_maker.LoadLinks(m_nSource, m_nCategory, relations);
    const CPzMakerCategory* category = m_maker.Category(m_nSource, m_nCategory);
    const std::size_t items = category ? category->ItemCaptions.size() : 0;
    // Without the account column the form stays empty: the old rows are already cleared and none
    // are added.
    if (FindDisplayColumn(kAccount) < 0) return;
    for (const PzRelation& relation : relations) {
        Row row;
        std::string mark;
        MakeEmptyRow(row, mark);
        PutCell(row, kAccount, relation[0]);
        CZwSubt account(CZwSubt::ledgerMode);
        account.SetCode(relation[0]);
        PutCell(row, kName, account.Load(GetDatabase(), scopeSelf) > 0 ? account.GetName() : std::string());
        std::string codes;
        // An empty code stands for all items of its caption, so the codes "01" and "" show as
        // "01_全部".
        for (std::size_t i = 1; i <= items && i < relation.size(); ++i)
            codes += (i > 1 ? "_" : "") + (relation[i].empty() ? std::string("全部") : relation[i]);
        PutCell(row, kItems, codes);
        m_Rows.push_back(std::move(row));
        m_RowMarks.push_back(std::move(mark));
    }
    // With either balance column hidden, the rows keep their account, name and codes, but no
    // amounts are worked out and no grouping is done.
    if (FindDisplayColumn(kLedger) < 0 || FindDisplayColumn(kSource) < 0) return;
    char month[8];
    // Two digits are needed because the month is bound as text: "09" sorts before "10", while "9"
    // would sort after it.
    std::snprintf(month, sizeof month, "%02d", m_nMonth);
    const std::map<std::string, double> balances = LedgerBalances(GetDatabase(), month, relations);
    for (std::size_t i = 0; i < relations.size(); ++i) {
        // The code is trimmed and put in upper case to meet the keys of LedgerBalances; an account
        // without entries has a balance of 0.
        const auto found = balances.find(ToUpperAscii(TrimChars(relations[i][0], " ")));
        const double ledger = found == balances.end() ? 0.0 : found->second;
        double source = 0;
        const std::string sql = m_maker.SumSourceAmount(m_nSource, m_nCategory, month, relations[i], &source);
        // Without the data file the source side stays 0.
        if (!sql.empty() && m_srcDb) source = GetSqlDouble(m_srcDb.get(), sql);
        Row& row = m_Rows[i];
        PutCell(row, kLedger, Money(ledger));
        PutCell(row, kSource, Money(source));
        PutCell(row, kDifference, Money(ledger - source));
    }
    GroupByAccount();
}

// The first row of an account's relations shows the account, its ledger balance and the difference
// against the sum of the group's source balances; the others only their codes and source balance.
void CPzMakerMyDoc::GroupByAccount() {
    // Sum of the source balances below the current row within its group. For a ledger balance of
    // 100 and sources 60, 30 and 10 the differences start as 40, 70 and 90; the walk turns 70 into
    // 60, then 40 into 0, which is 100 less all three sources.
    double later = 0;
    // Bottom up, so that a row is compared with the one above before that one's account is
    // blanked. Relations of one account must be adjacent, which LoadLinks ensures by ordering on
    // the account. With fewer than two rows the loop does not run.
    for (std::size_t i = m_Rows.size(); i-- > 1;) {
        if (Cell(static_cast<int>(i), kAccount) != Cell(static_cast<int>(i - 1), kAccount)) {
            later = 0;
            continue;
        }
        const int row = static_cast<int>(i);
        SetCell(row, kAccount, "");
        SetCell(row, kName, "");
        later += Amount(Cell(row, kSource));
        if (FindDisplayColumn(kDifference) >= 0) {
            SetCell(row - 1, kDifference, Money(Amount(Cell(row - 1, kDifference)) - later));
            SetCell(row, kDifference, "");
        }
        SetCell(row, kLedger, "");
    }
}

std::string CPzMakerMyDoc::GetHeadText(const std::string& note, const std::string& text) const {
    // The name must equal the one in kNotes; other head items keep their text.
    if (note != "时间") return text;
    CRootApp* app = CRootApp::Instance();
    char value[64];
    std::snprintf(value, sizeof value, "%d年 %d月末", app ? app->GetDataFile().GetYear() : 0, m_nMonth);
    return value;
}

CPzMakerMyView::CPzMakerMyView(CPzMakerMyDoc* doc, QWidget* parent) : CForthView(doc, parent), doc_(doc) {}

void CPzMakerMyView::ResetLayout() {
    m_Geo.underRows = 1;
    CForthView::ResetLayout();
}

void CPzMakerMyView::PrepareNoteField(CFormHeadNote& note) {
    note.sWords = doc_->GetHeadText(note.sNote, note.sWords);
}

std::unique_ptr<CKwDocTemplate> MakeBalanceComparisonTemplate(const LedgerTemplateRow& row) {
    return std::make_unique<CKwDocTemplate>(
        res::kMenuLedger, CKwDocTemplate::MakeDocument<CPzMakerMyDoc>(), CKwDocTemplate::FrameKind::Form,
        [](CKwDoc& document, QWidget* parent) -> QWidget* {
            // The cast holds because this same template creates its documents as CPzMakerMyDoc.
            return new CPzMakerMyView(static_cast<CPzMakerMyDoc*>(&document), parent);
        },
        row.module, row.copyFlag);
}
