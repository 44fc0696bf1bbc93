// The default definitions of the four book kinds and the multi-columns a multi-column book inserts
// after its summary column.
#include "books/zw_sanl_doc.h"

#include <algorithm>

#include "platform/gbk.h"

namespace {

using namespace sanl_column;

// One row of the default column table. presence says which books take the row, and name says where
// its wording comes from: fixed uses text, the other two build it from the kind of book. Rows with
// their own text can leave name out.
struct DefaultColumn {
    int type;
    int fact;
    int less;
    int more;
    const char* text;  // null: the quantity or price name of the kind
    enum Presence { always, voucher, quantity, amount } presence;
    enum Name { fixed, quantityName, priceName } name = fixed;
};

// The order here is the order in which the columns enter a definition. A row with null text must
// also name quantityName or priceName, or the column is set with an empty text. Balance is marked
// always while debit and credit are marked amount, because a multi-column book drops those two but
// keeps its balance.
constexpr DefaultColumn kColumns[] = {
    {2, 404, 0, 0, "年/STRING/MID", DefaultColumn::always},
    {103, 202, 0, 0, "月/STRING/MID", DefaultColumn::always},
    {104, 202, 0, 0, "日/STRING/MID", DefaultColumn::always},
    {5, 404, 0, 0, "凭证\\号码/STRING/MID", DefaultColumn::voucher},
    {106, 4040, 0, 0, "摘        要/STRING/LEFT", DefaultColumn::always},
    {130, 1010, 0, 4, nullptr, DefaultColumn::quantity, DefaultColumn::quantityName},
    {140, 1010, 2, 4, nullptr, DefaultColumn::quantity, DefaultColumn::priceName},
    {20, 1212, 2, 2, "借方发生额/NUMBER/RIGHT", DefaultColumn::amount},
    {132, 1010, 0, 4, nullptr, DefaultColumn::quantity, DefaultColumn::quantityName},
    {142, 1010, 2, 4, nullptr, DefaultColumn::quantity, DefaultColumn::priceName},
    {22, 1212, 2, 2, "贷方发生额/NUMBER/RIGHT", DefaultColumn::amount},
    {23, 303, 0, 0, "余额方向/STRING/MID", DefaultColumn::always},
    {134, 1010, 0, 4, nullptr, DefaultColumn::quantity, DefaultColumn::quantityName},
    {144, 1010, 2, 4, nullptr, DefaultColumn::quantity, DefaultColumn::priceName},
    {24, 1212, 2, 2, "余      额/NUMBER/RIGHT", DefaultColumn::always},
    {50, 303, 0, 0, "操\\作\\员/STRING/MID", DefaultColumn::always},
};

struct DefaultNote {
    int tail;
    int row;
    int percent;
    const char* name;
    const char* text;  // null: the auxiliary label of the kind
    bool auxiliaryOnly;
};

// The view fills account code, account name, date and auxiliary value by comparing the note's name
// with these strings in PrepareNoteField. A name changed here must change there too, or the
// printed note keeps its placeholder text.
constexpr DefaultNote kNotes[] = {
    {0, 0, 1, "账户代码前导", "账户代码：", false}, {0, 0, 10, "账户代码", "系统生成", false},
    {0, 1, 1, "账户名称前导", "账户名称：", false}, {0, 1, 10, "账户名称", "系统生成", false},
    {0, 0, 45, "日期", "系统生成", false},          {0, 0, 80, "辅助核算类型名", nullptr, true},
    {0, 0, 88, "辅助核算", "系统生成", true},       {0, 1, 88, "页码", "第 #pp 页", false},
    {0, 1, 89, "套打页码", "#pp", false},           {1, 0, 0, "主管前导", "会计主管：", false},
    {1, 0, 10, "主管名", "系统生成", false},        {1, 0, 80, "制表员前导", "制表：", false},
    {1, 0, 88, "操作员(制表)", "", false},
};

// These two kinds share the quantity and price columns and the auxiliary notes. A currency book
// uses the same column codes under other names.
bool IsAccountPage(int form) {
    return form == CZwSanLDoc::kQuantityBook || form == CZwSanLDoc::kCurrencyBook;
}

std::string QuantityName(int form) {
    return form == CZwSanLDoc::kCurrencyBook ? "外币数" : "数  量";
}

std::string PriceName(int form) {
    return form == CZwSanLDoc::kCurrencyBook ? "汇  率" : "单  价";
}

// Builds heading blocks on a definition by display positions counted from 1.
class TopWords {
  public:
    // The halving rounds down, so the lower captions get the spare row: 3 rows give the upper
    // caption row 1 and the lower ones rows 2 to 3. With a single row upper_ is 0 and Upper would
    // span rows 1 to 0, so callers test nTopNum before using Upper or Lower.
    explicit TopWords(CFormDef& def) : def_(def), rows_(def.nTopNum), upper_(def.nTopNum / 2) {}

    // Callers read 0 as "not displayed", which rests on FindDisplayColumn answering -1 for such a
    // column.
    int Position(int code) const { return def_.FindDisplayColumn(code) + 1; }
    void Add(int col1, int row1, int col2, int row2, const std::string& words) {
        CFormTopWord word;
        word.Set(col1, row1, col2, row2, words);
        def_.topWords.push_back(word);
    }
    void Upper(int col1, int col2, const std::string& words) { Add(col1, 1, col2, upper_, words); }
    void Lower(int col, const std::string& words) { Add(col, upper_ + 1, col, rows_, words); }
    void Full(int col1, int col2, const std::string& words) { Add(col1, 1, col2, rows_, words); }

    // A caption over the group and one caption per displayed column below it, when at least `least`
    // of the group are displayed; else the columns' own full-height headings.
    void Group(CKwDoc& doc, const std::vector<std::pair<int, std::string>>& columns, std::size_t least,
               const std::string& caption) {
        // shown keeps the order of the list passed in, and its first and last entries become the
        // ends of the caption. The list must therefore follow the display order.
        std::vector<std::pair<int, std::string>> shown;
        for (const auto& [code, words] : columns)
            if (Position(code) > 0) shown.emplace_back(Position(code), words);
        // In an amount book the debit group has one displayed column of the three it needs, so the
        // amount gets a heading of its own. In a quantity book all three are displayed and share
        // the caption.
        if (shown.size() < least) {
            for (const auto& [code, words] : columns)
                doc.AddColumnTopWords(&def_, {code});
            return;
        }
        Upper(shown.front().first, shown.back().first, caption);
        for (const auto& [position, words] : shown)
            Lower(position, words);
    }

  private:
    CFormDef& def_;
    int rows_;
    int upper_;
};

}  // namespace

void CZwSanLDoc::DefineDefaultTitle(CFormDef* def) {
    def->sFna = "会计账簿";
    def->nOpen = 0;
    def->nTopNum = 3;
}

// Rebuilds the list from kColumns, dropping the rows whose presence does not fit. Of the 16 rows
// an amount book keeps 10, without the six for quantity and price; a multi-column book also loses
// debit and credit and keeps 8. Tab 2 takes one more away, the voucher.
void CZwSanLDoc::DefineDefaultColumns(CFormDef* def) {
    const int form = def->nForm;
    const bool withVoucher = GetTabIndex() != 2;
    const bool withQuantity = IsAccountPage(form);
    const bool withAmount = form != kMultiColumnBook;
    def->columns.clear();
    for (const DefaultColumn& c : kColumns) {
        if (c.presence == DefaultColumn::voucher && !withVoucher) continue;
        if (c.presence == DefaultColumn::quantity && !withQuantity) continue;
        if (c.presence == DefaultColumn::amount && !withAmount) continue;
        std::string text = c.text ? c.text : "";
        // The kind's name gets the same slash-separated ending that the number columns in the
        // table carry.
        if (c.name == DefaultColumn::quantityName) text = QuantityName(form) + "/NUMBER/RIGHT";
        if (c.name == DefaultColumn::priceName) text = PriceName(form) + "/NUMBER/RIGHT";
        CFormColumn column;
        column.Set(c.type, c.fact, c.less, c.more, text);
        def->columns.push_back(column);
    }
    NormaliseDisplayFlags(def);
}

// Gives 1 for a column this kind and tab have by default, 0 for one they lack, and 2 for codes not
// listed, such as year and operator. The cases repeat the presence tests of DefineDefaultColumns,
// so a change to one needs the same change in the other. An index outside the list makes at()
// throw.
int CZwSanLDoc::GetColumnDisplayRule(CFormDef* def, int column) {
    const int form = def->nForm;
    switch (def->columns.at(column).Code()) {
        case kVoucher:
            return GetTabIndex() == 2 ? 0 : 1;
        case kMonth:
        case kDay:
        case kSummary:
        case kDirection:
        case kBalance:
            return 1;
        case kDebit:
        case kCredit:
            return form == kMultiColumnBook ? 0 : 1;
        case kDebitQty:
        case kCreditQty:
        case kBalanceQty:
        case kDebitPrice:
        case kCreditPrice:
        case kBalancePrice:
            return IsAccountPage(form) ? 1 : 0;
        default:
            return 2;
    }
}

void CZwSanLDoc::DefineDefaultNotes(CFormDef* def) {
    const int form = def->nForm;
    def->notes.clear();
    for (const DefaultNote& n : kNotes) {
        if (n.auxiliaryOnly && !IsAccountPage(form)) continue;
        std::string text = n.text ? n.text : (form == kCurrencyBook ? "币    种：" : "数量单位：");
        CFormHeadNote note;
        note.Set(n.tail, n.row, n.percent, 1, 0, n.name, text);
        def->notes.push_back(note);
    }
}

void CZwSanLDoc::DefineDefaultTopWords(CFormDef* def) {
    // A single heading row has no room for a caption above column names, so the base class builds
    // the headings.
    if (def->nTopNum < 2) {
        CKwDoc::DefineDefaultTopWords(def);
        return;
    }
    def->topWords.clear();
    TopWords words(*def);
    // Puts one caption over the given date columns and a name below each. If one of them is hidden
    // it adds nothing and returns false, so the caller can try a shorter list. There must be at
    // least as many captions as codes, since both are walked together.
    const auto dateHeading = [&](std::initializer_list<int> codes,
                                 std::initializer_list<const char*> captions) {
        std::vector<int> positions;
        for (int code : codes)
            positions.push_back(words.Position(code));
        if (std::ranges::find(positions, 0) != positions.end()) return false;
        words.Upper(positions.front(), positions.back(), "#fy");
        auto caption = captions.begin();
        for (int position : positions)
            words.Lower(position, *caption++);
        return true;
    };

    // The year stands apart here, so the date caption covers month and day alone, and direction
    // and balance share one full-height heading if both are displayed.
    if (def->nForm == kMultiColumnBook) {
        AddColumnTopWords(def, {kYear, kVoucher, kSummary});
        if (words.Position(kDirection) > 0 && words.Position(kBalance) > 0)
            words.Full(words.Position(kDirection), words.Position(kBalance), "余  额");
        else
            AddColumnTopWords(def, {kDirection, kBalance});
        if (!dateHeading({kMonth, kDay}, {"月", "日"})) AddColumnTopWords(def, {kMonth, kDay});
        return;
    }

    // The second attempt runs when the first added nothing. If it succeeds, the year must be the
    // hidden column, so no displayed date column is left without a heading.
    if (!dateHeading({kYear, kMonth, kDay}, {"年", "月", "日"}) && !dateHeading({kMonth, kDay}, {"月", "日"}))
        AddColumnTopWords(def, {kYear, kMonth, kDay});
    AddColumnTopWords(def, {kVoucher, kSummary, kOperator});
    const std::string quantity = QuantityName(def->nForm);
    const std::string price = PriceName(def->nForm);
    words.Group(*this, {{kDebitQty, quantity}, {kDebitPrice, price}, {kDebit, "金  额"}}, 3, "借        方");
    words.Group(*this, {{kCreditQty, quantity}, {kCreditPrice, price}, {kCredit, "金  额"}}, 3,
                "贷        方");
    // Two displayed columns are enough here, so an amount book still gets the balance caption over
    // direction and amount.
    words.Group(
        *this,
        {{kDirection, "方\\向"}, {kBalanceQty, quantity}, {kBalancePrice, price}, {kBalance, "金  额"}}, 2,
        "余      额");
}

void CZwSanLDoc::InitDocument() {
    if (Kind() != kMultiColumnBook || m_nColumnCount == 0) {
        CKwDoc::InitDocument();
        ReplaceYearWords();
        return;
    }
    // The stored form of the kind never holds the columns of one account's book: a form not stored
    // yet is stored plain first, then read back with the columns inserted.
    CFormDef probe(GetDatabase(), GetModule(), Kind());
    if (!probe.Load()) CKwDoc::InitDocument();
    // OnDefinitionLoaded inserts the columns while this flag is set. It is cleared on the
    // exception path as well, since a flag left on would add the columns to later loads of a
    // definition.
    m_bInsertingColumns = true;
    try {
        CKwDoc::InitDocument();
    } catch (...) {
        m_bInsertingColumns = false;
        throw;
    }
    m_bInsertingColumns = false;
    ReplaceYearWords();
}

void CZwSanLDoc::OnDefinitionLoaded(CFormDef* def) {
    if (m_bInsertingColumns) InsertMultiColumns(def);
}

void CZwSanLDoc::InsertMultiColumns(CFormDef* def) const {
    const int summary = def->FindColumn(kSummary);
    if (summary < 0) return;
    for (int i = 0; i < m_nColumnCount; ++i) {
        CFormColumn column;
        // The width goes into the hundreds: 12 gives 1212, the value the default debit and credit
        // columns carry.
        column.Set(100, m_ColumnWidths[i] * 100 + 12, 2, 2, m_ColumnNames[i] + "/NUMBER/RIGHT");
        // Adding i keeps the columns in the order of m_ColumnNames. The index of the summary stays
        // valid because everything is inserted to its right.
        def->columns.insert(def->columns.begin() + summary + 1 + i, column);
    }
    // If the summary is hidden, the headings are placed after the voucher or else the day. With
    // none of them displayed reference stays negative.
    int reference = def->FindDisplayColumn(kSummary);
    if (reference < 0) reference = def->FindDisplayColumn(kVoucher);
    if (reference < 0) reference = def->FindDisplayColumn(kDay);
    // Headings count columns from 1; those right of the reference column make room.
    for (CFormTopWord& word : def->topWords) {
        // With the summary at index 4, headings starting at column 5 or before stay put. Three
        // inserted columns move a heading over 6 to 7 to 9 to 10, which frees 6 to 8.
        if (word.nCol1 <= reference + 1) continue;
        word.nCol1 += m_nColumnCount;
        word.nCol2 += m_nColumnCount;
    }
    TopWords words(*def);
    const int first = reference + 2;
    // from - first turns a heading position back into an index of m_ColumnNames, so the names must
    // list the debit columns before the credit ones. With five columns, three of them debit, and
    // first at 6, debit covers 6 to 8 and credit 9 to 10, using names 3 and 4.
    const auto side = [&](int from, int count, const char* caption) {
        if (count <= 0) return;
        if (def->nTopNum < 2) {
            for (int i = 0; i < count; ++i)
                words.Full(from + i, from + i, SplitCaption(m_ColumnNames[from - first + i]));
            return;
        }
        words.Upper(from, from + count - 1, caption);
        for (int i = 0; i < count; ++i)
            words.Lower(from + i, SplitCaption(m_ColumnNames[from - first + i]));
    };
    side(first, m_nDebitColumns, "借     方");
    side(first + m_nDebitColumns, m_nColumnCount - m_nDebitColumns, "贷     方");
}

// Breaks a long caption in two with the backslash that the default headings also use. Seven
// two-byte characters measure 14; the half, 7, holds three whole characters, so the cut falls
// after the third. Short captions and headings of fewer than three rows stay on one line.
std::string CZwSanLDoc::SplitCaption(const std::string& caption) const {
    const int length = platform::gbkLength(caption);
    if (length < 11 || Definition().nTopNum < 3) return caption;
    // Cut at the last character boundary within the first half, never inside a character.
    const std::string left = platform::gbkLeft(caption, length / 2);
    return left + "\\" + caption.substr(left.size());
}
