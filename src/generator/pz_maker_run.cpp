/*
 * Turns source documents into the debit and credit lines of a voucher. Run picks one of three
 * paths by generator kind; each lets the user choose documents or a month, loads the source rows,
 * refuses amounts that are not numbers, and runs its steps inside ReadRelations, where AddLines
 * spreads the rows over the relations of a category. m_Lines and m_Origins grow together and share
 * an index until Finish merges them, checks the amount limit and reports what was left out.
 * m_Documents and m_WithAmount must be complete by then, since EmptyDocuments compares them. Run
 * returns 1 when the lines stand, and 0 when nothing was chosen, found or accepted.
 */
#include "generator/pz_maker_run.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "core/read_state.h"
#include "core/sys_cs_row.h"
#include "generator/booked_record_sql.h"
#include "generator/chooser_refusals.h"
#include "platform/prompt.h"

namespace {

// These values are also compared with the F column of the source rows in steps by direction, so
// they must stay 1 and -1 as stored there.
constexpr int kDebit = 1;
constexpr int kCredit = -1;
// Amounts are sums of doubles, so one whose absolute value is no greater than this counts as none.
constexpr double kNoAmount = 0.00001;

// The business kind each generator kind reads.
constexpr int kYw[] = {0, 1, 2, 3, 4, 5, 1, 0, 1};

bool Match(const std::string& sourceCode, const std::string& relationCode) {
    return IsCodeWithin(sourceCode, relationCode, "-");
}

// Which amounts of a source row are stored as text or bytes, as AmountFields bits, for the columns in
// the order of the bits given.
std::string NotNumbersSql(std::initializer_list<std::pair<const char*, unsigned>> columns) {
    // Each comparison yields 0 or 1 and is multiplied by its bit; as the bits differ, their sum
    // equals their union. A NULL amount is neither text nor blob and is not flagged.
    std::string sql;
    for (const auto& [column, bit] : columns)
        sql += std::string(sql.empty() ? "" : "+") + "(TypeOf(" + column + ") In ('text','blob'))*" +
               std::to_string(bit);
    return sql;
}

// How a step treats a source line: whether it applies (a step by direction takes the lines of its
// side), whether a relation takes it, its amount and its codes as the category's items name them.
template <class Applies, class Takes, class Amount, class Codes>
struct LineRule {
    // The amount columns the step reads, kept with its lines so that a refusal can name them. It
    // must agree with what the amount callable adds up.
    unsigned fields;
    Applies applies;
    Takes takes;
    Amount amount;
    Codes codes;
};

// The first source line with an amount that is no number: its document and field.
template <class Line>
std::string NotANumber(const std::vector<Line>& lines) {
    // A value and its two's complement share only the lowest set bit, so a line with several bad
    // fields is reported by one of them: 6 (binary 110) gives 2 (binary 010).
    for (const Line& line : lines)
        if (line.NotNumbers != 0)
            return NotANumberText(line.Document, line.NotNumbers & (~line.NotNumbers + 1));
    return {};
}

}  // namespace

// Both objects are held without ownership and must outlive the run.
CPzMakerRun::CPzMakerRun(CPzMaker& maker, CDaoDatabase* source) : maker_(maker), source_(source) {}

// A negative value counts as 1, so the tests for 0 that switch the tax steps on fail for it.
// Fractions are cut off.
int CPzMakerRun::Option(int number) const {
    const double value = CSysCsRow(source_).GetNumber(1, number);
    return value < 0 ? 1 : static_cast<int>(value);
}

// The range check comes first because kind indexes kYw. Kinds 0, 5 and 6 read goods documents, 1
// to 4 a month's costing, 7 and 8 settlements; kinds may share a business kind, as 1, 6 and 8 do,
// and still take different paths.
int CPzMakerRun::Run() {
    const int kind = maker_.CurrentIndex();
    if (kind < 0 || kind > 8) return 0;
    m_nYw = kYw[kind];
    if (kind == 0 || kind == 5 || kind == 6) return MakeFromGoodsDocs();
    if (kind >= 1 && kind <= 4) return MakeFromCostSheet();
    return MakeFromSettlements();
}

// Adds one entry per relation of the category, even one that stays at 0, and sums into it the
// source lines the relation takes. A line goes to the first relation that takes it, in the order
// LoadLinks returns them, so it is never counted twice within a step. Lines no relation takes are
// handed to NoteLeftOut.
template <class Line, class Rule>
void CPzMakerRun::AddLines(const std::vector<Line>& lines, int f, int category, const std::string& summary,
                           const Rule& rule) {
    const int source = maker_.Kinds()[static_cast<std::size_t>(maker_.CurrentIndex())].SourceIndex;
    std::vector<PzRelation> relations;
    maker_.LoadLinks(source, category, relations);
    std::vector<CPzLine> entries(relations.size());
    // Built to the same length as entries, so that both can be appended in step and Finish can
    // pair them by index.
    std::vector<Origin> origins(relations.size(), Origin{{}, rule.fields});
    for (std::size_t i = 0; i < relations.size(); ++i) {
        entries[i].m_strSummary = summary;
        entries[i].m_strAccount = relations[i][0];
        entries[i].m_nDirection = f;
    }
    // Remembers the last document put in m_WithAmount, so a run of its lines causes one insertion.
    // It points into lines, which outlives the loop.
    const std::string* lastWithAmount = nullptr;
    for (const Line& line : lines) {
        if (!rule.applies(line)) continue;
        const double value = rule.amount(line);
        const bool some = std::fabs(value) > kNoAmount;
        // Recorded before a relation is sought: a document whose lines are all left out still has
        // an amount and must not be reported as empty.
        if (some && (!lastWithAmount || *lastWithAmount != line.Document)) {
            m_WithAmount.insert(line.Document);
            lastWithAmount = &line.Document;
        }
        std::size_t i = 0;
        while (i < relations.size() && !rule.takes(line, relations[i]))
            ++i;
        if (i == relations.size()) {
            if (some) NoteLeftOut(category, rule.codes(line), rule.fields, line.Document, value);
            continue;
        }
        entries[i].m_dAmount += value;
        std::vector<std::string>& documents = origins[i].documents;
        // Drops only repeats that follow each other; a document that comes back later is listed
        // again, and Finish removes such repeats when it names documents.
        if (documents.empty() || documents.back() != line.Document) documents.push_back(line.Document);
    }
    m_Lines.insert(m_Lines.end(), entries.begin(), entries.end());
    m_Origins.insert(m_Origins.end(), origins.begin(), origins.end());
}

// Collects the document numbers in order of first appearance, each once. The cost sheet path needs
// this because its m_strKey holds a month and not a list of documents.
template <class Line>
void CPzMakerRun::NoteDocuments(const std::vector<Line>& lines) {
    std::unordered_set<std::string> seen;
    for (const Line& line : lines)
        if ((m_Documents.empty() || m_Documents.back() != line.Document) && seen.insert(line.Document).second)
            m_Documents.push_back(line.Document);
}

// Gathers left-out lines into one group per category, amount fields and item codes, adding up
// their signed amounts and listing their documents. The codes must come in the order of the
// category's captions.
void CPzMakerRun::NoteLeftOut(int category, std::vector<std::string> codes, unsigned fields,
                              const std::string& document, double amount) {
    const int source = maker_.Kinds()[static_cast<std::size_t>(maker_.CurrentIndex())].SourceIndex;
    const CPzMakerCategory* named = maker_.Category(source, category);
    // The codes as the category's items name them: "仓库“A”".
    std::vector<std::string> items;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        std::string caption =
            named && i < named->ItemCaptions.size() ? named->ItemCaptions[i] : std::string();
        std::erase(caption, ' ');
        items.push_back(caption + "“" + codes[i] + "”");
    }
    // The separator keeps neighbouring parts apart, so category 1 with fields 23 cannot give the
    // same key as category 12 with fields 3. The key is built before items is moved into the
    // group.
    std::string key = std::to_string(category) + '\x1f' + std::to_string(fields);
    for (const std::string& item : items)
        key += '\x1f' + item;
    // The index holds the position the new group is about to take; for a known key the stored
    // position is returned and m_LeftOut does not grow.
    const auto [at, added] = m_LeftOutIndex.try_emplace(key, m_LeftOut.size());
    if (added)
        m_LeftOut.push_back(
            {named ? named->Name : std::to_string(category), std::move(items), fields, 0, {}});
    LeftOutLines& group = m_LeftOut[at->second];
    group.amount += amount;
    if (group.documents.empty() || group.documents.back() != document) group.documents.push_back(document);
}

// Meaningful only after all steps have run, since each step can add documents to m_WithAmount.
std::vector<std::string> CPzMakerRun::EmptyDocuments() const {
    std::vector<std::string> empty;
    for (const std::string& document : m_Documents)
        if (!m_WithAmount.contains(document)) empty.push_back(document);
    return empty;
}

// Maps goods document lines for one step. Category 0 needs both codes to match, r[1] against CNo
// and r[2] against KNo; 1 to 5 go by KNo, 6 and 7 by FNo.
void CPzMakerRun::AddDocumentLines(const std::vector<DocumentLine>& lines, int f, int category,
                                   const std::string& summary) {
    const int kind = maker_.CurrentIndex();
    const bool byDirection = kind == 4 || kind == 5;
    // The tax joins the payable or receivable only if it is also booked as a line of its own. With
    // payableTax set, a purchase of 100 with tax 13 gives debits of 100 and 13 and one credit of
    // 113, so the sides agree.
    const bool payableTax = Option(2) == 0 && Option(7) != 0;
    const bool receivableTax = Option(3) == 0 && Option(6) != 0;
    // Indexed by category and parallel to the amount switch below: a category that reads another
    // column there needs its entry changed here too.
    static constexpr unsigned kFields[] = {kCostAmount, kSalesAmount, kCostAmount, kCostAmount,
                                           kTaxAmount,  kTaxAmount,   kCostAmount, kSalesAmount};
    unsigned fields = category >= 0 && category < 8 ? kFields[category] : kCostAmount;
    if ((category == 6 && payableTax) || (category == 7 && receivableTax)) fields |= kTaxAmount;
    AddLines(lines, f, category, summary,
             LineRule{fields, [&](const DocumentLine& l) { return !byDirection || l.F == f; },
                      [&](const DocumentLine& l, const PzRelation& r) {
                          if (category == 0) return Match(l.KNo, r[2]) && Match(l.CNo, r[1]);
                          if (category >= 1 && category <= 5) return Match(l.KNo, r[1]);
                          if (category == 6 || category == 7) return Match(l.FNO, r[1]);
                          return false;
                      },
                      [&](const DocumentLine& l) {
                          switch (category) {
                              case 1:
                                  return l.Mys;
                              case 4:
                              case 5:
                                  return l.Tax;
                              case 6:
                                  return l.My + (payableTax ? l.Tax : 0);
                              case 7:
                                  return l.Mys + (receivableTax ? l.Tax : 0);
                              default:
                                  return l.My;
                          }
                      },
                      [&](const DocumentLine& l) {
                          if (category == 0) return std::vector<std::string>{l.CNo, l.KNo};
                          if (category == 6 || category == 7) return std::vector<std::string>{l.FNO};
                          return std::vector<std::string>{l.KNo};
                      }});
}

// Maps costing rows for one step. Categories 3, 9 and 10 match on FNO, the others on KNO, and
// category 0 also on CNO. Category 10 takes the margin: with MYS 120 and MY 100, a transfer is
// debited 120 in category 9 and credited 100 in category 0 and 20 in category 10.
void CPzMakerRun::AddCostSheetLines(const std::vector<CostRow>& rows, int f, int category,
                                    const std::string& summary) {
    const bool byDirection = maker_.CurrentIndex() == 4;
    const unsigned fields = category == 9    ? kSalesAmount
                            : category == 10 ? kSalesAmount | kCostAmount
                                             : kCostAmount;
    const bool byPartner = category == 3 || category == 9 || category == 10;
    AddLines(rows, f, category, summary,
             LineRule{fields, [&](const CostRow& row) { return !byDirection || row.F == f; },
                      [&](const CostRow& row, const PzRelation& r) {
                          const std::string& code = category == 0 ? r[2] : r[1];
                          if (!Match(byPartner ? row.FNO : row.KNO, code)) return false;
                          return category != 0 || Match(row.CNO, r[1]);
                      },
                      [&](const CostRow& row) {
                          if (category == 9) return row.MYS;
                          if (category == 10) return row.MYS - row.MY;
                          return row.MY;
                      },
                      [&](const CostRow& row) {
                          if (category == 0) return std::vector<std::string>{row.CNO, row.KNO};
                          return std::vector<std::string>{byPartner ? row.FNO : row.KNO};
                      }});
}

// Category 8 matches on KNo, the others on FNo. Every settlement line applies to both sides of the
// voucher.
void CPzMakerRun::AddSettlementLines(const std::vector<SettlementLine>& lines, int f, int category,
                                     const std::string& summary) {
    AddLines(lines, f, category, summary,
             LineRule{kSettlementAmount, [](const SettlementLine&) { return true; },
                      [&](const SettlementLine& l, const PzRelation& r) {
                          return Match(category == 8 ? l.KNo : l.FNo, r[1]);
                      },
                      [](const SettlementLine& l) { return l.My; },
                      [&](const SettlementLine& l) {
                          return std::vector<std::string>{category == 8 ? l.KNo : l.FNo};
                      }});
}

// One statement over all chosen documents, in the order they were chosen, each by its lines' order.
std::vector<CPzMakerRun::DocumentLine> CPzMakerRun::LoadDocumentLines() const {
    std::vector<DocumentLine> lines;
    // Fills the temporary table the statement joins, so it must run before the statement is
    // prepared.
    FillChosenDocuments(*source_, m_strKey);
    // In SQLite a Cross Join keeps the left table as the outer loop, so P3 is searched once per
    // chosen document. The order by position keeps a document's lines together, which the checks
    // for repeated documents in AddLines profit from. Columns are read by position and must match
    // the order of DocumentLine.
    platform::Statement set(
        *source_,
        "Select Trim(p.CNO),Trim(p.KNO),Trim(p.FNO),p.F,p.MY,p.MYS,p.Tax,RTrim(p.GNO)," +
            NotNumbersSql({{"p.MY", kCostAmount}, {"p.MYS", kSalesAmount}, {"p.Tax", kTaxAmount}}) +
            " From temp.PzMakerChosen c Cross Join P3 p On p.YW=? And p.GNO=c.No Order By c.Pos,p.RN");
    const std::string yw = std::to_string(m_nYw);
    set.bind(1, std::string_view(yw));
    while (set.step())
        lines.push_back({set.text(0), set.text(1), set.text(2), static_cast<int>(set.int64(3)), set.real(4),
                         set.real(5), set.real(6), set.text(7), static_cast<unsigned>(set.int64(8))});
    return lines;
}

// Works like LoadDocumentLines, on MoneySheet and with a single amount. FNO is selected before
// KNO, the order in which SettlementLine is filled.
std::vector<CPzMakerRun::SettlementLine> CPzMakerRun::LoadSettlementLines() const {
    std::vector<SettlementLine> lines;
    FillChosenDocuments(*source_, m_strKey);
    platform::Statement set(*source_,
                            "Select Trim(m.FNO),Trim(m.KNO),m.My,RTrim(m.JNO)," +
                                NotNumbersSql({{"m.My", kSettlementAmount}}) +
                                " From temp.PzMakerChosen c Cross Join MoneySheet m On m.Yw=? And m.JNO=c.No "
                                "Order By c.Pos,m.GNo");
    const std::string yw = std::to_string(m_nYw);
    set.bind(1, std::string_view(yw));
    while (set.step())
        lines.push_back(
            {set.text(0), set.text(1), set.real(2), set.text(3), static_cast<unsigned>(set.int64(4))});
    return lines;
}

// Kind 0 books purchases, kind 5 stock adjustments and kind 6 sales. The amounts are checked
// before any relation is read, so a refused run has built no lines.
int CPzMakerRun::MakeFromGoodsDocs() {
    if (!ChooseDocuments()) return 0;
    const std::vector<DocumentLine> lines = LoadDocumentLines();
    if (const std::string reason = NotANumber(lines); !reason.empty()) return Refuse(reason);
    // Taken from the choice and not from the lines, so a chosen document without any line is still
    // known and can be reported as empty.
    m_Documents = SplitDocumentNumbers(m_strKey);
    ReadRelations([&] {
        switch (maker_.CurrentIndex()) {
            case 0:
                AddDocumentLines(lines, kDebit, 0, "购进");
                if (Option(2) == 0) AddDocumentLines(lines, kDebit, 4, "进项税");
                AddDocumentLines(lines, kCredit, 6, "应付购货款");
                break;
            case 5:
                // Both steps use category 0; the direction test in AddDocumentLines sends each
                // source line to the side its F names, so none is booked on both.
                AddDocumentLines(lines, kDebit, 0, "处理存货损溢");
                AddDocumentLines(lines, kCredit, 0, "处理存货损溢");
                break;
            default:
                AddDocumentLines(lines, kDebit, 7, "应收销货款");
                AddDocumentLines(lines, kCredit, 1, "销售收入");
                if (Option(3) == 0) AddDocumentLines(lines, kCredit, 5, "销项税");
                break;
        }
    });
    return Finish();
}

// The key is a month here. The block around the query ends the statement before a message box can
// open, so no read stays open while the user is being told something.
int CPzMakerRun::MakeFromCostSheet() {
    if (!ChooseCostMonth()) return 0;
    std::vector<CostRow> rows;
    {
        // The month's documents of an earlier year (the file carried over) are that year's costing.
        const std::string earlier = booked::HeadDatedBefore("h.PT", booked::YearText(*Maker().Ledger()));
        platform::Statement set(*source_, "Select Trim(KNO),Trim(CNO),Trim(FNO),F,MY,MYS,RTrim(GNO)," +
                                              NotNumbersSql({{"MY", kCostAmount}, {"MYS", kSalesAmount}}) +
                                              " From P3 Where PTT=? And YW=? And Not Exists(Select 1 From "
                                              "GdDir h Where h.Yw=P3.YW And h.GNo=P3.GNO And " +
                                              earlier + ")");
        const std::string yw = std::to_string(m_nYw);
        set.bind(1, std::string_view(m_strKey)).bind(2, std::string_view(yw));
        while (set.step())
            rows.push_back({set.text(0), set.text(1), set.text(2), static_cast<long>(set.int64(3)),
                            set.real(4), set.real(5), set.text(6), static_cast<unsigned>(set.int64(7))});
    }
    if (rows.empty()) {
        platform::prompt().message("本月无此类存货单据!", platform::Icon::Stop);
        return 0;
    }
    if (const std::string reason = NotANumber(rows); !reason.empty()) return Refuse(reason);
    NoteDocuments(rows);
    struct Step {
        int kind, f, category;
        const char* summary;
    };
    // The steps of each kind in the order their lines appear in the voucher. Kind 4 uses category
    // 0 on both sides, which works because AddCostSheetLines splits its rows by direction.
    static constexpr Step kSteps[] = {
        {1, kDebit, 2, "销售成本"},      {1, kCredit, 0, "销售成本"},    {2, kDebit, 9, "内部调拨转入"},
        {2, kCredit, 0, "内部调拨转出"}, {2, kCredit, 10, "进销差价"},   {3, kDebit, 3, "领用存货成本"},
        {3, kCredit, 0, "领用存货成本"}, {4, kDebit, 0, "移库存货成本"}, {4, kCredit, 0, "移库存货成本"},
    };
    ReadRelations([&] {
        for (const Step& step : kSteps)
            if (step.kind == maker_.CurrentIndex())
                AddCostSheetLines(rows, step.f, step.category, step.summary);
    });
    return Finish();
}

// Kind 7 pays: debit by category 6, credit by category 8. Kind 8 receives: debit by category 8,
// credit by category 7.
int CPzMakerRun::MakeFromSettlements() {
    if (!ChooseSettlements()) return 0;
    const std::vector<SettlementLine> lines = LoadSettlementLines();
    if (const std::string reason = NotANumber(lines); !reason.empty()) return Refuse(reason);
    m_Documents = SplitDocumentNumbers(m_strKey);
    ReadRelations([&] {
        const bool paying = maker_.CurrentIndex() == 7;
        AddSettlementLines(lines, kDebit, paying ? 6 : 8, paying ? "付货款" : "收货款");
        AddSettlementLines(lines, kCredit, paying ? 8 : 7, paying ? "付货款" : "收货款");
    });
    return Finish();
}

// Holds one read state of the ledger over the whole callback, so all steps see the same relations,
// and notes the latest code change within it, so m_ReadAt belongs to the accounts read. The state
// ends on return, before Finish can show a message.
void CPzMakerRun::ReadRelations(const std::function<void()>& addLines) {
    CDaoDatabase* ledger = maker_.Ledger();
    std::optional<OneReadState> reading;
    if (ledger) reading.emplace(*ledger);
    m_ReadAt = code_moves::Latest(ledger);
    addLines();
}

// Tells the reason and drops the lines, their origins and the key, so a caller finds nothing to
// book. The 0 is passed on as the result of the run.
int CPzMakerRun::Refuse(const std::string& reason) {
    platform::prompt().message(reason, platform::Icon::Stop);
    m_Lines.clear();
    m_Origins.clear();
    m_strKey.clear();
    return 0;
}

// The voucher window shows each amount rounded to cents in fourteen integer digits: a merged line
// beyond that is refused here, naming what it was summed from, before any document is marked.
int CPzMakerRun::Finish() {
    // m_Lines is compacted in place while m_Origins still has the old indexes; the returned map
    // links the two until the merged origins replace the old ones.
    const std::vector<std::size_t> into = CompactLines(m_Lines);
    std::vector<Origin> merged(m_Lines.size());
    for (std::size_t i = 0; i < into.size(); ++i) {
        if (into[i] == kDropped) continue;
        Origin& origin = merged[into[i]];
        origin.fields |= m_Origins[i].fields;
        origin.documents.insert(origin.documents.end(), m_Origins[i].documents.begin(),
                                m_Origins[i].documents.end());
    }
    m_Origins = std::move(merged);
    for (std::size_t i = 0; i < m_Lines.size(); ++i) {
        if (std::fabs(m_Lines[i].m_dAmount) <= kVoucherAmountLimit) continue;
        std::vector<std::string> documents;
        // Origins of merged lines can name a document several times, for instance when two
        // relations share an account; the set keeps the first mention and the order.
        std::set<std::string> named;
        for (const std::string& document : m_Origins[i].documents)
            if (named.insert(document).second) documents.push_back(document);
        return Refuse(OversizedLineText(documents, m_Origins[i].fields, m_Lines[i].m_strAccount,
                                        m_Lines[i].m_nDirection));
    }
    // Lines are left out only as the relations have it; the user hears of it before any voucher holds
    // the rest, and a run left with no line names its documents.
    const std::string leftOut = LeftOutText(m_LeftOut, EmptyDocuments(), !m_Lines.empty());
    if (m_Lines.empty() && !leftOut.empty()) return Refuse(leftOut);
    if (!leftOut.empty()) platform::prompt().message(leftOut, platform::Icon::Exclamation);
    return 1;
}

// Merges lines of the same account and direction and drops those without an amount, returning each
// old line's new index or kDropped. Debit and credit of one account are never set off, and the
// first line's summary stays. Debits of 100, 0 and 50 to A with 13 to B between the last two
// become A 150 and B 13, and the map reads 0, dropped, 1, 0.
std::vector<std::size_t> CPzMakerRun::CompactLines(std::vector<CPzLine>& lines) {
    std::vector<std::size_t> into(lines.size(), kDropped);
    std::vector<CPzLine> kept;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Tested before merging, so opposite amounts that cancel within a merged line leave that
        // line in place.
        if (std::fabs(lines[i].m_dAmount) <= kNoAmount) continue;
        const auto same = std::find_if(kept.begin(), kept.end(), [&](const CPzLine& line) {
            return line.m_strAccount == lines[i].m_strAccount && line.m_nDirection == lines[i].m_nDirection;
        });
        if (same == kept.end()) {
            into[i] = kept.size();
            kept.push_back(lines[i]);
        } else {
            same->m_dAmount += lines[i].m_dAmount;
            into[i] = static_cast<std::size_t>(same - kept.begin());
        }
    }
    lines = std::move(kept);
    return into;
}
