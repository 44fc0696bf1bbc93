/*
 * Builds the table of account balances and incurred amounts for a period: saved parameters choose
 * the accounts and the layout, and loaded sums become text rows. FillData is the centre: it loads
 * the accounts and their sums, sets the columns up again if the layout no longer fits, and only
 * then fills the rows. Rows hold the shown texts first and signed figures in hidden cells behind
 * them. The total line needs those hidden figures, since the shown balances have lost their sign.
 * The layout number, made from the full-table flag and m_nKinds, also serves as the form number.
 */
#include "books/zw_fasheng.h"

#include <QDialog>
#include <cmath>
#include <cstdio>

#include "books/book_query_dlg.h"
#include "core/fixed_text.h"
#include "core/month_calendar.h"
#include "core/number_text.h"
#include "core/root_app.h"
#include "core/text_basics.h"
#include "ledger/account_subject.h"
#include "ledger/ledger_dates.h"
#include "res/books_ids.h"
#include "ui/kw_wait_wnd.h"

namespace {

// When a column belongs to the layout: in each one, in the full table, in the full table if
// m_nKinds is above zero, or in either table if m_nKinds is above zero.
enum Presence { always, fullTable, fullWithKinds, withKinds };

// One row of the column table; the first five fields go to the column's Set in this order, and
// presence is tested before.
struct ColumnDef {
    int type, fact, less, more;
    const char* spec;
    Presence presence;
};

// In column order; nType is the column code plus 100 for a column shown. The account name (code 3)
// is shown in the balance table only; the full table shows names in the code column.
constexpr ColumnDef kColumns[] = {
    {2, 1414, 0, 0, "账户代码/CLASSNOSTRING/LEFT", always},
    {103, 4040, 0, 0, "账户名称/MDBSTRING/LEFT", always},
    {104, 202, 0, 0, "期初余额方向/STRING/MID", fullTable},
    {130, 808, 0, 4, "期初数量/NUMBER/RIGHT", fullWithKinds},
    {140, 1010, 2, 4, "期初单价/NUMBER/RIGHT", fullWithKinds},
    {120, 1212, 2, 2, "期初余额/NUMBER/RIGHT", fullTable},
    {133, 707, 0, 4, "借方数量发生数/NUMBER/RIGHT", fullWithKinds},
    {143, 909, 2, 4, "借发生额单价/NUMBER/RIGHT", fullWithKinds},
    {123, 1010, 2, 2, "借方发生额/NUMBER/RIGHT", fullTable},
    {134, 707, 0, 4, "贷方数量发生数/NUMBER/RIGHT", fullWithKinds},
    {144, 909, 2, 4, "贷发生额单价/NUMBER/RIGHT", fullWithKinds},
    {124, 1010, 2, 2, "贷方发生额/NUMBER/RIGHT", fullTable},
    {125, 202, 0, 0, "期末余额方向/STRING/MID", always},
    {136, 808, 0, 4, "期末数量/NUMBER/RIGHT", withKinds},
    {146, 1010, 2, 4, "期末单价/NUMBER/RIGHT", withKinds},
    {126, 1212, 2, 2, "期末余额/NUMBER/RIGHT", always},
};

// Of the notes marked as generated, HeadText replaces the account code, the account name and the
// date; the others pass through it with the text they have.
constexpr FormNoteSpec kNotes[] = {
    {0, 0, 1, "账户代码前导", "账户代码："}, {0, 0, 10, "账户代码", "系统生成"},
    {0, 1, 1, "账户名称前导", "账户名称："}, {0, 1, 10, "账户名称", "系统生成"},
    {0, 1, 40, "日期", "系统生成"},          {0, 1, 85, "页码", "第 #pp 页"},
    {0, 1, 86, "套打页码", "#pp"},           {1, 0, 0, "主管前导", "会计主管："},
    {1, 0, 10, "主管名", "系统生成"},        {1, 0, 80, "制表员前导", "制表："},
    {1, 0, 88, "操作员(制表)", ""},
};

// Must equal the number of texts in the default list of OnFormAttached and in StoreParameters;
// with another count the saved parameters are dropped for the defaults at the next opening.
constexpr std::size_t kParameters = 9;

// Reads the leading integer, so "12a" gives 12; empty or non-numeric text gives 0.
int Number(const std::string& text) {
    int value = 0;
    return std::sscanf(text.c_str(), "%d", &value) == 1 ? value : 0;
}

// A number as the table shows it: no thousands commas.
std::string Shown(double value, int minDecimals, int maxDecimals) {
    return PlainNumber(value, minDecimals, maxDecimals);
}

// The price of an amount and a quantity; never negative.
double PriceOf(double amount, double quantity) {
    // A quantity of practically zero gives price 0 instead of a division by zero. An amount of 100
    // and a quantity of 4 give 25; 100 and -4 would give -25 and come out as 0.
    const double price = std::fabs(quantity) > 0.00001 ? amount / quantity : 0;
    return price < -0.00001 ? 0 : price;
}

const char* DirectionText(int direction) {
    return direction == 1 ? "借" : direction == -1 ? "贷" : "";
}

// The balance decides first, and the quantity counts only when the balance is zero within 0.00001.
// The tolerance keeps rounding remainders of double sums from showing a side for a settled
// account.
int DirectionOf(double balance, double quantity) {
    if (balance > 0.00001) return 1;
    if (balance < -0.00001) return -1;
    if (quantity > 0.00001) return 1;
    if (quantity < -0.00001) return -1;
    return 0;
}

}  // namespace

// ---- Parameters.

void CZwFaShengEDoc::OnFormAttached() {
    // FillRows addresses the hidden cells behind the shown ones, so their number has to be set
    // before any row is made.
    SetHiddenCount(hidCount);
    m_nKinds = 0;
    std::vector<std::string>& saved = FormSettings();
    // Any other length means there is no usable set of parameters, so the defaults take the open
    // month from its first to its last date, no account and level "1".
    if (saved.size() != kParameters) {
        CKwMonthArray calendar;
        calendar.Load(GetDatabase());
        const int month = BooksOpenMonth(GetDatabase());
        saved = {calendar.GetMonthDate(GetDatabase(), month, false),
                 calendar.GetMonthDate(GetDatabase(), month, true),
                 "",
                 "1",
                 "0",
                 "1",
                 "0",
                 "0",
                 "0"};
    }
    // A stored period moves into the year of the file opened.
    CRootApp* app = CRootApp::Instance();
    const std::string year = app ? std::to_string(app->GetDataFile().GetYear()) : std::string("0000");
    // Only the first four characters are exchanged: "2023-03-31" in the 2024 file becomes
    // "2024-03-31". A text of four characters or fewer becomes the year alone.
    const auto inYear = [&year](const std::string& date) {
        return year + (date.size() > 4 ? date.substr(4) : "");
    };
    m_strStartDate = inYear(saved[0]);
    m_strEndDate = inYear(saved[1]);
    m_strAccount = saved[2];
    m_strLevel = saved[3];
    m_nIncludeUnreviewed = Number(saved[4]);
    m_nSecondFlag = Number(saved[5]);
    m_nDropLevel = Number(saved[6]);
    m_nDropWithout = Number(saved[7]);
    m_nFullTable = Number(saved[8]);
}

// The order is the one OnFormAttached reads by index; a change here has to be made there as well.
void CZwFaShengEDoc::StoreParameters() {
    FormSettings() = {m_strStartDate,
                      m_strEndDate,
                      m_strAccount,
                      m_strLevel,
                      std::to_string(m_nIncludeUnreviewed),
                      std::to_string(m_nSecondFlag),
                      std::to_string(m_nDropLevel),
                      std::to_string(m_nDropWithout),
                      std::to_string(m_nFullTable)};
}

// The dialog works on its own values, so a cancel leaves both the members and the saved texts as
// they were. Nothing is reloaded here; the caller learns from true that new parameters are in
// place.
bool CZwFaShengEDoc::QueryParameters(int /*mode*/) {
    CZwBookQueryDlg query(LedgerTable() == "P0" ? 1 : 0, GetDatabase(), m_strStartDate, m_strEndDate,
                          m_strAccount, m_strLevel, m_nIncludeUnreviewed, m_nSecondFlag, m_nDropLevel,
                          m_nDropWithout, m_nFullTable == 0 ? 1 : 0, res::kDlgBookQuery);
    if (query.exec() != QDialog::Accepted) return false;
    m_strStartDate = query.m_strStartDate;
    m_strEndDate = query.m_strEndDate;
    m_strAccount = query.m_strAccount;
    m_strLevel = query.m_strLevelMode;
    m_nIncludeUnreviewed = query.m_nIncludeUnreviewed;
    m_nSecondFlag = query.m_nOwnAccount;
    m_nDropLevel = query.m_nDropLevelBalances;
    m_nDropWithout = query.m_nDropWithoutAmounts;
    // The dialog asks for "balance only", the reverse of m_nFullTable, so the flag is turned round
    // on the way in and on the way out.
    m_nFullTable = query.m_nBalanceOnly ? 0 : 1;
    StoreParameters();
    return true;
}

// The key is set again only when the form number differs; its other parts are passed back
// unchanged.
void CZwFaShengEDoc::UseForm(int form) {
    if (form != GetFormNumber()) SetFormKey(GetTabIndex(), GetModule(), form, GetItemName(), GetOpenMode());
}

// Remembers the layout the columns are built for, which FillData later compares. The full table
// with m_nKinds 1 gives 1 + 4 = 5, the balance table with m_nKinds 0 gives 0. The form has to be
// chosen before the base class initialises the document under it.
void CZwFaShengEDoc::InitDocument() {
    m_nColumnMode = m_nFullTable + 4 * m_nKinds;
    UseForm(m_nColumnMode);
    CKwDoc::InitDocument();
}

// Goes back to form 0 before the base class closes, so the document is not closed under a number
// that depends on its layout.
void CZwFaShengEDoc::OnCloseDocument() {
    UseForm(0);
    CKwDoc::OnCloseDocument();
}

// ---- Definition.

void CZwFaShengEDoc::DefineDefaultTitle(CFormDef* def) {
    def->sFna = "账户余额及发生额表";
    def->nOpen = 0;
    def->nTopNum = 2;
}

// Picks the columns from kColumns by the two layout conditions. The balance table has 4 columns,
// or 6 with kinds; the full table has 8, or all 16 with kinds.
void CZwFaShengEDoc::DefineDefaultColumns(CFormDef* def) {
    def->columns.clear();
    const bool full = m_nFullTable != 0, kinds = m_nKinds > 0;
    for (const ColumnDef& c : kColumns) {
        const bool present = c.presence == always || (c.presence == fullTable && full) ||
                             (c.presence == fullWithKinds && full && kinds) ||
                             (c.presence == withKinds && kinds);
        if (!present) continue;
        // Code 3 without the added 100 marks the name as not shown. FillRows then finds no name
        // column and puts the name into a hidden cell.
        const int type = c.type == 103 && full ? 3 : c.type;
        def->columns.emplace_back().Set(type, c.fact, c.less, c.more, c.spec);
    }
    NormaliseDisplayFlags(def);
}

// The account code column has a rule of its own. The at() call throws for a column outside the
// definition.
int CZwFaShengEDoc::GetColumnDisplayRule(CFormDef* def, int column) {
    return def->columns.at(static_cast<std::size_t>(column)).Code() == 2 ? 1 : 2;
}

void CZwFaShengEDoc::DefineDefaultNotes(CFormDef* def) {
    AssignNotes(def, kNotes);
}

std::string CZwFaShengEDoc::HeadText(const std::string& note, const std::string& text) const {
    if (note == "账户代码") return m_strAccount;
    if (note == "账户名称") return m_strAccountName;
    if (note == "日期") return ZwDateRangeCaption(m_strStartDate, m_strEndDate);
    return text;
}

// ---- Data.

void CZwFaShengEDoc::LoadData() {
    FillData();
}

// Answers whether the layout had to be rebuilt during the load.
bool CZwFaShengEDoc::FillData() {
    CDaoDatabase* db = GetDatabase();
    const int subjects = LedgerTable() == "P0" ? CZwSubt::ledgerMode : CZwSubt::itemMode;
    CZwSubt key(subjects);
    key.SetCode(m_strAccount);
    CKwDataArray accounts;
    // Level "0" loads the whole subtree in indented form; any other level loads only the accounts
    // directly below m_strAccount.
    if (m_strLevel != "0")
        key.LoadAll(db, accounts, scopeChildren);
    else
        key.LoadIndentedSubtree(db, accounts);
    BalanceSums sums;
    // The sums are matched to the accounts by index: FillRows reads entry i of each sum for
    // account i, so the two must stay in step.
    ZwLoadBalances(CZwBookLine(), m_nIncludeUnreviewed != 0, m_nSecondFlag != 0, m_nDropLevel != 0,
                   m_nDropWithout != 0, m_strAccount, m_strStartDate, m_strEndDate, LedgerTable(), db,
                   m_nKinds, accounts, sums);
    // Compared only after the load, which is handed m_nKinds. The rebuild has to come before
    // FillRows, which looks up column positions and the displayed count once and would otherwise
    // write into the old layout.
    const bool changed = m_nFullTable + 4 * m_nKinds != m_nColumnMode;
    if (changed) InitDocument();

    // Cleared first, so an empty code or one that does not load leaves the heading blank instead
    // of showing the previous account.
    m_strAccountName.clear();
    if (!m_strAccount.empty()) {
        CZwSubt account(subjects);
        account.SetCode(m_strAccount);
        if (account.Load(db, scopeSelf) > 0) m_strAccountName = account.GetName();
    }
    FillRows(accounts, sums);
    return changed;
}

// Turns each account and its sums into one row. Only closing balances and incurred amounts are
// loaded; the opening figures are worked back from them.
void CZwFaShengEDoc::FillRows(const CKwDataArray& accounts, const BalanceSums& sums) {
    CKwWaitWnd wait;
    m_Rows.clear();
    m_RowMarks.clear();
    // The twelve numeric columns: quantity, price and amount of the opening, the debit, the credit
    // and the closing figures.
    constexpr int kNumberCodes[12] = {30, 40, 20, 33, 43, 23, 34, 44, 24, 36, 46, 26};
    // A column missing from the layout keeps a negative position, which put() ignores, so the same
    // code fills every layout.
    int numberPos[12];
    for (std::size_t n = 0; n < 12; ++n)
        numberPos[n] = FindDisplayColumn(kNumberCodes[n]);
    const int codePos = FindDisplayColumn(2), namePos = FindDisplayColumn(3);
    const int openDirPos = FindDisplayColumn(4), closeDirPos = FindDisplayColumn(25);
    const int displayed = GetDisplayCount();
    for (int i = 0; i < accounts.GetSize(); ++i) {
        Row row;
        std::string mark;
        MakeEmptyRow(row, mark);
        const auto put = [&row](int position, std::string text) {
            if (position >= 0) row[static_cast<std::size_t>(position)] = std::move(text);
        };
        // Hidden cells follow the displayed ones: with 4 displayed columns, hidden cell 0 is at
        // index 4. There is no range check, so the row must already have its full length from
        // MakeEmptyRow.
        const auto hidden = [&row, displayed](int cell) -> std::string& {
            return row[static_cast<std::size_t>(displayed + cell)];
        };
        put(codePos, accounts[i].GetCode());
        if (namePos >= 0)
            put(namePos, accounts[i].GetName());
        else
            hidden(hidName) = accounts[i].GetName();

        const auto at = [&sums, i](BalanceSum which) { return sums[which][static_cast<std::size_t>(i)]; };
        const double debitQty = at(sumDebitQty), debit = at(sumDebit);
        const double creditQty = at(sumCreditQty), credit = at(sumCredit);
        double closingQty = at(sumBalanceQty), closing = at(sumBalance);
        // Closing is opening plus debit less credit, solved here for the opening: closing 150,
        // debit 80 and credit 30 give 150 + 30 - 80 = 100. Credit balances are negative.
        double openingQty = closingQty + creditQty - debitQty;
        double opening = closing + credit - debit;
        // The hidden cells keep the signed figures; a shown side turns them positive.
        const auto side = [&](double& balance, double& quantity, int dirPos, int balanceHidden,
                              int qtyHidden) {
            // Has to be stored before the figures are multiplied by the direction, or TotalLine
            // would add credit balances as debits.
            hidden(balanceHidden) = FixedText(balance, 2);
            hidden(qtyHidden) = FixedText(quantity, 4);
            // Without a direction column the factor is 1 and the figure keeps its sign, as nothing
            // else would tell the side. With one, balance -200 and quantity -4 show as "贷", 200
            // and 4. Direction 0 also clears tiny remainders to zero.
            const int direction = dirPos < 0 ? 1 : DirectionOf(balance, quantity);
            balance *= direction;
            quantity *= direction;
            put(dirPos, DirectionText(direction));
        };
        side(opening, openingQty, openDirPos, hidOpening, hidOpeningQty);
        side(closing, closingQty, closeDirPos, hidClosing, hidClosingQty);
        // Built after both side() calls because they change the opening and closing variables in
        // place. The order must match kNumberCodes: quantity, price, amount for each of the four
        // groups, which is also what n % 3 relies on below.
        const double values[12] = {openingQty, PriceOf(opening, openingQty), opening,
                                   debitQty,   PriceOf(debit, debitQty),     debit,
                                   creditQty,  PriceOf(credit, creditQty),   credit,
                                   closingQty, PriceOf(closing, closingQty), closing};
        // Quantities show two to four decimals, prices up to four, amounts up to two.
        for (std::size_t n = 0; n < 12; ++n)
            put(numberPos[n], Shown(values[n], n % 3 == 0 ? 2 : 0, n % 3 == 2 ? 2 : 4));
        // Rows and marks are added in pairs, so one index serves both lists.
        m_Rows.push_back(std::move(row));
        m_RowMarks.push_back(std::move(mark));
    }
}

// Hands out the code as it was before any move; with up set, m_strAccount then goes to the part
// left of its last "-", so "1002-01" becomes "1002". Answers 0 and changes nothing when no account
// is chosen.
int CZwFaShengEDoc::GetAccount(std::string& code, bool up) {
    code = m_strAccount;
    if (code.empty()) return 0;
    if (up) m_strAccount = LeftOfLastChar(m_strAccount, '-');
    return 1;
}

// Accepts a code only if its subtree loads more than one account, that is, if there is something
// below it to list; a lowest-level account gets 0. With set false it is only a test. The rows are
// not reloaded here.
int CZwFaShengEDoc::SetAccount(const std::string& code, bool set) {
    if (code.empty()) return 0;
    CZwSubt record(LedgerTable() == "P0" ? CZwSubt::ledgerMode : CZwSubt::itemMode);
    record.SetCode(code);
    if (record.Load(GetDatabase(), scopeSubtree) <= 1) return 0;
    if (set) m_strAccount = code;
    return 1;
}

// ---- The total line.

std::vector<std::string> CZwFaShengEDoc::TotalLine(const KwTotalsPage& page) const {
    // The result has one text per displayed column; those without a total stay empty. Price and
    // quantity columns are not among the sources, so they get none.
    const int displayed = GetDisplayCount();
    std::vector<std::string> texts(static_cast<std::size_t>(displayed));
    const std::vector<KwTotalColumn> columns = TotalColumnsOf(*this);
    const auto [first, last] = TotalRowRange(page);
    // Gives -1 both for a column that is not displayed and for one whose total is not wanted, so
    // callers need a single test.
    const auto summed = [&](int code) {
        const int position = FindDisplayColumn(code);
        return position >= 0 && columns[static_cast<std::size_t>(position)].Summed() ? position : -1;
    };
    // Opening and closing come signed from the hidden cells, incurred amounts as shown.
    struct Source {
        int code;
        int hiddenCell;  // -1: the shown cell
    };
    // Shown balances are without sign: a debit of 100 and a credit of 30 would add up to 130,
    // while the hidden cells hold 100 and -30 and give 70.
    const Source sources[] = {{20, hidOpening}, {23, -1}, {24, -1}, {26, hidClosing}};
    // Indexed directly by column code, so any code added to the sources must stay below 100.
    double totals[100] = {};
    for (const Source& source : sources) {
        const int position = summed(source.code);
        if (position < 0) continue;
        // For a hidden source the column position only says that a total is wanted; the figure is
        // read behind the displayed cells.
        const auto cell =
            static_cast<std::size_t>(source.hiddenCell < 0 ? position : displayed + source.hiddenCell);
        double& total = totals[source.code];
        for (int r = first; r <= last && r < static_cast<int>(m_Rows.size()); ++r) {
            const Row& row = m_Rows[static_cast<std::size_t>(r)];
            // Rounding the running total before each addition keeps binary remainders from
            // building up over many rows. A row too short for the cell counts as 0.
            total = RoundTo(total, 2) + (cell < row.size() ? TextToDouble(row[cell]) : 0.0);
        }
    }
    // A side's direction follows the sign of its balance total, which is then shown without sign.
    const std::pair<int, int> sides[] = {{4, 20}, {25, 26}};
    for (const auto& [directionCode, balanceCode] : sides) {
        // A total of -70 becomes 70 with "贷" in the direction column. A zero total, also that of a
        // balance column not summed, leaves the direction blank.
        const int direction = SignOf(totals[balanceCode]);
        totals[balanceCode] *= direction == 0 ? 1 : direction;
        if (const int position = FindDisplayColumn(directionCode); position >= 0)
            texts[static_cast<std::size_t>(position)] = DirectionText(direction);
    }
    // Written in a second pass because the loop above may still have turned the balance totals
    // positive.
    for (const Source& source : sources) {
        const int position = summed(source.code);
        if (position < 0) continue;
        const KwTotalColumn& column = columns[static_cast<std::size_t>(position)];
        texts[static_cast<std::size_t>(position)] =
            FormatNumber(totals[source.code], 0, column.minDecimals, column.maxDecimals);
    }
    return texts;
}
