/*
 * Turns grouped sums of PM into the rows of a ledger with one amount column per unit or project.
 * The two list functions supply column codes, and LoadPmColumnLines matches group values against
 * such codes through a ColumnReader that lives for one call. The reader works in a fixed order:
 * the opening line, then the year row copied from it, then either the month lines or the voucher
 * lines. All steps append to the caller's vector and share the year row, which carries totals and
 * running balance from month to month. The year row is taken from the front of that vector, so the
 * vector has to be empty on entry.
 */
#include "projects/ck_columns.h"

#include "books/book_month_walk.h"
#include "core/month_calendar.h"
#include "core/number_text.h"
#include "platform/database.h"
#include "projects/ck_dw.h"
#include "projects/ck_km.h"
#include "projects/ck_type.h"

namespace {

constexpr int kColumnWidth = 10;

using book_walk::SetDate;

std::string LastDay(CDaoDatabase* db, const CKwMonthArray& calendar, const std::string& month) {
    return calendar.GetMonthDate(db, TextToInt(month), true);
}

// What a PM row groups by: its unit, or its project code cut one level below the chosen project.
std::string ColumnExpression(const CkColumnQuery& query) {
    if (query.dimension != 0 && query.dimension != 1) return "Rtrim(DW)";
    // The cut is one longer than the level's length because the kind digit stands in front of the
    // code. If GetProjectCodeLength gives 3 for the level below the selection, the first place
    // groups by Left(KNO0,4), and all deeper projects fall into that group.
    const std::string& code = query.selection.projects[query.dimension];
    const int kind = code.empty() ? 0 : TextToInt(code.substr(0, 1));
    const int length = GetProjectCodeLength(kind, GetProjectCodeLevel(code) + 1);
    return "Left(KNO" + std::to_string(query.dimension) + "," + std::to_string(length + 1) + ")";
}

// The group's sum goes to the columns whose code begins the group's value, signed, and into the
// balance as it is; `month` collects the signed amounts too.
void Spread(const CkColumnQuery& query, const std::string& value, double sum, CZwBookColLine& line,
            CZwBookColLine* month) {
    // The loop does not stop at the first match, so no column code may begin another, or one sum
    // would enter the balance twice. With sign -1 a sum of -500 shows as 500 in its column and
    // still takes 500 off the balance.
    for (std::size_t i = 0; i < query.columnCodes.size(); ++i) {
        if (!value.starts_with(query.columnCodes[i])) continue;
        line.m_dAmounts[i] = query.sign * sum;
        line.m_dBalance += sum;
        if (month) month->m_dAmounts[i] += query.sign * sum;
    }
}

// The statement with the selection's values and then the months bound.
void Bind(platform::Statement& statement, const CkBoundWhere& where, const std::vector<std::string>& months) {
    // The inner call binds the condition's values first and hands its result on to the call for
    // the months. The month placeholders must therefore follow the condition in every statement
    // that uses this.
    BindTexts(statement, months, BindTexts(statement, where.values));
}

class ColumnReader {
  public:
    ColumnReader(const CkColumnQuery& query, std::vector<CZwBookColLine>& lines, CDaoDatabase* db)
        : query_(query),
          lines_(lines),
          db_(db),
          where_(BindPmCondition(query.selection)),
          expression_(ColumnExpression(query)),
          columns_(static_cast<int>(query.columnCodes.size())) {}

    void Opening() {
        CZwBookColLine open;
        open.SetColumnCount(columns_);
        platform::Statement rows(*db_, "Select Sum(F*MY)," + expression_ + " From PM " + where_.text +
                                           " And (TT<? Or Cer='') Group By " + expression_);
        Bind(rows, where_, {query_.startMonth});
        int count = 0;
        // The count goes by groups read, not by columns hit, so an opening whose codes match no
        // column still gives a line.
        for (; rows.step(); ++count)
            Spread(query_, rows.text(1), rows.real(0), open, nullptr);
        if (count == 0) return;
        SetDate(open, calendar_.GetMonthDate(db_, TextToInt(query_.startMonth), false));
        open.m_strSummary = "期初余额汇总";
        lines_.push_back(open);
    }

    // The year row starts from the opening line, so its totals and balances carry the opening.
    void StartYear() {
        if (lines_.empty()) {
            // Without an opening the year row still needs its columns, because both kinds of lines
            // start as copies of it.
            year_.SetColumnCount(columns_);
        } else {
            year_ = lines_.front();
        }
    }

    // Control break over rows ordered by date and voucher. A voucher's groups gather in `pending`,
    // which is written when the next voucher begins; the turn after the last row writes what is
    // left.
    void VoucherLines() {
        CZwBookColLine month;
        month.SetColumnCount(columns_);
        // The copy brings the opening balance along; only the amounts are cleared, so the balance
        // runs on from voucher to voucher.
        CZwBookColLine pending = year_;
        pending.ZeroAmounts();
        std::string date, voucher, tt;
        int count = 0;
        platform::Statement rows(*db_, "Select Sum(F*MY),RTrim(TT),RTrim(Cer)," + expression_ +
                                           ",Max(T),RTrim(Max(Mry)) From PM " + where_.text +
                                           " And TT>=? And TT<=? And Cer<>'' Group By TT,Cer," + expression_ +
                                           " Order By Max(T),Cer");
        Bind(rows, where_, {query_.startMonth, query_.endMonth});
        for (;;) {
            const bool end = !rows.step();
            const std::string rowDate = end ? "" : rows.text(4);
            const std::string rowVoucher = end ? "" : rows.text(2);
            const std::string rowMonth = end ? "" : rows.text(1);
            // An empty date means that no row has been taken yet, so nothing is pending on the
            // first turn.
            if (!date.empty() && (end || rowDate != date || rowVoucher != voucher)) {
                lines_.push_back(pending);
                pending.ZeroAmounts();
                ++count;
            }
            // The month closes after its last voucher is written and before the new row changes
            // `pending`, whose balance is still that of the month's end. A month of one voucher
            // gets just the year line, since its total would repeat the voucher; a month of two or
            // more gets both.
            if ((end || rowMonth != tt) && count > 0) {
                SetDate(month, LastDay(db_, calendar_, tt));
                month.m_strVoucher.clear();
                month.m_strSummary = "本 月 合 计";
                month.m_dBalance = pending.m_dBalance;
                if (count > 1) lines_.push_back(month);
                CloseMonth(month);
                count = 0;
            }
            if (end) return;
            date = rowDate;
            voucher = rowVoucher;
            tt = rowMonth;
            SetDate(pending, date);
            pending.m_strVoucher = voucher;
            pending.m_strSummary = rows.text(5);
            Spread(query_, rows.text(3), rows.real(0), pending, &month);
        }
    }

    // The same control break with the month as its only key. Here the month line is the detail
    // itself, so it is written even for a month with one voucher.
    void MonthLines() {
        CZwBookColLine month = year_;
        month.ZeroAmounts();
        std::string tt;
        platform::Statement rows(*db_, "Select Sum(F*MY),RTrim(TT)," + expression_ + " From PM " +
                                           where_.text + " And TT>=? And TT<=? And Cer<>'' Group By TT," +
                                           expression_ + " Order By TT");
        Bind(rows, where_, {query_.startMonth, query_.endMonth});
        for (;;) {
            const bool end = !rows.step();
            const std::string rowMonth = end ? "" : rows.text(1);
            if (!tt.empty() && (end || rowMonth != tt)) {
                SetDate(month, LastDay(db_, calendar_, tt));
                month.m_strVoucher.clear();
                month.m_strSummary = "本 月 合 计";
                lines_.push_back(month);
                CloseMonth(month);
            }
            if (end) return;
            tt = rowMonth;
            // The balance is never reset: each month runs on from the month before.
            Spread(query_, rows.text(2), rows.real(0), month, nullptr);
        }
    }

  private:
    // The month row joins the year row, whose copy "本 年 累 计" follows; the month starts again.
    void CloseMonth(CZwBookColLine& month) {
        // The month must already be written by the caller if it is wanted, because its amounts are
        // cleared here.
        year_.Add(month);
        year_.m_strSummary = "本 年 累 计";
        lines_.push_back(year_);
        month.ZeroAmounts();
    }

    // References to the caller's objects: both have to outlive the reader.
    const CkColumnQuery& query_;
    std::vector<CZwBookColLine>& lines_;
    CDaoDatabase* db_;
    CkBoundWhere where_;
    std::string expression_;
    int columns_;
    CKwMonthArray calendar_;
    CZwBookColLine year_;
};

}  // namespace

// Appends to all three lists in step, so index i means the same column in each. The answer counts
// the units added here, not what the list held before.
int ListUnitColumns(CkColumnList& columns, CDaoDatabase* db) {
    std::vector<CCkDw> units;
    CCkDw::LoadAll(units, db);
    for (const CCkDw& unit : units) {
        columns.codes.push_back(unit.KNO);
        columns.names.push_back(unit.NA);
        columns.widths.push_back(kColumnWidth);
    }
    return static_cast<int>(units.size());
}

int ListProjectColumns(const std::string& projectCode, CkColumnList& columns, CDaoDatabase* db) {
    std::vector<CCkKm> projects;
    CCkKm(projectCode).SelectFields(db, projects, scopeChildren);
    for (const CCkKm& project : projects) {
        columns.codes.push_back(project.GetCode());
        columns.names.push_back(project.Name());
        columns.widths.push_back(kColumnWidth);
    }
    return static_cast<int>(projects.size());
}

int LoadPmColumnLines(const CkColumnQuery& query, std::vector<CZwBookColLine>& lines, CDaoDatabase* db) {
    ColumnReader reader(query, lines, db);
    reader.Opening();
    reader.StartYear();
    if (query.byMonth)
        reader.MonthLines();
    else
        reader.VoucherLines();
    return static_cast<int>(lines.size());
}
