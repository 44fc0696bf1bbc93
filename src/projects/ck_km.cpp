/*
 * Keeps a tree of project codes in table PRG and the references to them in PM's columns KNO0 and
 * KNO1. A code's place follows from its text alone: a kind digit, then up to six levels whose
 * lengths are set per kind. BuildWhere turns a code and a scope into the condition that the lists,
 * deletions and next free codes rely on. Insert, Modify and SetCodeLength change PRG and PM within
 * one transaction, so that no line is left on a code that has moved. All of this reads the level
 * lengths in force, so codes must be recoded before those lengths are replaced.
 */
#include "projects/ck_km.h"

#include <algorithm>

#include "core/code_key.h"
#include "core/code_places.h"
#include "core/number_text.h"
#include "core/sys_cs_row.h"
#include "platform/prompt.h"
#include "platform/sql_quote.h"
#include "platform/unit_of_work.h"
#include "projects/ck_type.h"
#include "ui/list_padded_number.h"

namespace {

// Empty text and text that does not start with a digit also give 0, so a result of 0 does not
// prove that the code is of kind 0.
int kindOf(const std::string& code) {
    return !code.empty() && code[0] >= '0' && code[0] <= '9' ? code[0] - '0' : 0;
}

int length(const std::string& code) {
    return static_cast<int>(code.size());
}

// The codes of a column that begin with `prefix`, in the form the column's index serves.
std::string startsWith(const std::string& column, const std::string& prefix) {
    return code_key::likeCondition(column, code_key::jetLiteral(prefix) + "*");
}

// The lowest level (below `limit`) whose codes are as long as `code`; -1 for none.
int levelBelow(const std::string& code, int limit) {
    const int kind = kindOf(code);
    // With level lengths 2, 2, 0, 0, 0, 0 the code 10102 has 5 = 1 + 4 characters and is found at
    // level 1. Levels 2 to 5 add nothing and would match as well, which is why the search runs
    // upward. The bare kind digit normally matches no level, so callers treat length 1 separately.
    for (int level = 0; level < limit; ++level)
        if (length(code) == 1 + GetProjectCodeLength(kind, level)) return level;
    return -1;
}

void say(bool showMessages, const std::string& text) {
    if (showMessages) platform::prompt().message(text);
}

}  // namespace

void CCkKm::GetTableInfo(std::string& table, std::vector<std::string>& names) const {
    table = "PRG";
    names = {"##KNO", "?NA", "UN"};
}

void CCkKm::InitFields() {
    SizeFields(0, 0, 3);
}

// The prefix match makes a PM line on any descendant count as a reference to this code, in either
// of the two columns.
void CCkKm::GetReferenceSql(std::vector<std::string>& places) const {
    const std::string code = GetCode();
    places.push_back("PM Where " + startsWith("KNO0", code) + " Or " + startsWith("KNO1", code));
}

// Puts this record's code in place of the old one at the front of every PM code that begins with
// it and keeps the rest. From 101 to 205, Mid starts at position 4, so 10107 becomes 20507 and 101
// becomes 205. It opens no transaction of its own but demands a unit of work, because the matching
// change in PRG has to stand or fall with it.
void CCkKm::CascadeRename(CDaoDatabase* db, const CKwData& oldRecord) const {
    platform::RequireUnitOfWork(*db, "CCkKm::CascadeRename");
    const std::string oldCode = oldRecord.GetCode();
    const std::string from = std::to_string(length(oldCode) + 1);
    for (const char* column : {"KNO0", "KNO1"})
        db->execute(std::string("Update PM Set ") + column + "=" + platform::sqlQuote(GetCode()) + "||Mid(" +
                        column + "," + from + ") Where " + startsWith(column, oldCode),
                    platform::dbFailOnError);
}

void CCkKm::GetFieldRules(std::vector<CKwFieldRule>& rules) const {
    const std::string code = GetCode();
    // Level 5 is the last one, so this is the kind digit plus all six levels. Without a code the
    // kind is unknown and the general limit applies: the digit plus the 15 that SetCodeLength
    // allows.
    const int longest = code.empty() ? 16 : 1 + GetProjectCodeLength(kindOf(code), 5);
    rules[sKno].Set("科目代码", "STRING DIGIT", longest, 0, 0);
    rules[sNa].Set("科目名称", "MDBSTRING", 40, 0, 0);
    rules[sUn].Set("数量单位", "MDBSTRING", 10, 0, 1);
}

// Gives the condition for the code itself, its subtree (itself included) or its direct children.
// With level lengths 2 and 2, the children of 1 are the codes on 1 with 3 characters, and those of
// 101 the codes on 101 with 5. A code whose length fits no level selects nothing, except under
// scopeSelf.
std::string CCkKm::BuildWhere(const CKwFieldDesc& /*desc*/, int mode) const {
    const std::string code = GetCode();
    if (mode == scopeSelf) return "Where KNO=" + platform::sqlQuote(code);
    // An empty code stands for the whole table in subtree scope, so anything that deletes or
    // updates by this condition must rule it out first.
    if (code.empty()) return mode == scopeSubtree ? std::string() : "Where 1<>1";
    const int kind = kindOf(code);
    // The child scope searches only levels 0 to 4, since a code on level 5 can have nothing below
    // it. The bare kind digit passes the next test although it fits no level.
    const int level = levelBelow(code, mode == scopeSubtree ? 6 : 5);
    if (level < 0 && length(code) != 1) return "Where 1<>1";
    if (mode == scopeSubtree) return "Where " + startsWith("KNO", code);
    const int childLevel = length(code) == 1 ? 0 : level + 1;
    // A level of length 0 ends the structure: there is nothing below it (and the code is not its
    // own child).
    if (GetProjectLevelLength(kind, childLevel) <= 0) return "Where 1<>1";
    return "Where " + startsWith("KNO", code) +
           " And Len(Rtrim(KNO))=" + std::to_string(1 + GetProjectCodeLength(kind, childLevel));
}

std::string CCkKm::BuildOrderBy(const CKwFieldDesc& /*desc*/, int /*mode*/) const {
    return "Order By KNO";
}

// Appends to the list without clearing it and returns the number of rows just read, unlike
// SelectSubtree, which returns the size of the whole list.
int CCkKm::SelectFields(CDaoDatabase* db, std::vector<CCkKm>& list, int mode) const {
    CKwDataArray rows;
    CCkKm probe(*this);
    probe.LoadAll(db, rows, mode);
    for (int i = 0; i < rows.GetSize(); ++i)
        list.push_back(static_cast<const CCkKm&>(rows[i]));
    return rows.GetSize();
}

// Appends the subtree down to the given level. The starting code itself is left out unless it is
// the bare kind digit, and the result counts entries the list held before the call.
int CCkKm::SelectSubtree(CDaoDatabase* db, std::vector<CCkKm>& list, int level) const {
    const std::string code = GetCode();
    if (code.empty()) return static_cast<int>(list.size());
    const std::string where = BuildWhere(GetFieldDesc(), scopeSubtree);
    CKwDataArray rows;
    CCkKm probe(*this);
    probe.LoadAll(
        db, rows, scopeSubtree,
        where + " And Len(RTrim(KNO))<=" + std::to_string(1 + GetProjectCodeLength(kindOf(code), level)));
    for (int i = 0; i < rows.GetSize(); ++i) {
        const auto& row = static_cast<const CCkKm&>(rows[i]);
        if (length(code) > 1 && row.GetCode() == code) continue;
        list.push_back(row);
    }
    return static_cast<int>(list.size());
}

namespace {

struct SourceTree {
    std::vector<CCkKm> codes;  // in code order

    // The pointer goes into the vector, so it holds only while `codes` is not changed.
    const CCkKm* find(const std::string& code) const {
        const auto at = std::ranges::find_if(codes, [&](const CCkKm& k) { return k.GetCode() == code; });
        return at == codes.end() ? nullptr : &*at;
    }
    // The length of the nearest ancestor in the table (1: the kind digit).
    int ancestorLength(const std::string& code) const {
        // Codes in the table may lack some of their ancestors. If 10102 is there without 101, the
        // result stays 1 and the segment to copy is 0102.
        int longest = 1;
        for (const CCkKm& k : codes) {
            const std::string c = k.GetCode();
            if (c.size() < code.size() && code.rfind(c, 0) == 0) longest = std::max(longest, length(c));
        }
        return longest;
    }
    // The descendants one level down (the shortest codes below it).
    std::vector<std::string> children(const std::string& code) const {
        std::vector<std::string> out;
        std::size_t shortest = 0;
        for (const CCkKm& k : codes) {
            const std::string c = k.GetCode();
            if (c.size() <= code.size() || c.rfind(code, 0) != 0) continue;
            // A shorter code found later discards the longer ones gathered so far, so the result
            // does not depend on the order of the codes. Below 1, the codes 10102 and 103 leave
            // only 103.
            if (shortest == 0 || c.size() < shortest) {
                shortest = c.size();
                out.clear();
            }
            if (c.size() == shortest) out.push_back(c);
        }
        return out;
    }
};

// Copies one code below `parent`, then calls itself for each child with the new code as parent, so
// the copies follow the target's numbering and level lengths. The result speaks for `code` alone:
// a child that cannot be copied is passed over together with what lies below it.
bool copyTree(CDaoDatabase* target, const SourceTree& tree, bool sameFile, const std::string& parent,
              const std::string& code, std::string* newCode) {
    const int level = GetProjectCodeLevel(parent) + 1;
    if (level < 0 || level > 5) return false;
    const CCkKm* source = tree.find(code);
    if (!source) return false;
    std::string segment = code.substr(static_cast<std::size_t>(tree.ancestorLength(code)));
    // The segment is brought to the width of the level it lands on, which may differ from its
    // width in the source; one that cannot be is refused.
    if (!TextToIntPadded(segment, GetProjectLevelLength(kindOf(parent), level), false)) return false;
    CCkKm copy(parent + segment);
    copy.SetName(source->GetName());
    copy.SetUnit(source->Unit());
    // A code already taken refuses the copy between two files. Within one file it is expected, so
    // the copy gets the parent's next free code and a name marked as a copy, marked once even when
    // a copy is copied again.
    if (CCkKm(copy.GetCode()).Load(target, scopeSelf, false) > 0) {
        if (!sameFile) return false;
        copy.SetCode(CCkKm(parent).NextCode(target));
        const std::string prefix = "复件：";
        if (source->GetName().rfind(prefix, 0) != 0) copy.SetName(prefix + source->GetName());
    }
    if (!copy.Insert(target, false)) return false;
    if (newCode) *newCode = copy.GetCode();
    for (const std::string& child : tree.children(code))
        copyTree(target, tree, sameFile, copy.GetCode(), child, nullptr);
    return true;
}

}  // namespace

bool CCkKm::CopySubtree(CDaoDatabase* target, CDaoDatabase* source, const std::string& targetParent,
                        const std::string& sourceCode, std::string* newCode) {
    if (sourceCode.empty() || targetParent.empty()) return false;
    SourceTree tree;
    // The whole kind is read, not just the subtree, because ancestorLength needs the codes above
    // the source. Reading it all beforehand also keeps copies made in the same file from being
    // taken for further source rows.
    CCkKm(sourceCode.substr(0, 1)).SelectFields(source, tree.codes, scopeSubtree);
    return copyTree(target, tree, target == source || target->name() == source->name(), targetParent,
                    sourceCode, newCode);
}

// Works on the text alone and does not check that the parent exists. With level lengths 2 and 2,
// 10102 gives 101 and 101 gives 1; the kind digit and lengths that fit no level give an empty
// string.
std::string CCkKm::GetParentCode(const std::string& code) {
    if (length(code) <= 1) return {};
    const int level = levelBelow(code, 6);
    if (level < 0) return {};
    if (level == 0) return code.substr(0, 1);
    return code.substr(0, static_cast<std::size_t>(1 + GetProjectCodeLength(kindOf(code), level - 1)));
}

// Proposes the code after the highest direct child: with 10101 and 10107 below 101 and a width of
// 2, 7 + 1 gives 10108. Gaps are not filled. Where no level lies below, the code comes back
// unchanged, so a caller can tell by comparing.
std::string CCkKm::NextCode(CDaoDatabase* db) const {
    const std::string code = GetCode();
    if (code.empty()) return code;
    int level = 0;
    if (length(code) > 1) {
        const int own = levelBelow(code, 5);
        if (own < 0) return code;
        level = own + 1;
    }
    const int width = GetProjectLevelLength(kindOf(code), level);
    if (width <= 0) return code;
    const long last =
        GetSqlLong(db, "Select iif(Count(*)>0,Max(val(Mid(RTrim(KNO)," + std::to_string(length(code) + 1) +
                           "))),0) From PRG " + BuildWhere(GetFieldDesc(), scopeChildren));
    std::string segment;
    IntToPadded(static_cast<int>(last + 1), segment, width, true);
    return code + segment;
}

bool CCkKm::Insert(CDaoDatabase* db, bool showMessages) {
    if (!Validate(showMessages)) return false;
    platform::Transaction work(*db);
    // The lengths stored now: a code made for lengths another operator has changed since fits no level.
    if (StoredCkParams(db).CodeLevel(GetCode()) < 0) {
        work.rollback();
        say(showMessages, "代码“" + GetCode().substr(1) + "”不合项目科目代码的长度，不能插入！");
        return false;
    }
    // A project below a parent no list reaches from the top would be lost to every list.
    const std::string parentCode = GetParentCode(GetCode());
    // A parent that is only the kind digit needs no row in PRG, so the check starts with longer
    // ones.
    if (parentCode.size() > 1 && CCkKm(parentCode).Load(db, scopeSelf, false) == 0) {
        work.rollback();
        say(showMessages, "上级“" + parentCode.substr(1) + "”已被其他操作员删除或改了编码，不能插入“" +
                              GetCode().substr(1) + "”！");
        return false;
    }
    // Exactly one row means success; 0 is reported as fields not accepted, any other count as a
    // duplicate code.
    const int count = InsertRow(platform::dbDenyWrite, db);
    if (count != 1) {
        work.rollback();
        say(showMessages, count == 0 ? "插入失败，可能是某些字段不合要求！" : "产生重码，不能插入！");
        return false;
    }
    // The first child takes over what was posted to its parent.
    if (!parentCode.empty() && CCkKm(parentCode).Load(db, scopeChildren, false) == 1)
        CascadeRename(db, CCkKm(parentCode));
    code_refs::RecordCodeTaken(db, code_refs::CodeKind::project, GetCode());
    work.commit();
    return true;
}

// Replaces the stored row and, when the code changes, moves all descendants in PRG and the PM
// lines along with it. The old row is read again first, as it may be gone by now.
bool CCkKm::Modify(CDaoDatabase* db, const CCkKm& oldRecord, bool showMessages) {
    if (!Validate(showMessages)) return false;
    const std::string oldCode = oldRecord.GetCode();
    const std::string newCode = GetCode();
    CCkKm stored(oldCode);
    if (stored.Load(db, scopeSelf) == 0) {
        say(showMessages, "源对象“" + oldCode + "”已不存在，不能修改！");
        return false;
    }
    // The subtree rename would take the moved row along a second time.
    if (newCode != oldCode && newCode.rfind(oldCode, 0) == 0) {
        say(showMessages, "目标代码“" + newCode + "”在源对象“" + oldCode + "”之下，不能修改！");
        return false;
    }
    std::vector<CKwFieldRule> rules(3);
    GetFieldRules(rules);
    // The longest code in the subtree grows by the same difference as the moved one. If 101
    // becomes 10203 and its longest descendant has 7 characters, that one would reach 9, and 9
    // must be within the limit of the new code's kind.
    if (stored.GetMaxCodeLength(db) + length(newCode) - length(oldCode) > rules[sKno].nParam1) {
        say(showMessages, "源对象“" + oldCode + "”修改成“" + newCode + "”后代码超长，不能修改！");
        return false;
    }
    // Delete and insert are one unit of work, so a refused insert keeps the old row.
    platform::Transaction work(*db);
    // The old row goes first, so that an unchanged code does not meet itself in the duplicate
    // check below.
    stored.DeleteRows(platform::dbDenyWrite | platform::dbFailOnError, scopeSelf, db);
    if (CCkKm(newCode).Load(db, scopeSelf, false) > 0) {
        work.rollback();
        say(showMessages, "目标代码“" + newCode + "”产生重码，不能修改！");
        return false;
    }
    const int count = InsertRow(platform::dbDenyWrite, db);
    if (count != 1) {
        work.rollback();
        say(showMessages, count == 0 ? "修改失败，可能是某些字段不合要求！"
                                     : "目标代码“" + newCode + "”产生重码，不能修改！");
        return false;
    }
    if (newCode != oldCode) {
        // The moved row already carries its new code, so the old prefix now finds only the
        // descendants.
        db->execute("Update PRG Set KNO=" + platform::sqlQuote(newCode) + "||Mid(KNO," +
                        std::to_string(length(oldCode) + 1) + ") " +
                        stored.BuildWhere(GetFieldDesc(), scopeSubtree),
                    platform::dbFailOnError);
        CascadeRename(db, stored);
    }
    work.commit();
    return true;
}

// The message is filled in either way and means something only when the result is false.
bool CCkKm::CanDelete(CDaoDatabase* db, std::string& message) const {
    message = "“" + GetCode() + "”已被引用，不能删除！";
    return !IsReferenced(db);
}

bool CCkKm::Delete(CDaoDatabase* db, bool showMessages) {
    std::string message;
    // An empty code would select the whole table.
    if (GetCode().empty()) return false;
    if (!CanDelete(db, message)) {
        say(showMessages, message);
        return false;
    }
    platform::Transaction work(*db);
    DeleteRows(platform::dbDenyWrite | platform::dbFailOnError, scopeSubtree, db);
    work.commit();
    return true;
}

// Recodes all codes of a kind for a new length of one level, in PRG and both PM columns. Widening
// puts zeros before the level's segment, narrowing cuts characters off its front; deeper segments
// move along unchanged. The lengths themselves are not stored here, and the old ones must still be
// in force during the call, since positions are worked out from them.
bool CCkKm::SetCodeLength(CDaoDatabase* db, int kind, int level, int oldLength, int newLength,
                          std::string* refusal) {
    const auto refuse = [refusal](const char* text) {
        if (refusal)
            *refusal = text;
        else
            platform::prompt().message(text, platform::Icon::Stop);
        return false;
    };
    if (newLength < 0) return false;
    if (newLength == oldLength) return true;
    if (GetProjectCodeLength(kind, 5) + newLength - oldLength > 15) return refuse("代码长度超界！");
    // The number of characters in front of the level: the kind digit and the levels above it.
    const int before = level == 0 ? 1 : 1 + GetProjectCodeLength(kind, level - 1);
    const std::string kindText = std::to_string(kind);
    const std::string p = std::to_string(before);
    std::string statement;
    if (newLength < oldLength) {
        // The segments at this level are equally long, so the greatest as text is also the
        // greatest as a number. If its digits fit the new length, only leading zeros are cut from
        // any segment. -1 means no code reaches this level and nothing needs recoding.
        const long largest = GetSqlLong(
            db, "Select iif(Count(*)>0,val(Max(Mid(KNO," + std::to_string(before + 1) + "," +
                    std::to_string(oldLength) + "))),-1) From PRG Where KNO Like '" + kindText +
                    "*' And Len(RTrim(KNO))=" + std::to_string(1 + GetProjectCodeLength(kind, level)));
        if (largest < 0) return true;
        if (newLength == 0) return false;
        if (newLength < static_cast<int>(std::to_string(largest).size())) return refuse("本级代码长度过小！");
        // Level 0 going from 3 to 2 has `before` = 1, so Mid starts at 3 and 1007 becomes 107.
        statement = "Update PRG Set KNO=Left(KNO," + p + ")||Mid(KNO," +
                    std::to_string(before + oldLength - newLength + 1) + ") Where KNO Like '" + kindText +
                    "*' And Len(RTrim(KNO))>" + p;
    } else {
        // Level 0 going from 2 to 3 turns 107 into 1, 0 and 07, that is 1007.
        statement = "Update PRG Set KNO=Left(KNO," + p + ")||'" + std::string(newLength - oldLength, '0') +
                    "'||Mid(KNO," + std::to_string(before + 1) + ") Where KNO Like '" + kindText +
                    "*' And Len(Rtrim(KNO))>" + p;
    }
    platform::Transaction work(*db);
    db->execute(statement, platform::dbFailOnError);
    // The PM statements are made by text replacement, so PRG and KNO may appear in the statement
    // only as the table and column names.
    const std::string first = StrReplace(StrReplace(statement, "PRG", "PM"), "KNO", "KNO0");
    db->execute(first, platform::dbFailOnError);
    db->execute(StrReplace(first, "KNO0", "KNO1"), platform::dbFailOnError);
    work.commit();
    return true;
}

CCkKm::StoredLengths CCkKm::CheckStoredLengths(CDaoDatabase* db, int kind, int level, int newLength) {
    CCkParamList stored;
    stored.LoadParams(db);
    // The target is tested first: once another operator has set the same length, the comparison
    // below would report it as a mere difference.
    if (stored.LevelLength(kind, level) == newLength) return StoredLengths::AtTarget;
    for (int l = 0; l < CCkParamList::kLevels; ++l)
        if (stored.LevelLength(kind, l) != GetProjectLevelLength(kind, l)) return StoredLengths::Changed;
    return StoredLengths::AsShown;
}

// Lists the recodings SetCodeLength would make, by the same rule, and changes nothing. It reads
// the codes in their old form, so it has to run before them. Only codes ending at this level are
// listed, as the subtree match covers the deeper ones.
code_refs::CodeChanges CCkKm::CodeLengthChanges(CDaoDatabase* db, int kind, int level, int oldLength,
                                                int newLength) {
    code_refs::CodeChanges changes;
    if (newLength <= 0 || newLength == oldLength) return changes;
    const std::size_t before =
        level == 0 ? 1 : 1 + static_cast<std::size_t>(GetProjectCodeLength(kind, level - 1));
    platform::Statement row(*db,
                            "Select RTrim(KNO) From PRG Where KNO Like ? And Len(RTrim(KNO))=? Order By KNO");
    row.bind(1, std::to_string(kind) + "*").bind(2, static_cast<std::int64_t>(before) + oldLength);
    while (row.step()) {
        const std::string code = row.text(0);
        std::string recoded = code.substr(0, before);
        if (newLength > oldLength)
            recoded +=
                std::string(static_cast<std::size_t>(newLength - oldLength), '0') + code.substr(before);
        else
            recoded += code.substr(before + static_cast<std::size_t>(oldLength - newLength));
        changes.push_back({code_refs::CodeKind::project, code, recoded, code_refs::Match::subtree});
    }
    return changes;
}

// Returns 0, 1 or 2, where 2 stands for two or more. This record takes the first leaf found, even
// when the result is 2, so it is the only leaf just when the result is 1.
int CCkKm::GetOnlyLeaf(int kind, CDaoDatabase* db) {
    std::vector<CCkKm> codes;
    CCkKm(std::to_string(kind)).SelectFields(db, codes, scopeSubtree);
    // The codes come in code order, so a code's children follow it at once: the next code decides.
    int leaves = 0;
    for (std::size_t i = 0; i < codes.size() && leaves < 2; ++i) {
        const std::string code = codes[i].GetCode();
        if (i + 1 < codes.size() && codes[i + 1].GetCode().rfind(code, 0) == 0) continue;
        if (++leaves == 1) *this = codes[i];
    }
    return leaves;
}

// Fills one amount and one quantity per direct child, at the same index, from the PM lines with JC
// '0' and an empty Cer. `column` must be 0 or 1 and picks the PM column that holds this project;
// `otherProject` filters the other one. Returning 0 leaves the amounts and quantities as they
// were.
int CCkKm::SumOpeningBalances(const std::string& subject, const std::string& otherProject,
                              const std::string& unit, int column, CDaoDatabase* db,
                              std::vector<CCkKm>& children, std::vector<double>& amounts,
                              std::vector<double>& quantities, bool& quantityShown) const {
    quantityShown = false;
    const std::string code = GetCode();
    if (code.empty() || (length(code) > 1 && levelBelow(code, 6) < 0)) return 0;
    children.clear();
    SelectFields(db, children, scopeChildren);
    if (children.empty()) return 0;
    amounts.assign(children.size(), 0.0);
    quantities.assign(children.size(), 0.0);
    int keepsQuantity = 0;
    std::string name;
    GetSysParamText(kindOf(code), keepsQuantity, name, db);
    const std::string own = "KNO" + std::to_string(column);
    const std::string other = "KNO" + std::to_string(1 - column);
    std::string sql =
        "Select Sum(F*MY),Sum(F*NU),Rtrim(" + own + ") From PM Where JC='0' And Cer='' And KNO=?";
    // The values must stay in the order in which their question marks enter the statement.
    std::vector<std::string> values{subject};
    if (!unit.empty()) {
        sql += " And DW=?";
        values.push_back(unit);
    }
    if (!otherProject.empty()) {
        sql += " And " + other + "=?";
        values.push_back(otherProject);
    }
    if (length(code) > 1) sql += " And " + startsWith(own, code);
    platform::Statement rows(*db, sql + " Group By Rtrim(" + own + ")");
    for (std::size_t i = 0; i < values.size(); ++i)
        rows.bind(static_cast<int>(i) + 1, std::string_view(values[i]));
    bool ownRows = false;
    while (rows.step()) {
        const std::string project = rows.text(2);
        for (std::size_t i = 0; i < children.size(); ++i) {
            const std::string child = children[i].GetCode();
            // The children are equally long, so a project lies under one at most. Lines posted to
            // this code itself match none and are not counted.
            if (project.rfind(child, 0) != 0) continue;
            amounts[i] = RoundTo(amounts[i], 2) + rows.real(0);
            quantities[i] = RoundTo(quantities[i], 4) + rows.real(1);
            // Quantities are shown only if the kind keeps them and some line stands directly on a
            // child, not merely deeper.
            if (project == child) ownRows = true;
            break;
        }
    }
    quantityShown = ownRows && keepsQuantity != 0;
    return static_cast<int>(children.size());
}

// Gives ten texts indexed by kind digit, each the digit followed by the kind's name, or the digit
// alone where no name is stored.
std::vector<std::string> GetProjectItemNames(CDaoDatabase* db) {
    std::vector<CSysCsRow> rows;
    CSysCsRow(db).ReadList(kProjectKindGroup, rows);
    std::vector<std::string> names;
    for (int kind = 0; kind < 10; ++kind) {
        std::string text = std::to_string(kind);
        for (const CSysCsRow& row : rows)
            if (row.CsN == kind) {
                text += row.CsNa;
                break;
            }
        names.push_back(std::move(text));
    }
    return names;
}

// Both results are always set: a kind without a row gives quantity 0 and an empty name.
void GetSysParamText(int kind, int& quantity, std::string& name, CDaoDatabase* db) {
    CSysCsRow row;
    if (CSysCsRow(db).Read(kProjectKindGroup, kind, row) > 0) {
        quantity = TextToInt(row.CsVal);
        name = row.CsNa;
    } else {
        quantity = 0;
        name.clear();
    }
}

// Writes the row GetSysParamText reads, with the quantity as text in the value and the name beside
// it.
void SetSysParamText(CDaoDatabase* db, int kind, int quantity, const std::string& name) {
    CSysCsRow row;
    row.Set(kProjectKindGroup, kind, name, std::to_string(quantity));
    CSysCsRow(db).Replace(row);
}
