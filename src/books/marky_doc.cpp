/*
 * Runs a ledger search for a form and turns the found lines into rows of text. Attaching the form
 * prepares the stored settings and empties the statement, QueryParameters fills the statement from
 * the dialog, and LoadData puts the year into the headings and calls RunSearch. Since the
 * statement is kept in m_Statement, RunSearch can repeat the search without asking again. Cells
 * are placed by the current position of their column, with the hidden cells behind the displayed
 * ones, and Cell and Hidden read them back by the same rule.
 */
#include "books/marky_doc.h"

#include "books/marky_find_dlg.h"
#include "books/marky_search.h"
#include "core/number_text.h"
#include "core/root_app.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "platform/sql_file_error.h"
#include "res/menu_ids.h"
#include "shell/kw_app.h"
#include "shell/main_frame.h"
#include "ui/kw_wait_wnd.h"

namespace {

// nType is the column code plus 100 for a column shown by default.
constexpr FormColumnSpec kColumns[] = {
    {2, 404, 0, 0, "年/STRING/MID"},
    {103, 202, 0, 0, "月/STRING/MID"},
    {104, 202, 0, 0, "日/STRING/MID"},
    {5, 404, 0, 0, "凭证\\号码/STRING/MID"},
    {106, 3030, 0, 0, "账户代码/STRING/LEFT"},
    {7, 3030, 0, 0, "账 户 名 称/STRING/LEFT"},
    {108, 4040, 0, 0, "摘        要/STRING/LEFT"},
    {109, 202, 0, 0, "金额方向/STRING/MID"},
    {20, 1212, 2, 2, "金      额/NUMBER/RIGHT"},
};

// The fields go to CFormHeadNote::Set in DefineDefaultNotes, which sizes the note list by kNotes,
// so a new entry there needs no other change.
struct NoteDef {
    int tail, percent;
    const char* note;
    const char* words;
};

constexpr NoteDef kNotes[] = {
    {0, 0, "条件", "系统生成"},       {0, 90, "页码", "第 #pp 页"},  {0, 91, "套打页码", "#pp"},
    {1, 0, "主管前导", "会计主管："}, {1, 10, "主管名", "系统生成"}, {1, 80, "制表员前导", "制表："},
    {1, 88, "操作员(制表)", ""},
};

// Zero is a real case: the total line has direction 0 when debits and credits cancel out.
std::string SideText(int direction) {
    return direction > 0 ? "借" : direction < 0 ? "贷" : "平";
}

std::string AmountText(double amount) {
    return PlainNumber(amount, 0, 2);
}

}  // namespace

// The hidden count must cover kHiddenName and kHiddenDate, which RunSearch writes behind the
// displayed cells. Emptying the statement makes RunSearch give an empty list until conditions have
// been accepted. Without an application object the year becomes "0".
void CMarkyDoc::OnFormAttached() {
    if (CKwApp* app = dynamic_cast<CKwApp*>(CRootApp::Instance()))
        if (CKwMainFrm* frame = app->GetMainFrame()) frame->ShowControlBar(res::kBarInfoBox, false);
    CRootApp* app = CRootApp::Instance();
    m_strYear = std::to_string(app ? app->GetDataFile().GetYear() : 0);
    SetHiddenCount(2);
    EnsureBookSearchSettings(FormSettings(), m_strYear);
    m_Statement = {};
    m_strCaption.clear();
}

void CMarkyDoc::DefineDefaultTitle(CFormDef* def) {
    def->sFna = "账簿记录搜索结果";
    def->nOpen = 0;
    def->nTopNum = 3;
}

void CMarkyDoc::DefineDefaultColumns(CFormDef* def) {
    AssignColumns(def, kColumns);
    NormaliseDisplayFlags(def);
}

// The year and the account name take the default answer 2. The voucher number answers 1 for the
// general ledger and 0 for the item ledger.
int CMarkyDoc::GetColumnDisplayRule(CFormDef* def, int column) {
    switch (def->columns.at(column).Code()) {
        case kMonth:
        case kDay:
        case kAccount:
        case kSummary:
        case kSide:
        case kAmount:
            return 1;
        case kVoucher:
            return IsMainLedger() ? 1 : 0;
        default:
            return 2;
    }
}

void CMarkyDoc::DefineDefaultNotes(CFormDef* def) {
    def->notes.assign(std::size(kNotes), CFormHeadNote());
    for (std::size_t i = 0; i < std::size(kNotes); ++i) {
        const NoteDef& n = kNotes[i];
        def->notes[i].Set(n.tail, 0, n.percent, 1, 0, n.note, n.words);
    }
}

// When the dialog is left without acceptance, the statement, caption and settings all stay as they
// were, because ZwBuildBookSearch returns before writing and the settings are stored last.
bool CMarkyDoc::QueryParameters(int /*mode*/) {
    CZwBookFindDlg dialog(BookSearchFromSettings(FormSettings()), IsMainLedger(), GetDatabase());
    if (!dialog.ZwBuildBookSearch(m_strCaption, m_Statement)) return false;
    BookSearchToSettings(dialog.Conditions(), FormSettings());
    return true;
}

// Splits the heading rows in two so that the year can stand above the date columns. With 3 rows
// `upper` is 1: the year fills row 1, and 年, 月 and 日 fill rows 2 to 3 of their own columns. Fewer
// than two rows cannot be split, so the base class makes the headings.
void CMarkyDoc::DefineDefaultTopWords(CFormDef* def) {
    const int rows = def->nTopNum;
    if (rows < 2) {
        CKwDoc::DefineDefaultTopWords(def);
        return;
    }
    def->topWords.clear();
    const int upper = rows / 2;
    const auto add = [def](int first, int last, int top, int bottom, const std::string& words) {
        CFormTopWord word;
        word.Set(first, top, last, bottom, words);
        def->topWords.push_back(word);
    };
    const auto lowerName = [](int code) { return code == kYear ? "年" : code == kMonth ? "月" : "日"; };
    int first = -1;
    std::vector<int> codes;
    // All three date columns are tried first, then month and day alone. `codes` decides which name
    // goes below which column, so the names follow the list and not a fixed order.
    bool together = ApplyColumnListV(def, first, codes, {kYear, kMonth, kDay});
    if (codes.size() != 3 || !together)
        together = ApplyColumnListV(def, first, codes, {kMonth, kDay}) && codes.size() == 2;
    if (together) {
        const int count = static_cast<int>(codes.size());
        add(first + 1, first + count, 1, upper, "#fy");
        for (int i = 0; i < count; ++i)
            add(first + 1 + i, first + 1 + i, upper + 1, rows, lowerName(codes[i]));
        // With month and day grouped alone, the year column still needs a heading of its own.
        if (count == 2) AddColumnTopWords(def, {kYear});
    } else {
        AddColumnTopWords(def, {kYear, kMonth, kDay});
    }
    AddColumnTopWords(def, {kVoucher});
    // With the name column hidden, the code column gets the wider heading for the account as a
    // whole.
    if (def->FindDisplayColumn(kAccountName) >= 0) {
        AddColumnTopWords(def, {kAccount, kAccountName});
    } else if (const int account = def->FindDisplayColumn(kAccount); account >= 0) {
        add(account + 1, account + 1, 1, rows, "账     户");
    }
    AddColumnTopWords(def, {kSummary});
    if (ApplyColumnListV(def, first, codes, {kSide, kAmount}) && !codes.empty()) {
        add(first + 1, first + static_cast<int>(codes.size()), 1, rows, "金    额");
    } else {
        AddColumnTopWords(def, {kSide, kAmount});
    }
}

// "#fy" was set by DefineDefaultTopWords; for 2024 it becomes "2024年".
void CMarkyDoc::LoadData() {
    const std::string year = m_strYear + "年";
    for (CFormTopWord& word : Definition().topWords)
        word.sWords = StrReplace(word.sWords, "#fy", year);
    RunSearch();
}

// Reads into a local list first and replaces the rows only after the whole search has succeeded.
// Without a statement or a database the list is emptied.
void CMarkyDoc::RunSearch() {
    if (m_Statement.empty() || !GetDatabase()) {
        m_Rows.clear();
        m_RowMarks.clear();
        return;
    }
    CKwWaitWnd wait;
    std::vector<CZwBookFindRow> found;
    // A search that cannot read is told and the rows found before stay.
    try {
        ZwRunBookSearch(m_Statement, found, GetDatabase(), IsMainLedger() ? "Subt" : "XM");
    } catch (const platform::SqlError& error) {
        // The wait window goes away before the message asks for an answer.
        wait.Hide();
        platform::prompt().message(platform::readFailureText(error), platform::Icon::Stop);
        return;
    }
    m_Rows.clear();
    m_RowMarks.clear();
    const bool nameShown = FindDisplayColumn(kAccountName) >= 0;
    for (const CZwBookFindRow& line : found) {
        Row row;
        std::string mark;
        const int displayed = MakeEmptyRow(row, mark);
        // A column that is not displayed has no position, and its text is skipped.
        const auto set = [&](int code, const std::string& text) {
            const int position = FindDisplayColumn(code);
            if (position >= 0) row[static_cast<std::size_t>(position)] = text;
        };
        // The parts join to a text such as 20240305; on the total line they are empty, and so is
        // this cell.
        row[static_cast<std::size_t>(displayed + kHiddenDate)] =
            line.m_strYear + line.m_strMonth + line.m_strDay;
        set(kYear, line.m_strYear);
        set(kMonth, line.m_strMonth);
        set(kDay, line.m_strDay);
        set(kVoucher, line.m_strVoucher);
        set(kAccount, line.m_strAccount);
        set(kSummary, line.m_strSummary);
        // The name goes either to its column or to the hidden cell, not to both, so a reader has
        // to know whether the column is shown.
        if (nameShown)
            set(kAccountName, line.m_strAccountName);
        else
            row[static_cast<std::size_t>(displayed + kHiddenName)] = line.m_strAccountName;
        set(kSide, SideText(line.m_nDirection));
        set(kAmount, AmountText(line.m_dAmount));
        // A row and its mark share one index, so both lists must grow together.
        m_Rows.push_back(std::move(row));
        m_RowMarks.push_back(std::move(mark));
    }
}

// Answers an empty text for a column that is not displayed or a row out of range, so callers need
// no check of their own.
std::string CMarkyDoc::Cell(int row, int code) const {
    const int position = FindDisplayColumn(code);
    if (position < 0 || row < 0 || row >= static_cast<int>(m_Rows.size())) return {};
    return m_Rows[static_cast<std::size_t>(row)].at(static_cast<std::size_t>(position));
}

// `which` is kHiddenName or kHiddenDate. Unlike Cell, this does not answer an empty text for a bad
// row, so the row must exist. The reference points into m_Rows and must not be kept across
// RunSearch, which rebuilds them.
const std::string& CMarkyDoc::Hidden(int row, int which) const {
    return m_Rows.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(GetDisplayCount() + which));
}
