// The heading blocks of the balance table over its two heading rows: a group's caption over its
// shown columns with one sub-heading per column below, when those columns stand side by side.
#include <initializer_list>
#include <string>
#include <vector>

#include "books/zw_fasheng.h"

namespace {

struct Sub {
    int code;
    std::string text;
};

class Headings {
  public:
    Headings(CKwDoc& doc, CFormDef* def) : doc_(doc), def_(def), upper_(def->nTopNum / 2) {}

    void Block(int firstPosition, int lastPosition, int topRow, int bottomRow, const std::string& text) {
        CFormTopWord word;
        word.Set(firstPosition + 1, topRow, lastPosition + 1, bottomRow, text);
        def_->topWords.push_back(word);
    }
    int Position(int code) const { return def_->FindDisplayColumn(code); }

    // A group with at least `least` shown columns: its caption full height (no sub-headings) or in
    // the upper rows with the sub-headings below; each column its own heading when not side by side.
    void Group(const std::string& caption, const std::vector<Sub>& subs, bool withSubs, int least = 1) {
        std::vector<int> shown;
        for (const Sub& sub : subs)
            if (Position(sub.code) >= 0) shown.push_back(sub.code);
        if (shown.empty()) return;
        if (static_cast<int>(shown.size()) < least) {
            for (const int code : shown)
                doc_.AddColumnTopWords(def_, {code});
            return;
        }
        int first = -1;
        std::vector<int> order;
        if (!Adjacent(subs, first, order)) {
            for (const Sub& sub : subs)
                doc_.AddColumnTopWords(def_, {sub.code});
            return;
        }
        const int last = first + static_cast<int>(order.size()) - 1;
        if (!withSubs) {
            Block(first, last, 1, def_->nTopNum, caption);
            return;
        }
        Block(first, last, 1, upper_, caption);
        for (const Sub& sub : subs)
            if (const int position = Position(sub.code); position >= 0)
                Block(position, position, upper_ + 1, def_->nTopNum, sub.text);
    }

  private:
    bool Adjacent(const std::vector<Sub>& subs, int& first, std::vector<int>& order) const {
        // The codes of a group are at most four.
        int codes[4] = {-1, -1, -1, -1};  // no column has code -1
        for (std::size_t i = 0; i < subs.size() && i < 4; ++i)
            codes[i] = subs[i].code;
        return doc_.ApplyColumnListV(def_, first, order, {codes[0], codes[1], codes[2], codes[3]});
    }

    CKwDoc& doc_;
    CFormDef* def_;
    int upper_;
};

const char* QuantityHeading(int kinds) {
    return kinds == 1 ? "数量" : kinds == 2 ? "外币" : "数量或外币";
}

const char* PriceHeading(int kinds) {
    return kinds == 1 ? "单价" : kinds == 2 ? "汇率" : "单价或汇率";
}

}  // namespace

void CZwFaShengEDoc::DefineDefaultTopWords(CFormDef* def) {
    def->topWords.clear();
    Headings h(*this, def);
    const bool nameShown = h.Position(3) >= 0, codeShown = h.Position(2) >= 0;
    if (!nameShown && codeShown)
        h.Block(h.Position(2), h.Position(2), 1, def->nTopNum, "账    户");
    else if (nameShown)
        AddColumnTopWords(def, {2, 3});

    const bool kinds = m_nKinds > 0;
    const std::string quantity = QuantityHeading(m_nKinds), price = PriceHeading(m_nKinds);
    h.Group("期初余额", {{4, "向"}, {30, quantity}, {40, price}, {20, "金额"}}, kinds);
    if (kinds) {
        h.Group("借方发生额", {{33, quantity}, {43, price}, {23, "金额"}}, true);
        h.Group("贷方发生额", {{34, quantity}, {44, price}, {24, "金额"}}, true);
    } else {
        const int debit = h.Position(23), credit = h.Position(24);
        if (debit >= 0 && credit == debit + 1 && def->nTopNum > 1)
            h.Group("发  生  额", {{23, "借方"}, {24, "贷方"}}, true);
        else
            AddColumnTopWords(def, {23, 24});
    }
    h.Group("期末余额", {{25, "向"}, {36, quantity}, {46, price}, {26, "金额"}}, kinds, 2);
}
