/*
 * Lists the accounts below a parent code as a printable form and lets the user walk down and up
 * the chart. The document keeps the parent code, saves it in the form settings and rebuilds its
 * rows from it in LoadData; the view's commands change the parent, load again and then show the
 * rows. SetParent alone does not reload, so LoadData has to follow it before the view is
 * refreshed. The template-box index decides between the ledger's subjects and the other subject
 * table, and the table name and the CZwSubt mode have to follow the same test.
 */
#include "books/zw_subt_prn.h"

#include <QDate>
#include <array>
#include <cstdio>

#include "core/data_access.h"
#include "core/text_basics.h"
#include "ledger/account_subject.h"
#include "platform/prompt.h"
#include "platform/sql_quote.h"
#include "res/books_ids.h"
#include "res/ledger_ids.h"
#include "ui/kw_wait_wnd.h"

namespace {

// nType is the column code plus 100 for a column shown by default.
constexpr FormColumnSpec kColumns[] = {
    {2, 1414, 0, 0, "账户代码/CLASSNOSTRING/LEFT"},
    {3, 4550, 0, 0, "账 户 名 称/STRING/LEFT"},
    {4, 404, 0, 0, "级别/STRING/MID"},
    {105, 404, 0, 0, "多栏/STRING/MID"},
    {106, 808, 0, 0, "多栏方向/STRING/MID"},
    {107, 1010, 0, 0, "数量或外币/STRING/LEFT"},
};

constexpr FormNoteSpec kNotes[] = {
    {0, 0, 0, "主体名", "系统生成"},    {0, 0, 40, "日期", "系统生成"},      {0, 0, 88, "页码", "第 #pp 页"},
    {0, 0, 89, "套打页码", "#pp"},      {1, 0, 0, "主管前导", "会计主管："}, {1, 0, 10, "主管名", "系统生成"},
    {1, 0, 80, "制表员前导", "制表："}, {1, 0, 88, "操作员(制表)", ""},
};

// Codes of the account-subject levels 0 (the whole chart) to 13; a code of 25 characters with
// one-character levels has no more.
constexpr int kLevels = 14;

const char* AuxiliaryKind(const std::string& fz) {
    if (fz == "1") return "数量核算";
    if (fz == "2") return "外币核算";
    return "";
}

// The empty code is tested first so that the whole chart counts as level 0.
int LevelOf(const std::string& code) {
    return code.empty() ? 0 : CountFields(code, '-', 0);
}

}  // namespace

// The settings hold exactly one text, the parent code. A list of another size is replaced by one
// empty text, so the form then starts with the whole chart.
void CZwSubtPrnDoc::OnFormAttached() {
    SetHiddenCount(0);
    std::vector<std::string>& saved = FormSettings();
    if (saved.size() != 1) saved.assign(1, std::string());
    m_strParent = saved[0];
}

void CZwSubtPrnDoc::DefineDefaultTitle(CFormDef* def) {
    def->sFna = "账户目录表";
    def->nOpen = 0;
    def->nTopNum = 2;
}

void CZwSubtPrnDoc::DefineDefaultColumns(CFormDef* def) {
    AssignColumns(def, kColumns);
    NormaliseDisplayFlags(def);
}

// Decided by the column's code and not its position, so the rule stays with a column that has been
// moved: 1 for code, name and level, 2 for the three auxiliary columns.
int CZwSubtPrnDoc::GetColumnDisplayRule(CFormDef* def, int column) {
    const int code = def->columns.at(static_cast<std::size_t>(column)).Code();
    return code >= 2 && code <= 4 ? 1 : 2;
}

void CZwSubtPrnDoc::DefineDefaultNotes(CFormDef* def) {
    AssignNotes(def, kNotes);
}

// With two or more heading rows the auxiliary columns get a common heading over their own names.
// Two rows give upper = 1, so the group takes row 1 and the names row 2; three rows give the names
// rows 2 to 3.
void CZwSubtPrnDoc::DefineDefaultTopWords(CFormDef* def) {
    if (def->nTopNum < 2) {
        CKwDoc::DefineDefaultTopWords(def);
        return;
    }
    def->topWords.clear();
    AddColumnTopWords(def, {2, 3, 4});
    const int upper = def->nTopNum / 2;
    const int first = def->FindDisplayColumn(5);
    const int last = def->FindDisplayColumn(7);
    // The group needs all three columns on display. If one is hidden, the others get plain
    // headings like the first columns.
    if (first >= 0 && def->FindDisplayColumn(6) >= 0 && last >= 0) {
        CFormTopWord group;
        // Heading cells count from 1 and display positions from 0, hence the + 1: columns at
        // positions 3 to 5 are spanned as 4 to 6.
        group.Set(first + 1, 1, last + 1, upper, "辅  助  核  算");
        def->topWords.push_back(group);
        const std::pair<int, const char*> below[] = {{5, "多栏"}, {6, "多栏方向"}, {7, "数量或外币"}};
        for (const auto& [code, text] : below) {
            const int position = def->FindDisplayColumn(code) + 1;
            CFormTopWord word;
            word.Set(position, upper + 1, position, def->nTopNum, text);
            def->topWords.push_back(word);
        }
        return;
    }
    AddColumnTopWords(def, {5, 6, 7});
}

std::string CZwSubtPrnDoc::SubjectTable() const {
    return GetTabIndex() == 1 ? "Subt" : "XM";
}

// Asks the user nothing: it only refuses to open the form, with a message, while the subject table
// has no rows.
bool CZwSubtPrnDoc::QueryParameters(int /*mode*/) {
    if (GetSqlLong(GetDatabase(), "Select Count(*) From " + SubjectTable()) > 0) return true;
    platform::prompt().message("本年度尚未建立账户目录", platform::Icon::Stop);
    return false;
}

bool CZwSubtPrnDoc::HasSubAccounts(const std::string& code) const {
    if (code.empty()) return false;
    CZwSubt record(GetTabIndex() == 1 ? CZwSubt::ledgerMode : CZwSubt::itemMode);
    record.SetCode(code);
    // The subtree includes the account itself, so 1 means an account without sub-accounts and 3
    // one with two accounts below it.
    return record.Load(GetDatabase(), scopeSubtree) > 1;
}

void CZwSubtPrnDoc::SetParent(const std::string& code) {
    m_strParent = code;
    std::vector<std::string>& saved = FormSettings();
    saved.assign(1, code);
}

void CZwSubtPrnDoc::LoadData() {
    CKwWaitWnd wait;
    m_Rows.clear();
    m_RowMarks.clear();
    CDaoDatabase* db = GetDatabase();
    const bool ledger = GetTabIndex() == 1;

    // The parent's own flag is read from the table to seed its level below, so that the first
    // accounts under it can be judged.
    bool parentKeepsColumns = false;
    if (!m_strParent.empty())
        parentKeepsColumns = GetSqlLong(db, "Select Val(DL) From " + SubjectTable() +
                                                " Where Trim(KNO)=" + platform::sqlQuote(m_strParent)) == 1;

    CZwSubt key(ledger ? CZwSubt::ledgerMode : CZwSubt::itemMode);
    key.SetCode(m_strParent);
    CKwDataArray accounts;
    key.LoadIndentedSubtree(db, accounts);

    // The multi-column flag of the last account seen at each level: a sub-account shows its side
    // only when its parent keeps a multi-column book.
    std::array<std::string, kLevels> levelFlags;
    // "0" means no multi-column book, so accounts of level 1 in the whole chart get no side.
    levelFlags.fill("0");
    if (const int level = LevelOf(m_strParent); level < kLevels)
        levelFlags[level] = parentKeepsColumns ? "1" : "0";

    const int codePos = FindDisplayColumn(2), namePos = FindDisplayColumn(3), levelPos = FindDisplayColumn(4),
              multiPos = FindDisplayColumn(5), sidePos = FindDisplayColumn(6), kindPos = FindDisplayColumn(7);
    for (int i = 0; i < accounts.GetSize(); ++i) {
        const CKwData& account = accounts[i];
        const int clas = account.m_lValue[CZwSubt::lClas];
        const std::string& dl = account.m_strValue[CZwSubt::sDl];
        std::string side;
        // Levels 1 to 13 keep both clas and clas - 1 inside the array; an account outside them is
        // still listed, but without a side. This relies on a parent coming before its
        // sub-accounts: a level 2 account with "1" gives the level 3 accounts after it a side,
        // until the next level 2 account overwrites the flag.
        if (clas >= 1 && clas < kLevels) {
            levelFlags[clas] = dl;
            if (levelFlags[clas - 1] == "1") side = account.m_lValue[CZwSubt::lDlf] == -1 ? "贷" : "借";
        }
        Row row;
        std::string mark;
        MakeEmptyRow(row, mark);
        // Hidden columns have position -1 and are passed over.
        const auto put = [&row](int position, std::string text) {
            if (position >= 0 && position < static_cast<int>(row.size()))
                row[static_cast<std::size_t>(position)] = std::move(text);
        };
        put(codePos, account.GetCode());
        put(namePos, account.GetName());
        put(levelPos, std::to_string(clas));
        put(multiPos, dl == "1" ? "多栏" : "");
        put(sidePos, side);
        put(kindPos, AuxiliaryKind(account.m_strValue[CZwSubt::sFz]));
        m_Rows.push_back(std::move(row));
        m_RowMarks.push_back(std::move(mark));
    }
}

// ---- The view.

CZwSubtPrnView::CZwSubtPrnView(CZwSubtPrnDoc* doc, QWidget* parent) : CBookTableView(doc, parent), doc_(doc) {
    // The tests run from cheap to costly: the database is asked for sub-accounts only when the
    // cursor is in the body and the code column is displayed.
    Commands().On(
        res::kCmdForward, [this] { Forward(); },
        [this](CommandState& state) {
            state.Enable(InBody() && doc_->FindDisplayColumn(2) >= 0 &&
                         doc_->HasSubAccounts(CurrentBodyCell(2)));
        });
    Commands().On(
        res::kCmdBack, [this] { Back(); },
        [this](CommandState& state) { state.Enable(!doc_->Parent().empty()); });
    Commands().On(res::kCmdRefreshView, [this] { Refresh(); });
    ResetView();
}

std::vector<CBookTableView::MenuEntry> CZwSubtPrnView::LeadingItems() const {
    return {{res::kCmdForward, "前进"}, {res::kCmdBack, "后退"}};
}

// Fills only the date note, with today's date and no leading zeros; the other notes pass through
// unchanged.
void CZwSubtPrnView::PrepareNoteField(CFormHeadNote& note) {
    if (note.sNote != "日期") return;
    const QDate today = QDate::currentDate();
    char text[64];
    std::snprintf(text, sizeof text, "%d 年 %d 月 %d 日", today.year(), today.month(), today.day());
    note.sWords = text;
}

// Repeats the tests of the command state, since it can also be called directly. A row without
// sub-accounts leaves the list as it is.
void CZwSubtPrnView::Forward() {
    if (!InBody() || doc_->FindDisplayColumn(2) < 0) return;
    const std::string code = CurrentBodyCell(2);
    if (!doc_->HasSubAccounts(code)) return;
    doc_->SetParent(code);
    doc_->LoadData();
    ShowRowsAgain(0);
}

void CZwSubtPrnView::Back() {
    const int codePos = doc_->FindDisplayColumn(2);
    if (doc_->Parent().empty() || codePos < 0) return;
    // A copy is needed: SetParent overwrites the text that Parent() refers to, and the old code is
    // still searched for below.
    const std::string left = doc_->Parent();
    doc_->SetParent(LeftOfLastChar(left, '-'));
    doc_->LoadData();
    // The first row stays current if the account just left is not in the list.
    int row = 0;
    for (int i = 0; i < static_cast<int>(doc_->m_Rows.size()); ++i)
        if (doc_->m_Rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(codePos)] == left) {
            row = i;
            break;
        }
    ShowRowsAgain(row);
}

// The current row is read before the reload, and an empty list gets one blank row so that the form
// still has a body row.
void CZwSubtPrnView::Refresh() {
    const int row = CurrentCell().row;
    doc_->LoadData();
    if (doc_->m_Rows.empty()) doc_->AppendEmptyRow();
    ShowRowsAgain(row);
}

// The cast in the view factory is sound because the same template makes the document as a
// CZwSubtPrnDoc.
std::unique_ptr<CKwDocTemplate> MakeSubtPrnTemplate(const LedgerTemplateRow& row) {
    return std::make_unique<CKwDocTemplate>(
        res::kMenuLedger, CKwDocTemplate::MakeDocument<CZwSubtPrnDoc>(), CKwDocTemplate::FrameKind::Form,
        [](CKwDoc& document, QWidget* parent) -> QWidget* {
            return new CZwSubtPrnView(static_cast<CZwSubtPrnDoc*>(&document), parent);
        },
        row.module, row.copyFlag);
}
