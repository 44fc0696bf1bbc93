// The completeness check finds nested relations and uncovered items through the codes that enclose
// each one; it must say exactly what the former check, which compared every pair, said.
#include <gtest/gtest.h>

#include <algorithm>

#include "generator_fixture.h"

namespace generatortest {
namespace {

using Rows = std::vector<PzRelation>;

bool Within(const PzRelation& inner, const PzRelation& outer) {
    for (std::size_t i = 0; i < inner.size(); ++i)
        if (!IsCodeWithin(inner[i], outer[i], "-")) return false;
    return true;
}

std::string Joined(const PzRelation& codes) {
    std::string text;
    for (const std::string& code : codes)
        text += code + " ";
    return text;
}

// The pairwise check as it was: its verdict text for the relations (in account order) and the items.
std::string PairwiseVerdict(const Rows& links, const Rows& items, const std::string& file) {
    for (std::size_t j = 0; j < links.size(); ++j)
        for (std::size_t k = j + 1; k < links.size(); ++k)
            if (Within(links[k], links[j]) || Within(links[j], links[k]))
                return "关联“" + Joined(links[k]) + "”和“" + Joined(links[j]) + "”存在包含关系！";
    std::vector<bool> dropped(items.size(), false);
    for (std::size_t p = 0; p < items.size(); ++p) {
        if (dropped[p]) continue;
        for (std::size_t q = 0; q < items.size(); ++q)
            if (q != p && !dropped[q] && Within(items[p], items[q])) dropped[q] = true;
    }
    Rows open;
    for (std::size_t p = 0; p < items.size(); ++p)
        if (!dropped[p] &&
            std::ranges::none_of(links, [&](const PzRelation& l) { return Within(items[p], l); }))
            open.push_back(items[p]);
    if (open.empty()) return "此项数据关联已定义完备！";
    std::string text = "数据源文件“" + file + "”中的下列数据项：\n\n\t";
    for (std::size_t i = 0; i < open.size() && i < 10; ++i)
        text += Joined(open[i]) + "\n\t";
    if (open.size() > 10) text += "…………\n\t";
    return text + "\n\t没有包含在关联表内！";
}

struct Case {
    int category;  // 0: warehouse and stock item, 1: stock item
    Strings warehouses, stock;
    Rows links;  // source codes only; accounts are given in this order
};

struct CompletenessTable : GeneratorTest {
    std::string Run(const Case& c, Rows& links, Rows& items) {
        Src("Delete From GdLib");
        Src("Delete From CH");
        for (const std::string& w : c.warehouses)
            Src("Insert Into GdLib(KNo,Na) Values('" + w + "','库')");
        for (const std::string& s : c.stock)
            Src("Insert Into CH(KNO,NA) Values('" + s + "','货')");
        Sql("Delete From PzMakerKno");
        for (std::size_t i = 0; i < c.links.size(); ++i) {
            const PzRelation& l = c.links[i];
            Sql("Insert Into PzMakerKno(Fn,Rn,ZWNO,FNO1,FNO2,FNO3,FNO4,FNO5) Values(0," +
                std::to_string(c.category) + ",'A" + std::to_string(10 + i) + "','" + l[0] + "','" +
                (l.size() > 1 ? l[1] : "") + "','','','')");
        }
        links = c.links;
        items.clear();
        const int n = c.category == 0 ? 2 : 1;
        KW_Dbset set(0, 0, n, source.get());
        for (int i = 0; i < n; ++i)
            set.m_strTextName[static_cast<std::size_t>(i)] = "Expr" + std::to_string(1000 + i);
        for (set.Open(CPzMaker::ListSourceItems(c.category)); !set.IsEOF(); set.MoveNext())
            items.push_back(set.m_strValue);
        CPzMaker maker;
        maker.Init(&db);
        prompt.clear();
        maker.CheckComplete(0, c.category, source.get());
        return prompt.lastText();
    }
};

TEST_F(CompletenessTable, SaysWhatThePairwiseCheckSaid) {
    const Strings stock{"1", "1-1", "1-2", "1-2-1", "2", "10", "3", "3-1"};
    const std::vector<Case> cases = {
        {1, {}, stock, {}},
        {1, {}, stock, {{""}}},
        {1, {}, stock, {{"1"}, {"2"}, {"3"}, {"10"}}},
        {1, {}, stock, {{"1-2"}, {"1"}, {"2"}}},       // nested: the later account names the pair
        {1, {}, stock, {{"2"}, {"1-2-1"}, {"1-2"}}},   // the first nested pair is (1-2-1, 1-2)
        {1, {}, stock, {{"3"}, {"3"}}},                // equal relations are nested too
        {1, {}, stock, {{"1-1"}, {"1-2-1"}, {"10"}}},  // 2 and 3-1 open; 1, 1-2 and 3 hold others
        {1, {}, {"5", "5", "5-1", "5-1"}, {{"9"}}},    // equal items listed once
        {1, {}, {"1", "11", "1-1"}, {{"1"}}},          // 1 does not hold 11
        {0, {"A", "B"}, {"1", "1-1", "2"}, {{"A", ""}, {"B", "1"}}},
        {0, {"A", "B"}, {"1", "1-1", "2"}, {{"A", "1"}, {"", "1-1"}}},  // nested across both columns
        {0, {"A", "B"}, {"1", "1-1", "2"}, {{"A", "1"}, {"B", "2"}}},
        {0, {"A"}, {"1", "1-1"}, {{"", ""}, {"A", "2"}}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Rows links, items;
        const std::string said = Run(cases[i], links, items);
        EXPECT_EQ(said, PairwiseVerdict(links, items, sourcePath)) << "case " << i;
    }
}

}  // namespace
}  // namespace generatortest
