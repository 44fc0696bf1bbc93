// The data relations of PzMakerKno: reading, insert, change and delete with the marks of related
// accounts, and the completeness check of a category against the source items.
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "core/code_moves.h"
#include "core/loaded_copy.h"
#include "core/store_refusal.h"
#include "generator/pz_maker.h"
#include "platform/database.h"
#include "platform/prompt.h"
#include "platform/sql_quote.h"
#include "platform/unit_of_work.h"

namespace {

using platform::sqlQuote;

std::string Codes(const PzRelation& r) {
    std::string where;
    for (int i = 1; i <= 5; ++i)
        where += " And FNO" + std::to_string(i) + "=" + sqlQuote(i < static_cast<int>(r.size()) ? r[i] : "");
    return where;
}

std::string At(const PzRelation& r, std::size_t i) {
    return i < r.size() ? r[i] : std::string();
}

std::string Group(int fn, int rn) {
    return " Where Fn=" + std::to_string(fn) + " And Rn=" + std::to_string(rn);
}

// The width of PzMakerKno's code columns, in bytes of the 8-bit text.
constexpr int kRelationCodeBytes = 25;

// A code wider than its column (a source item of a wider catalogue, chosen from the inventory file)
// is refused in words before anything is written, named by the caption of its column.
void RefuseWideCodes(const CPzMakerCategory& category, const PzRelation& r) {
    RefuseTooLong("会计科目", At(r, 0), kRelationCodeBytes);
    for (std::size_t i = 1; i < r.size() && i <= category.ItemCaptions.size(); ++i) {
        std::string caption = category.ItemCaptions[i - 1];
        std::erase(caption, ' ');
        RefuseTooLong(caption, r[i], kRelationCodeBytes);
    }
}

long CountCodes(CDaoDatabase* db, int fn, int rn, const PzRelation& r) {
    return GetSqlLong(db, "Select Count(*) From PzMakerKno" + Group(fn, rn) + Codes(r));
}

// Inside the relation's unit of work: the account still qualifies as the dialog checked it, or it is
// left as it is; another operator may have bound it to project or unit accounting, or added a
// sub-account below it, since. False then, nothing marked.
bool Mark(CDaoDatabase* db, char mark, const std::string& account) {
    platform::RequireUnitOfWork(*db, "Mark");
    const std::string_view op(&mark, 1);
    platform::Statement otherMark(*db, "Select 1 From Subt Where KNO=?1 And OP<>'0' And OP<>?2");
    otherMark.bind(1, account).bind(2, op);
    if (otherMark.step()) return false;
    platform::Statement below(*db, "Select 1 From Subt Where KNO Like ?1 And (OP='0' Or OP=?2) Limit 1");
    below.bind(1, BelowCodePattern(account)).bind(2, op);
    if (below.step()) return false;
    db->execute("Update Subt Set OP=? Where KNO=?", {op, std::string_view(account)});
    return true;
}

// The relation's codes are another relation's of the category: told once the unit has ended, naming
// each code by its caption (an empty one stands for every item) and the account already related.
// False.
bool RefuseDuplicate(CDaoDatabase* db, platform::Transaction& work, const CPzMakerCategory& category, int fn,
                     int rn, const PzRelation& relation) {
    std::string other = At(relation, 0);
    platform::Statement accounts(
        *db, "Select Trim(ZWNO) From PzMakerKno" + Group(fn, rn) + Codes(relation) + " Order By rowid");
    while (accounts.step())
        if (accounts.text(0) != At(relation, 0)) {
            other = accounts.text(0);
            break;
        }
    accounts.reset();
    work.rollback();
    std::string codes;
    for (std::size_t i = 0; i < category.ItemCaptions.size(); ++i) {
        std::string caption = category.ItemCaptions[i];
        std::erase(caption, ' ');
        const std::string code = At(relation, i + 1);
        codes +=
            (i ? "、" : "") + caption + (code.empty() ? "（空：全部" + caption + "）" : "“" + code + "”");
    }
    platform::prompt().message("对应关联项重复！\n" + codes + "已关联到会计科目“" + other + "”。",
                               platform::Icon::Stop);
    return false;
}

// The relation's account no longer qualifies: told once the unit has ended. False.
// Inside the store's unit: the account typed at the step, moved or deleted by a change since, is not
// the one its code names now. True, after telling the user.
bool RefuseMovedAccount(CDaoDatabase* db, platform::Transaction& work, const std::string& account,
                        std::optional<code_moves::Step> typedAt) {
    if (!typedAt || !code_moves::Since(db, *typedAt).Follow(code_refs::CodeKind::account, account, *typedAt))
        return false;
    work.rollback();
    platform::prompt().message(StaleRecordText(LoadedCopy::State::Gone, "会计科目“" + account + "”"),
                               platform::Icon::Stop);
    return true;
}

bool RefuseUnrelatable(platform::Transaction& work) {
    work.rollback();
    platform::prompt().message(kNoRelatableAccount, platform::Icon::Stop);
    return false;
}

// The codes a code lies within: "", every prefix ending before a "-", and the code itself.
std::vector<std::string> Ancestors(const std::string& code) {
    std::vector<std::string> list{std::string()};
    for (std::size_t at = code.find('-'); at != std::string::npos; at = code.find('-', at + 1))
        list.push_back(code.substr(0, at));
    if (!code.empty()) list.push_back(code);
    return list;
}

// Every relation the given one lies within, column by column (the product of the columns' ancestors).
std::vector<PzRelation> Enclosing(const PzRelation& r) {
    std::vector<PzRelation> out{PzRelation{}};
    for (const std::string& code : r) {
        std::vector<PzRelation> next;
        for (const std::string& up : Ancestors(code))
            for (const PzRelation& head : out) {
                next.push_back(head);
                next.back().push_back(up);
            }
        out = std::move(next);
    }
    return out;
}

using IndexMap = std::map<PzRelation, std::vector<std::size_t>>;

// The first index above `after` in an ascending list, or npos.
std::size_t FirstAbove(const IndexMap& map, const PzRelation& key, std::size_t after) {
    const auto found = map.find(key);
    if (found == map.end()) return std::string::npos;
    const auto at = std::ranges::upper_bound(found->second, after);
    return at == found->second.end() ? std::string::npos : *at;
}

// The pair (j, k), j < k, of nested relations that comes first in the order j, then k; each relation
// is looked up through the few relations that enclose it instead of against every other one.
std::optional<std::pair<std::size_t, std::size_t>> FirstNestedPair(const std::vector<PzRelation>& links) {
    IndexMap exact;     // relation -> its indexes
    IndexMap enclosed;  // relation -> indexes of the relations within it
    for (std::size_t i = 0; i < links.size(); ++i) {
        exact[links[i]].push_back(i);
        for (const PzRelation& up : Enclosing(links[i]))
            enclosed[up].push_back(i);
    }
    for (std::size_t j = 0; j < links.size(); ++j) {
        std::size_t k = FirstAbove(enclosed, links[j], j);
        for (const PzRelation& up : Enclosing(links[j]))
            k = std::min(k, FirstAbove(exact, up, j));
        if (k != std::string::npos) return std::make_pair(j, k);
    }
    return std::nullopt;
}

// The innermost source items (the first of equal ones; an item that holds another goes) that lie
// within no relation, in the order read.
std::vector<PzRelation> OpenItems(const std::vector<PzRelation>& items,
                                  const std::vector<PzRelation>& links) {
    std::set<PzRelation> holding;
    for (const PzRelation& item : items)
        for (const PzRelation& up : Enclosing(item))
            if (up != item) holding.insert(up);
    const std::set<PzRelation> related(links.begin(), links.end());
    std::set<PzRelation> seen;
    std::vector<PzRelation> open;
    for (const PzRelation& item : items) {
        if (holding.contains(item) || !seen.insert(item).second) continue;
        const auto ups = Enclosing(item);
        if (std::ranges::none_of(ups, [&](const PzRelation& up) { return related.contains(up); }))
            open.push_back(item);
    }
    return open;
}

std::string Joined(const PzRelation& codes) {
    std::string text;
    for (const std::string& code : codes)
        text += code + " ";
    return text;
}

// The relation's codes as the list shows them, the empty ones left out.
std::string Shown(const PzRelation& codes) {
    std::string text;
    for (const std::string& code : codes)
        if (!code.empty()) text += (text.empty() ? "" : " ") + code;
    return text;
}

// The relation as the window showed it is no longer stored: its codes now name another account
// (changed by another operator), or are gone (deleted, or changed to other codes). False.
// Told once the unit has ended, so the box does not hold the ledger's write lock.
bool RefuseStaleRelation(CDaoDatabase* db, platform::Transaction& work, int fn, int rn,
                         const PzRelation& shown) {
    const bool codesStored = CountCodes(db, fn, rn, shown) > 0;
    work.rollback();
    platform::prompt().message(
        StaleCopyText(codesStored ? LoadedCopy::State::Changed : LoadedCopy::State::Gone,
                      "关联“" + Shown(shown) + "”"),
        platform::Icon::Stop);
    return false;
}

}  // namespace

int CPzMaker::LoadLinks(int fn, int rn, std::vector<PzRelation>& rows) const {
    KW_Dbset set(0, 0, 6, m_pLedger);
    set.m_strTextName = {"Expr1000", "Expr1001", "Expr1002", "Expr1003", "Expr1004", "Expr1005"};
    set.Open("Select Trim(ZWNO),Trim(FNO1),Trim(FNO2),Trim(FNO3),Trim(FNO4),Trim(FNO5) From PzMakerKno" +
             Group(fn, rn) + " Order By ZWNO");
    int count = 0;
    for (; !set.IsEOF(); set.MoveNext(), ++count)
        rows.push_back(set.m_strValue);
    return count;
}

bool CPzMakerKno::Insert(int fn, int rn, const PzRelation& relation,
                         std::optional<code_moves::Step> accountTypedAt) const {
    const CPzMakerCategory* category = maker_.Category(fn, rn);
    if (!category) return false;
    RefuseWideCodes(*category, relation);
    CDaoDatabase* db = maker_.Ledger();
    platform::Transaction work(*db);
    if (RefuseMovedAccount(db, work, At(relation, 0), accountTypedAt)) return false;
    std::string values = std::to_string(fn) + "," + std::to_string(rn);
    for (std::size_t i = 0; i < 6; ++i)
        values += "," + sqlQuote(At(relation, i));
    db->execute("Insert Into PzMakerKno(Fn,Rn,ZWNO,FNO1,FNO2,FNO3,FNO4,FNO5) Values(" + values + ")",
                platform::dbDenyWrite | platform::dbFailOnError);
    if (CountCodes(db, fn, rn, relation) != 1) return RefuseDuplicate(db, work, *category, fn, rn, relation);
    if (!Mark(db, category->AccountMark, At(relation, 0))) return RefuseUnrelatable(work);
    work.commit();
    return true;
}

bool CPzMakerKno::Update(int fn, int rn, const PzRelation& before, const PzRelation& after,
                         std::optional<code_moves::Step> accountTypedAt) const {
    const CPzMakerCategory* category = maker_.Category(fn, rn);
    if (!category) return false;
    RefuseWideCodes(*category, after);
    CDaoDatabase* db = maker_.Ledger();
    platform::Transaction work(*db);
    if (RefuseMovedAccount(db, work, At(after, 0), accountTypedAt)) return false;
    std::string set = "ZWNO=" + sqlQuote(At(after, 0));
    for (std::size_t i = 1; i < 6; ++i)
        set += ",FNO" + std::to_string(i) + "=" + sqlQuote(At(after, i));
    const int changed = db->execute("Update PzMakerKno Set " + set + Group(fn, rn) +
                                        " And ZWNO=" + sqlQuote(At(before, 0)) + Codes(before),
                                    platform::dbDenyWrite | platform::dbFailOnError);
    if (changed == 0) return RefuseStaleRelation(db, work, fn, rn, before);
    if (CountCodes(db, fn, rn, after) != 1) return RefuseDuplicate(db, work, *category, fn, rn, after);
    if (At(before, 0) != At(after, 0)) {
        if (!Mark(db, category->AccountMark, At(after, 0))) return RefuseUnrelatable(work);
        Unmark(At(before, 0));
    }
    work.commit();
    return true;
}

void CPzMakerKno::Delete(int fn, int rn, const PzRelation& relation) const {
    CDaoDatabase* db = maker_.Ledger();
    platform::Transaction work(*db);
    // Only the relation as the list showed it goes: one another operator changed meanwhile stays.
    if (db->execute("Delete From PzMakerKno" + Group(fn, rn) + " And ZWNO=" + sqlQuote(At(relation, 0)) +
                        Codes(relation),
                    platform::dbFailOnError) == 0) {
        RefuseStaleRelation(db, work, fn, rn, relation);
        return;
    }
    Unmark(At(relation, 0));
    work.commit();
}

// An account keeps its mark while a relation of a category that marks its accounts still names it:
// unmarking by one category alone would free an account that another category still uses.
void CPzMakerKno::Unmark(const std::string& account) const {
    CDaoDatabase* db = maker_.Ledger();
    platform::RequireUnitOfWork(*db, "CPzMakerKno::Unmark");
    for (std::size_t fn = 0; fn < maker_.Sources().size(); ++fn) {
        const auto& categories = maker_.Sources()[fn].Categories;
        for (std::size_t rn = 0; rn < categories.size(); ++rn) {
            if (categories[rn].AccountMark == '0') continue;
            if (GetSqlLong(db, "Select Count(*) From PzMakerKno" +
                                   Group(static_cast<int>(fn), static_cast<int>(rn)) +
                                   " And ZWNO=" + sqlQuote(account)) > 0)
                return;
        }
    }
    db->execute("Update Subt Set OP='0' Where KNO=" + sqlQuote(account), platform::dbFailOnError);
}

bool CPzMaker::CheckComplete(int fn, int rn, CDaoDatabase* source) const {
    const CPzMakerCategory* category = Category(fn, rn);
    if (!category) return false;
    const std::size_t n = category->ItemCaptions.size();
    std::vector<PzRelation> links;
    LoadLinks(fn, rn, links);
    for (PzRelation& link : links)
        link = PzRelation(link.begin() + 1, link.begin() + 1 + static_cast<long>(n));
    if (fn != 0) {
        platform::prompt().message("程序不提供检测方案！", platform::Icon::Information);
        return true;
    }
    std::vector<PzRelation> items;
    {
        KW_Dbset set(0, 0, static_cast<int>(n), source);
        for (std::size_t i = 0; i < n; ++i)
            set.m_strTextName[i] = "Expr" + std::to_string(1000 + i);
        set.Open(ListSourceItems(rn));
        for (; !set.IsEOF(); set.MoveNext())
            items.push_back(set.m_strValue);
    }
    if (const auto pair = FirstNestedPair(links)) {
        platform::prompt().message(
            "关联“" + Joined(links[pair->second]) + "”和“" + Joined(links[pair->first]) + "”存在包含关系！",
            platform::Icon::Stop);
        return false;
    }
    const std::vector<PzRelation> open = OpenItems(items, links);
    if (open.empty()) {
        platform::prompt().message("此项数据关联已定义完备！", platform::Icon::Information);
        return true;
    }
    std::string text = "数据源文件“" + source->name() + "”中的下列数据项：\n\n\t";
    for (std::size_t i = 0; i < open.size() && i < 10; ++i)
        text += Joined(open[i]) + "\n\t";
    if (open.size() > 10) text += "…………\n\t";
    text += "\n\t没有包含在关联表内！";
    platform::prompt().message(text, platform::Icon::Stop);
    return false;
}
