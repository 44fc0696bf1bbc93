/*
 * Moves an account's detail between two forms: sub-accounts in Subt with their lines in P0, and a
 * single accounted subject whose rows in PM carry project codes (KNO0, KNO1) or a unit (DW). The
 * conversions and their undoing run through runConversion as one transaction, so a refusal at any
 * step leaves the books as they were. Both conversions check first, then add missing projects or
 * units, recode PM through the temporary table CkMap and rebuild the subject's P0 lines from PM
 * last. The year functions take projects, units and balances from one database to another.
 * Projects and units must be copied before the balances, because a balance whose codes the target
 * lacks is passed over.
 */
#include "projects/ck_convert.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "core/code_key.h"
#include "core/code_moves.h"
#include "core/data_type.h"
#include "core/fixed_text.h"
#include "core/number_text.h"
#include "core/table_copy.h"
#include "ledger/account_subject.h"
#include "platform/gbk.h"
#include "platform/prompt.h"
#include "platform/sql_quote.h"
#include "projects/ck_dw.h"
#include "projects/ck_km.h"
#include "projects/ck_type.h"
#include "ui/kw_wait_wnd.h"
#include "ui/list_padded_number.h"

using platform::sqlQuote;

namespace {

// Own exception for a refusal: the unit of work unwinds and the message is shown once.
struct Refusal {
    std::string text;
};

// Only runConversion catches this exception, so call it from work that runs inside that function.
[[noreturn]] void refuse(std::string text) {
    throw Refusal{std::move(text)};
}

// The dash keeps neighbours out: for 113 the condition takes 113-1 and 113-1-2, but neither 113
// itself nor 1131.
std::string below(const char* column, const std::string& code) {
    return code_key::likeCondition(column, code_key::jetLiteral(code + "-") + "*");
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The conversions write the small letter; the capital is accepted as well when reading.
bool isAccounted(const std::string& op) {
    return op == "a" || op == "A";
}

// For example "5-12" gives "5" and "12". An empty tail still gives one empty part, so the result
// has at least one element.
std::vector<std::string> splitLevels(const std::string& tail) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t dash; (dash = tail.find('-', start)) != std::string::npos; start = dash + 1)
        parts.push_back(tail.substr(start, dash - start));
    parts.push_back(tail.substr(start));
    return parts;
}

// One row of Subt with its accounting settings. `leaf` starts as true and is corrected once the
// whole list is read.
struct SubAccount {
    std::string code, name, op, k0, k1, dw;
    bool leaf = true;
};

// The sub-accounts of every depth in code order, each marked leaf or not.
std::vector<SubAccount> loadSubAccounts(const std::string& subject, CDaoDatabase* db) {
    std::vector<SubAccount> out;
    platform::Statement rows(*db,
                             "Select Rtrim(KNO),Rtrim(NA),Rtrim(OP),Rtrim(K0),Rtrim(K1),Rtrim(DW) From Subt "
                             "Where " +
                                 below("KNO", subject) + " Order By KNO");
    while (rows.step())
        out.push_back({rows.text(0), rows.text(1), rows.text(2), rows.text(3), rows.text(4), rows.text(5)});
    // Looking at the next row is enough, because a dash sorts before the digits: 113-1 is followed
    // by 113-1-1 before 113-10. The last account has no follower and stays a leaf. Writing the
    // bound as i + 1 keeps an empty list from wrapping below zero.
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
        out[i].leaf = !startsWith(out[i + 1].code, out[i].code + "-");
    return out;
}

// Inside the conversion's unit, as its sub-accounts go: a code typed on one of them in a window and not
// yet saved names an account that is no more, and its save refuses the line rather than book it on an
// account that may take the code later.
void noteSubAccountsGone(const std::vector<SubAccount>& subs, CDaoDatabase* db) {
    std::vector<code_refs::CodeChange> gone;
    for (const SubAccount& sub : subs)
        gone.push_back({code_refs::CodeKind::account, sub.code, "", code_refs::Match::subtree});
    code_moves::Note(db, gone);
}

// The pattern of the leaves: all ordinary, or all accounted with the same settings.
struct Pattern {
    bool set = false;
    bool ordinary = true;
    std::string k0, k1, dw;
};

// The subject has one row in Subt and so one set of settings for everything below it. The first
// leaf sets the pattern and each later leaf has to agree with it.
void matchPattern(Pattern& pattern, const SubAccount& leaf, const std::string& subject) {
    const bool ordinary = leaf.op == "0";
    if (!pattern.set) {
        pattern = {true, ordinary, leaf.k0, leaf.k1, leaf.dw};
        return;
    }
    if (pattern.ordinary != ordinary)
        refuse("会计科目" + subject + "的最低级子目不全是普通科目、或不全是分项目单位核算的科目！");
    if (pattern.k0 != leaf.k0 || pattern.k1 != leaf.k1 || pattern.dw != leaf.dw)
        refuse("会计科目" + leaf.code + "的项目类型、或核算模式与其它不一致！");
}

// Looks at sub-accounts of every depth, groups included, since all of them are deleted by the
// conversion.
void checkSubAccounts(const std::string& subject, CDaoDatabase* db) {
    if (GetSqlLong(db, "Select Count(*) From Subt Where " + below("KNO", subject) +
                           " And OP<>'0' And OP<>'a' And OP<>'A'") > 0)
        refuse("该会计科目有的子目已作它用！");
}

// The old codes (C) and their new codes (N) of one conversion, for the grouped statements.
void fillMap(CDaoDatabase* db, const std::vector<std::pair<std::string, std::string>>& pairs) {
    // The temporary table outlives one conversion on the same connection, so it is emptied before
    // each use. Of two pairs with the same old code the first one stays.
    db->execute("Create Temp Table If Not Exists CkMap(C Text Primary Key, N Text)", platform::dbFailOnError);
    db->execute("Delete From CkMap", platform::dbFailOnError);
    for (const auto& [from, to] : pairs)
        db->execute("Insert Or Ignore Into CkMap(C,N) Values(?,?)", {from, to});
}

// The sub-accounts' own lines become PM rows of the subject, quantities included.
void copyLinesIntoPm(const std::string& subject, CDaoDatabase* db) {
    // KNO still holds the sub-account's code after this copy. The caller's update needs it to look
    // up the project or unit, and only then puts the subject in its place. JC '0' is what
    // rebuildSubjectLines selects by.
    db->execute(
        "Insert Into PM(JC,RN,F,MY,NU,T,TT,Cer,Mry,KNO,KNO0,KNO1,DW,Mk,Opno,LY,bz) "
        "Select '0',RN,F,MY,NU,T,TT,Cer,Mry,KNO,'','','',Mk,Opno,LY,bz From P0 Where " +
            below("KNO", subject),
        platform::dbFailOnError);
}

// P0 holds, per month, voucher and direction, the sum of the subject's own PM rows; the opening is
// one row of direction 1 with the signed sum, as every opening row of P0.
void rebuildSubjectLines(const std::string& subject, CDaoDatabase* db) {
    // The delete also takes the lines of the former sub-accounts, so their content must already be
    // in PM under the subject's code when this runs.
    const std::string code = sqlQuote(subject);
    db->execute("Delete From P0 Where " + below("KNO", subject) + " Or KNO=" + code, platform::dbFailOnError);
    // Direction is part of the grouping, so debits and credits of a voucher are not netted. Rows
    // of 100 and 50 with F 1 and one of 30 with F -1 become two lines, 150 and 30.
    db->execute(
        "Insert Into P0(RN,F,MY,NU,T,TT,Cer,Mry,KNO,Mk,Opno,LY,bz) "
        "Select 0,F,Sum(MY),0,Max(T),TT,Cer,Max(Mry)," +
            code + ",Max(Mk),Max(Opno),Max(LY),Max(bz) From PM Where KNO=" + code +
            " And JC='0' And Cer<>'' Group By TT,Cer,F",
        platform::dbFailOnError);
    // Openings of 1000 with F 1 and 300 with F -1 become one row of 700. An aggregate without
    // Group By answers a row even when nothing matches, which Count(*)>0 holds back; an opening
    // that nets to zero gives no row either.
    db->execute(
        "Insert Into P0(RN,F,MY,NU,T,TT,Cer,Mry,KNO,Mk,Opno,LY,bz) "
        "Select 0,1,Sum(F*MY),0,Max(T),'01','',Max(Mry)," +
            code + ",Max(Mk),Max(Opno),'0','0' From PM Where KNO=" + code +
            " And JC='0' And Cer='' Having Count(*)>0 And Abs(Sum(F*MY))>0.000001",
        platform::dbFailOnError);
}

// Runs a conversion as one unit of work behind the please-wait window.
template <class Work>
bool runConversion(CDaoDatabase* db, Work work) {
    // The transaction is declared inside the try block, so it has ended before the handler shows
    // its message and is not held open while the user reads. Exceptions other than Refusal pass on
    // to the caller; false is answered for a refusal alone.
    CKwWaitWnd wait;
    try {
        platform::Transaction unit(*db);
        // Codes are made with the lengths stored now, not those read at log-on.
        StoredCkParams(db);
        work();
        unit.commit();
    } catch (const Refusal& refusal) {
        wait.Hide();
        platform::prompt().message(refusal.text, platform::Icon::Stop);
        return false;
    }
    wait.Hide();
    platform::prompt().message("数据转换完毕！", platform::Icon::Information);
    return true;
}

std::vector<SubAccount> loadOrRefuse(const std::string& subject, CDaoDatabase* db) {
    std::vector<SubAccount> subs = loadSubAccounts(subject, db);
    if (subs.empty()) refuse("该会计科目无子目！");
    return subs;
}

// The codes of P0 under the subject that carry lines: one grouped read.
std::set<std::string> codesWithLines(const std::string& subject, CDaoDatabase* db) {
    std::set<std::string> codes;
    platform::Statement rows(*db, "Select Distinct Rtrim(KNO) From P0 Where " + below("KNO", subject));
    while (rows.step())
        codes.insert(rows.text(0));
    return codes;
}

bool hasLines(const std::set<std::string>& codes, const std::string& code) {
    // The first code not below the wanted one is either the code itself or, as a dash sorts before
    // digits, its first sub-account. For 113-1 a line on 113-1-2 counts, while a line on 113-10
    // does not.
    const auto it = codes.lower_bound(code);
    return it != codes.end() && (*it == code || startsWith(*it, code + "-"));
}

// A leaf can take a further project kind only while one of its two project places is free, and a
// unit only while it has none.
void checkLeaf(const SubAccount& leaf, const std::string& subject, bool projects, Pattern& pattern) {
    if (leaf.op != "0" && !isAccounted(leaf.op)) refuse("会计科目" + leaf.code + "已被作它用！");
    if (projects && !leaf.k0.empty() && !leaf.k1.empty())
        refuse("会计科目" + leaf.code + "不能再按项目核算！");
    if (!projects && !leaf.dw.empty()) refuse("会计科目" + leaf.code + "已经按单位核算！");
    matchPattern(pattern, leaf, subject);
}

// Everything that can be refused is tested before the first write. Group accounts get a project
// code too, because their projects must exist above those of the leaves; rows of PM are recoded
// for the leaves alone.
void projectConversion(const std::string& subject, int kind, CDaoDatabase* db) {
    checkSubAccounts(subject, db);
    const std::vector<SubAccount> subs = loadOrRefuse(subject, db);
    const std::set<std::string> withLines = codesWithLines(subject, db);
    const std::string kindText = std::to_string(kind);
    Pattern pattern;
    std::vector<std::string> projectCodes;
    for (const SubAccount& sub : subs) {
        int badLevel = 0;
        std::string code = MakeProjectCode(subject, sub.code, kind, &badLevel);
        if (code.empty())
            refuse("根据会计科目" + sub.code + "的要求，第" + std::to_string(kind) + "项目的第" +
                   std::to_string(badLevel) + "级的级长过小，请增加级长后再转换！");
        projectCodes.push_back(std::move(code));
        // Groups carry no lines of their own to convert, so the tests of settings are for leaves.
        if (!sub.leaf) continue;
        checkLeaf(sub, subject, true, pattern);
        if (!pattern.ordinary && pattern.k0 == kindText)
            refuse("所选项目类别号不能与当前科目已有的项目类别号重复！");
    }
    // The kind's existing project codes and those PM uses: one read each.
    std::vector<std::string> existing;
    // Kept in code order because the binary searches below depend on it.
    for (platform::Statement rows(*db, "Select Rtrim(KNO) From PRG Where " +
                                           code_key::likeCondition("KNO", kindText + "*") + " Order By KNO");
         rows.step();)
        existing.push_back(rows.text(0));
    std::set<std::string> used;
    // Not limited to this subject: a project may be in use by the rows of any other account.
    for (const char* column : {"KNO0", "KNO1"})
        for (platform::Statement rows(*db, std::string("Select Distinct Rtrim(") + column +
                                               ") From PM Where " +
                                               code_key::likeCondition(column, kindText + "*"));
             rows.step();)
            used.insert(rows.text(0));
    // Project codes have no separator between levels, so a plain prefix test covers the code
    // itself and everything under it.
    const auto usedBelow = [&](const std::string& code) {
        const auto it = used.lower_bound(code);
        return it != used.end() && startsWith(*it, code);
    };
    // Only projects that exist already can clash, so new codes are passed over.
    for (std::size_t i = 0; i < subs.size(); ++i) {
        const std::string& code = projectCodes[i];
        const auto at = std::ranges::lower_bound(existing, code);
        if (at == existing.end() || *at != code) continue;
        // In code order the lower levels follow directly after their parent, so the next code
        // decides whether this project is a leaf.
        const bool leafThere = std::next(at) == existing.end() || !startsWith(*std::next(at), code);
        const bool inUse = subs[i].op != "0" || hasLines(withLines, subs[i].code);
        // Rows may stand on lowest-level projects only. A leaf account in use would put its rows
        // on a project that has others below it.
        if (subs[i].leaf && inUse && !leafThere)
            refuse("会计科目" + subs[i].code + "已按项目核算或是在使用最低级明细科目，\n但转换后的项目科目" +
                   code.substr(1) + "非最低级明细科目！");
        // The reverse case: a group account would bring new projects under one on which PM already
        // has rows, and that project would stop being a leaf.
        if (!subs[i].leaf && leafThere && usedBelow(code))
            refuse("会计科目" + subs[i].code + "不是最低级明细科目，\n但转换后的项目科目" + code.substr(1) +
                   "是在使用的最低级明细科目！");
    }
    // A project that is already there keeps its own name; the sub-account's name is used for new
    // ones only.
    for (std::size_t i = 0; i < subs.size(); ++i)
        if (!std::ranges::binary_search(existing, projectCodes[i]))
            db->execute("Insert Into PRG(KNO,Na,UN) Values(?,?,'')", {projectCodes[i], subs[i].name});
    noteSubAccountsGone(subs, db);
    db->execute("Delete From Subt Where " + below("KNO", subject), platform::dbFailOnError);

    int place = 0;
    std::string k0 = kindText, k1;
    // The lower kind goes into the first place. Converting to kind 2 with kind 3 already set moves
    // the old codes to KNO1 and puts the new ones into KNO0; with kind 1 already set, the new
    // codes go into KNO1. Leaves accounted by unit alone match neither branch, and the new kind
    // takes the first place.
    if (pattern.ordinary) {
        copyLinesIntoPm(subject, db);
    } else if (!pattern.k0.empty() && TextToInt(pattern.k0) > kind) {
        // SQL takes the right-hand sides from the row as it was, so KNO1 receives the old code
        // although KNO0 is emptied in the same statement. It must run while KNO still holds the
        // sub-accounts' codes, by which the rows are found.
        db->execute("Update PM Set KNO0='',KNO1=KNO0 Where " + below("KNO", subject),
                    platform::dbFailOnError);
        k1 = pattern.k0;
    } else if (!pattern.k0.empty()) {
        k0 = pattern.k0;
        k1 = kindText;
        place = 1;
    }
    db->execute("Update Subt Set OP='a',K0=?,K1=?,DW=? Where KNO=?", {k0, k1, pattern.dw, subject});
    std::vector<std::pair<std::string, std::string>> pairs;
    for (std::size_t i = 0; i < subs.size(); ++i)
        if (subs[i].leaf) pairs.emplace_back(subs[i].code, projectCodes[i]);
    fillMap(db, pairs);
    const std::string column = place == 0 ? "KNO0" : "KNO1";
    // Both columns change in one statement, because the lookup needs the old KNO that the same
    // statement overwrites. The last condition keeps rows without a map entry from receiving a
    // null code.
    db->execute("Update PM Set " + column + "=(Select N From CkMap Where C=PM.KNO),KNO=" + sqlQuote(subject) +
                    " Where KNO In (Select C From CkMap)",
                platform::dbFailOnError);
    rebuildSubjectLines(subject, db);
}

// Follows the same course as the project conversion, with DW as the column to fill. The detail has
// to be one level deep, because a unit code is a single number without levels.
void unitConversion(const std::string& subject, CDaoDatabase* db) {
    checkSubAccounts(subject, db);
    if (GetSqlLong(db, "Select Count(*) From Subt Where " +
                           code_key::likeCondition("KNO", code_key::jetLiteral(subject + "-") + "*-*")) > 0)
        refuse("能单位化核算的会计科目应只有一级子目！");
    const std::vector<SubAccount> subs = loadOrRefuse(subject, db);
    const int width = GetCkParam(CCkParamList::kUnitCodeItem);
    Pattern pattern;
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const SubAccount& sub : subs) {
        // What follows the subject and its dash must be a positive number that fits the unit
        // width: with a width of 3, 113-7 becomes unit 007.
        std::string code = sub.code.substr(subject.size() + 1);
        const bool digits =
            !code.empty() && std::ranges::all_of(code, [](char c) { return c >= '0' && c <= '9'; });
        if (!digits || TextToInt(code) <= 0 || !TextToIntPadded(code, width, false))
            refuse("由于单位码长太小，会计科目" + sub.code + "无法单位化！");
        checkLeaf(sub, subject, false, pattern);
        pairs.emplace_back(sub.code, code);
    }
    std::set<std::string> existing;
    for (platform::Statement rows(*db, "Select Rtrim(KNO) From CKDW"); rows.step();)
        existing.insert(rows.text(0));
    // Every sub-account has either added one pair or ended the conversion, so subs and pairs share
    // their index.
    for (std::size_t i = 0; i < subs.size(); ++i)
        if (!existing.contains(pairs[i].second))
            db->execute("Insert Into CkDw(KNO,NA,Path) Values(?,?,'')", {pairs[i].second, subs[i].name});
    noteSubAccountsGone(subs, db);
    db->execute("Delete From Subt Where " + below("KNO", subject), platform::dbFailOnError);
    // Ordinary leaves have their lines in P0 and must bring them over. Accounted leaves already
    // have rows in PM, which lack just the unit, and their project kinds pass to the subject.
    if (pattern.ordinary) {
        copyLinesIntoPm(subject, db);
        db->execute("Update Subt Set OP='a',DW='1' Where KNO=?", {subject});
    } else {
        db->execute("Update Subt Set OP='a',K0=?,K1=?,DW='1' Where KNO=?", {pattern.k0, pattern.k1, subject});
    }
    fillMap(db, pairs);
    db->execute("Update PM Set DW=(Select N From CkMap Where C=PM.KNO),KNO=" + sqlQuote(subject) +
                    " Where KNO In (Select C From CkMap)",
                platform::dbFailOnError);
    rebuildSubjectLines(subject, db);
}

struct Item {
    std::string code, name;
};

// Creates a sub-account for every unit, or every project of the kind, whether or not the subject
// has rows on it. The chosen accounting is removed from the subject; any other passes down to the
// new sub-accounts.
void undoConversion(const std::string& subject, CkPlace place, CDaoDatabase* db) {
    CZwSubt bound(CZwSubt::ledgerMode);
    if (!bound.FindBoundSubject(subject, db)) refuse("该科目并没有按项目、单位核算！");
    CZwSubt row(CZwSubt::ledgerMode);
    row.SetCode(subject);
    row.Load(db, scopeSelf);
    const int w = static_cast<int>(place);
    const std::string setting = place == CkPlace::Unit ? row.m_strValue[CZwSubt::sDw]
                                                       : row.m_strValue[w == 0 ? CZwSubt::sK0 : CZwSubt::sK1];
    if (setting.empty())
        refuse(place == CkPlace::Unit ? std::string("该科目并没有按单位核算！")
                                      : "该科目并没有按第" + std::to_string(w + 1) + "项目核算！");
    std::vector<Item> items;
    std::set<std::string> groups;  // project codes with lower levels
    if (place == CkPlace::Unit) {
        std::vector<CCkDw> units;
        CCkDw::LoadAll(units, db);
        for (const CCkDw& unit : units)
            items.push_back({unit.KNO, unit.NA});
    } else {
        std::vector<CCkKm> projects;
        CCkKm(setting).SelectFields(db, projects, scopeSubtree);
        for (const CCkKm& project : projects)
            items.push_back({project.GetCode(), project.GetName()});
        // Relies on code order: a project with lower levels is followed at once by one that begins
        // with its code.
        for (std::size_t i = 0; i + 1 < items.size(); ++i)
            if (startsWith(items[i + 1].code, items[i].code)) groups.insert(items[i].code);
    }
    // References into `row`, so clearing one changes the template from which each sub-account is
    // copied below.
    std::string& k0 = row.m_strValue[CZwSubt::sK0];
    std::string& k1 = row.m_strValue[CZwSubt::sK1];
    std::string& dw = row.m_strValue[CZwSubt::sDw];
    // Has to be read before the clearing, since it later decides whether the second project moves
    // up.
    const bool hadSecond = !k1.empty();
    if (place == CkPlace::Unit)
        dw.clear();
    else
        (w == 0 ? k0 : k1).clear();
    // Decides where the detail lives afterwards: with nothing else to account by, it returns to P0
    // line by line; otherwise it stays in PM and P0 gets sums.
    const bool keepsOther = !k0.empty() || !k1.empty() || !dw.empty();

    std::vector<std::pair<std::string, std::string>> pairs;
    for (const Item& item : items) {
        CZwSubt sub(row);
        // The number drops its leading zeros, so unit 007 under 113 becomes 113-7.
        const std::string code = place == CkPlace::Unit ? subject + "-" + std::to_string(TextToInt(item.code))
                                                        : MakeSubAccountCode(subject, item.code);
        if (platform::gbkLength(code) > 25)
            refuse(std::string(place == CkPlace::Unit ? "取消按单位核算后产生的会计科目"
                                                      : "取消按项目核算后产生的会计科目") +
                   code + "代码过长！");
        sub.SetCode(code);
        sub.SetName(item.name);
        // Settings belong to the lowest level, so the sub-account of a project with lower levels
        // becomes an ordinary group.
        if (groups.contains(item.code)) {
            sub.m_strValue[CZwSubt::sK0].clear();
            sub.m_strValue[CZwSubt::sK1].clear();
            sub.m_strValue[CZwSubt::sDw].clear();
        }
        const bool plain = sub.m_strValue[CZwSubt::sK0].empty() && sub.m_strValue[CZwSubt::sK1].empty() &&
                           sub.m_strValue[CZwSubt::sDw].empty();
        sub.m_strValue[CZwSubt::sOp] = plain ? "0" : "a";
        // An insert that does not add exactly one row means the code is taken; the refusal also
        // undoes the sub-accounts added before it.
        if (sub.InsertRow(platform::dbFailOnError, db) != 1) refuse("会计科目" + code + "已存在！");
        pairs.emplace_back(item.code, code);
    }
    // The subject is now an ordinary group account, and its own summed lines must go, or they
    // would stand beside those of its sub-accounts.
    db->execute("Update Subt Set OP='0',K0='',K1='',DW='' Where KNO=?", {subject});
    db->execute("Delete From P0 Where KNO=?", {subject});
    fillMap(db, pairs);
    const std::string column = place == CkPlace::Unit ? "DW" : w == 0 ? "KNO0" : "KNO1";
    const std::string from = " From PM Join CkMap On CkMap.C=PM." + column +
                             " Where PM.KNO=" + sqlQuote(subject) + " And PM.JC='0'";
    const std::string insert = "Insert Into P0(RN,F,MY,NU,T,TT,Cer,Mry,KNO,Mk,Opno,LY,bz) ";
    // The rows move over singly with their quantities, and PM has no further use for them.
    if (!keepsOther) {
        db->execute(insert + "Select RN,F,MY,NU,T,TT,Cer,Mry,CkMap.N,Mk,Opno,LY,bz" + from,
                    platform::dbFailOnError);
        db->execute("Delete From PM Where KNO=?", {subject});
    } else {
        // The same sums as in rebuildSubjectLines, but taken per new sub-account. They must be
        // read before the update below, which empties the column the join goes by.
        db->execute(
            insert + "Select 0,F,Sum(MY),0,Max(T),TT,Cer,Max(Mry),CkMap.N,Max(Mk),Max(Opno),Max(LY),Max(bz)" +
                from + " And PM.Cer<>'' Group By CkMap.N,TT,Cer,F",
            platform::dbFailOnError);
        db->execute(insert +
                        "Select 0,1,Sum(F*MY),0,Max(T),'01','',Max(Mry),CkMap.N,Max(Mk),Max(Opno),'0','0'" +
                        from + " And PM.Cer='' Group By CkMap.N Having Abs(Sum(F*MY))>0.000001",
                    platform::dbFailOnError);
        db->execute("Update PM Set KNO=(Select N From CkMap Where C=PM." + column + ")," + column +
                        "='' Where KNO=" + sqlQuote(subject) + " And " + column + " In (Select C From CkMap)",
                    platform::dbFailOnError);
    }
    // An account with one kind keeps it in the first place, so the second kind moves up in the
    // rows and in the settings. The test on K1 leaves the group accounts alone, whose settings
    // were cleared above.
    if (w == 0 && hadSecond) {
        db->execute("Update PM Set KNO0=KNO1,KNO1='' Where " + below("KNO", subject),
                    platform::dbFailOnError);
        db->execute("Update Subt Set K0=K1,K1='' Where " + below("KNO", subject) + " And K1<>''",
                    platform::dbFailOnError);
    }
}

// The target's master data as sorted codes, read once for the whole carry.
std::vector<std::string> sortedCodes(CDaoDatabase* db, const char* sql) {
    std::vector<std::string> codes;
    for (platform::Statement rows(*db, sql); rows.step();)
        codes.push_back(rows.text(0));
    // Sorted here and not by the statement, so that the order is the one the binary searches
    // compare by.
    std::ranges::sort(codes);
    return codes;
}

// Present, and no other code continues it with `separator` (empty: with anything).
bool isLeafIn(const std::vector<std::string>& codes, const std::string& code, const std::string& separator) {
    // With "-" as separator, 113 is no leaf when 113-1 follows, but 1131 does not count against
    // it. With an empty separator, project 105 is no leaf as soon as 105012 exists.
    const auto at = std::ranges::lower_bound(codes, code);
    if (at == codes.end() || *at != code) return false;
    const std::string continued = code + separator;
    const auto next = std::ranges::upper_bound(codes, code);
    return !(next != codes.end() && startsWith(*next, continued)) &&
           !(separator.size() && std::ranges::binary_search(codes, continued)) &&
           !(next != codes.end() && *next == code);
}

}  // namespace

// Each level becomes a number padded to its width. For kind 1 with widths 2 and 3, sub-account
// 113-5-12 gives 1, 05 and 012, that is 105012. On failure the result is empty and badLevel, if
// given, holds the level counted from 1. The caller must pass a sub-account that begins with the
// subject and a dash.
std::string MakeProjectCode(const std::string& subject, const std::string& subAccount, int kind,
                            int* badLevel) {
    std::string code = std::to_string(kind);
    const std::vector<std::string> parts = splitLevels(subAccount.substr(subject.size() + 1));
    for (std::size_t level = 0; level < parts.size(); ++level) {
        std::string part = parts[level];
        // Levels beyond the sixth have no width and fail the test below, as does a number with
        // more digits than its level, such as 123 in a width of 2.
        const int width = level < 6 ? GetProjectLevelLength(kind, static_cast<int>(level)) : 0;
        const int number = TextToInt(part);
        if (number <= 0 || width <= 0 || !IntToPadded(number, part, width, false) ||
            static_cast<int>(std::to_string(number).size()) > width) {
            if (badLevel) *badLevel = static_cast<int>(level) + 1;
            return {};
        }
        code += part;
    }
    return code;
}

// The way back from MakeProjectCode: with widths 2 and 3, 105012 under 113 gives 113-5-12. The
// first digit selects the kind and does not appear in the result. It ends at the end of the code
// or at the first level without a width.
std::string MakeSubAccountCode(const std::string& subject, const std::string& projectCode) {
    std::string code = subject;
    if (projectCode.empty()) return code;
    const int kind = projectCode[0] - '0';
    std::size_t at = 1;
    for (int level = 0; level < 6 && at < projectCode.size(); ++level) {
        const int width = GetProjectLevelLength(kind, level);
        if (width <= 0) break;
        code += "-" + std::to_string(TextToInt(projectCode.substr(at, static_cast<std::size_t>(width))));
        at += static_cast<std::size_t>(width);
    }
    return code;
}

bool ConvertToProjects(const std::string& subject, int kind, CDaoDatabase* db) {
    return runConversion(db, [&] { projectConversion(subject, kind, db); });
}

bool ConvertToUnits(const std::string& subject, CDaoDatabase* db) {
    return runConversion(db, [&] { unitConversion(subject, db); });
}

bool UndoConversion(const std::string& subject, CkPlace place, CDaoDatabase* db) {
    return runConversion(db, [&] { undoConversion(subject, place, db); });
}

// Runs on an answer of 1 or 3 from CompareParams, while units require 3; without a type object the
// answer counts as 3. With any other answer the function returns silently and copies nothing.
void CopyProjectSubjectsFromYear(CDaoDatabase* source, CDaoDatabase* target) {
    CCkType* type = GetCkType();
    const int same = type ? type->Params().CompareParams(source, target) : 3;
    if (same != 1 && same != 3) return;
    // Without rows in PM no project is in use in the target, and the table is copied as a whole.
    // Otherwise the projects are inserted one at a time.
    if (GetSqlLong(target, "Select Count(*) From PM") == 0) {
        if (!CopyTableRowsOrThrow(source, target, "PRG", {"KNO"}))
            throw platform::SqlError("拷贝表“PRG”失败！", "PRG");
        return;
    }
    std::vector<CCkKm> projects;
    CCkKm().SelectFields(source, projects, scopeSubtree);
    for (CCkKm& project : projects)
        project.Insert(target, false);
}

void CopyUnitsFromYear(CDaoDatabase* source, CDaoDatabase* target) {
    CCkType* type = GetCkType();
    if ((type ? type->Params().CompareParams(source, target) : 3) != 3) return;
    if (GetSqlLong(target, "Select Count(*) From PM") == 0) {
        if (!CopyTableRowsOrThrow(source, target, "CKDW", {"KNO"}))
            throw platform::SqlError("拷贝表“CKDW”失败！", "CKDW");
        return;
    }
    // Units the new year holds already stay as they are, without a word: a transfer run again
    // meets every one of them.
    const std::vector<std::string> present = sortedCodes(target, "Select Rtrim(KNO) From CKDW");
    std::vector<CCkDw> units;
    CCkDw::LoadAll(units, source);
    for (CCkDw& unit : units)
        if (!std::ranges::binary_search(present, unit.KNO)) unit.Insert(target);
}

// Can be repeated: each opening replaces the one with the same codes. All of it is one transaction
// on the target, so an error part way leaves the old openings standing.
void CarryProjectUnitBalances(CDaoDatabase* source, CDaoDatabase* target, CStatusText* status) {
    const std::string firstDay = "Select Rtrim(CsVal) From SysCsTab Where Cs=4 And CsN=1";
    // The opening date comes from the target's setting, else from the source's, else it is the
    // first of January of the target's year: a PY of 2024 gives 20240101.
    std::string date = GetSqlText(target, firstDay);
    if (date.empty()) date = GetSqlText(source, firstDay);
    if (date.empty()) date = std::to_string(GetSqlLong(target, "Select PY From SYSTAB")) + "0101";
    const std::vector<std::string> subjects = sortedCodes(target, "Select Rtrim(KNO) From Subt");
    const std::vector<std::string> projects = sortedCodes(target, "Select Rtrim(KNO) From PRG");
    const std::vector<std::string> units = sortedCodes(target, "Select Rtrim(KNO) From CKDW");
    platform::Transaction work(*target);
    // The openings written below carry the mark '4' too, so a later carry that reads this target
    // as its source includes them.
    platform::Statement balances(*source,
                                 "Select Sum(F*MY),Sum(F*NU),Rtrim(KNO),Rtrim(KNO0),Rtrim(KNO1),Rtrim(DW),"
                                 "Rtrim(JC) From PM Where Mk='4' Group By Rtrim(KNO),Rtrim(KNO0),"
                                 "Rtrim(KNO1),Rtrim(DW),Rtrim(JC)");
    while (balances.step()) {
        const double amount = balances.real(0);
        const double quantity = balances.real(1);
        const std::string kno = balances.text(2), kno0 = balances.text(3), kno1 = balances.text(4),
                          dw = balances.text(5), jc = balances.text(6);
        if (status)
            status->SetStatusText("结转项目单位账余额：" + kno + "\\" + kno0 + "\\" + kno1 + "\\" + dw);
        const auto projectFits = [&](const std::string& code) {
            return code.empty() || isLeafIn(projects, code, "");
        };
        // An account or project must be a leaf in the target, and a unit must exist there; an
        // empty project or unit passes. The test stands before the delete, so a balance passed
        // over leaves the target's own opening untouched.
        if (!isLeafIn(subjects, kno, "-") || !projectFits(kno0) || !projectFits(kno1) ||
            (!dw.empty() && !std::ranges::binary_search(units, dw)))
            continue;
        // Runs before the zero test, so an opening from an earlier carry disappears when the
        // balance has since become zero.
        target->execute("Delete From PM Where Cer='' And KNO=? And KNO0=? And KNO1=? And DW=? And JC=?",
                        {kno, kno0, kno1, dw, jc});
        // Amount and quantity are tested together: a balance with no money but a remaining
        // quantity is still carried.
        if (std::fabs(amount) + std::fabs(quantity) <= 0.000001) continue;
        // The direction is fixed at 1 and the sign stays in the amount, so a credit balance of 500
        // is stored as -500.
        target->execute(
            "Insert Into PM(TT,T,CER,RN,MRY,KNO,KNO0,KNO1,DW,JC,OPNO,F,MY,NU,MK,LY,bz) "
            "Values('01',?,'',0,'上年结转',?,?,?,?,?,'',1,?,?,'4','0','0')",
            {date, kno, kno0, kno1, dw, jc, RoundTo(amount, 2), RoundTo(quantity, 4)});
    }
    // The subjects' openings in P0 are summed again from all opening rows the target's PM now
    // holds, including those this carry did not touch, so that both tables agree. Subjects that
    // net to zero get no row.
    target->execute("Delete From P0 Where Cer='' And KNO In (Select KNO From Subt Where OP='a')",
                    platform::dbFailOnError);
    target->execute(
        "Insert Into P0(RN,F,MY,NU,T,TT,CER,MRY,KNO,MK,OPNO,LY,bz) "
        "Select 0,1,Sum(F*MY),0," +
            sqlQuote(date) +
            ",'01','','上年结转',KNO,Max(MK),'','0','0' "
            "From PM Where JC='0' And Cer='' Group By KNO Having Abs(Sum(F*MY))>0.000001",
        platform::dbFailOnError);
    work.commit();
}
