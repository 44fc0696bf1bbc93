// Inserting, re-keying and deleting code-keyed records. Each operation is one unit of work: the row
// change, the renaming of the codes below it, the moving of the references and the step a code change
// notes for the windows holding the code commit together; an engine error rolls all of it back and
// leaves as platform::SqlError.
#include "core/code_key.h"
#include "core/code_moves.h"
#include "core/code_places.h"
#include "core/code_record.h"
#include "platform/gbk.h"
#include "platform/prompt.h"

namespace {

void say(bool showMessages, const std::string& text) {
    if (showMessages) platform::prompt().message(text);
}

// CheckDelete's answer with the cases that would destroy data turned into refusals: an empty code
// selects the whole table, and a merge needs a parent to merge into.
int deleteAnswer(CKwData& record, CDaoDatabase* db, const CKwFieldDesc& desc, std::string& message) {
    const std::string code = record.GetCode();
    if (desc.HasCode() && code.empty()) {
        message = "“”已不存在！";
        return 0;
    }
    int answer = record.CheckDelete(db, message);
    if (answer == 2 && (!desc.HasCode() || code_key::parentOf(code, desc.strSeparator).empty())) {
        message = "“" + code + "”已被引用，不能删除！";
        answer = 0;
    }
    if (answer != 1 && answer != 2) answer = 0;
    if (answer == 0 && message.empty()) message = "“" + code + "”已不存在！";
    return answer;
}

// Inside the unit of work that moved `oldCode` (with the codes below it for a subtree) to `newCode`, or
// gave it up (an empty new code): the step windows holding the code follow at their save, for a table
// of codes the windows type (accounts, projects, units, entry types).
void noteMove(CDaoDatabase* db, const CKwFieldDesc& desc, const std::string& oldCode,
              const std::string& newCode, code_refs::Match match) {
    if (const auto kind = code_refs::KindKeptIn(desc.strTable))
        code_moves::Note(db, {{*kind, oldCode, newCode, match}});
}

}  // namespace

bool CKwData::Insert(CDaoDatabase* db, bool showMessages) {
    SetLevelFromCode(GetFieldDesc());  // so the level rule sees the level the row will have
    if (!Validate(showMessages)) return false;
    platform::Transaction work(*db);
    if (const std::string refusal = ParentRefusal(db, GetFieldDesc()); !refusal.empty()) {
        work.rollback();
        say(showMessages, refusal + "不能插入“" + GetCode() + "”！");
        return false;
    }
    const int count = InsertRow(platform::dbDenyWrite, db);
    if (count != 1) {
        work.rollback();
        say(showMessages, count >= 2 ? "产生重码，不能插入！" : "插入失败，可能是某些字段不合要求！");
        return false;
    }
    TakeOverParentReferences(db, GetFieldDesc());
    if (const auto kind = code_refs::KindKeptIn(GetFieldDesc().strTable))
        code_refs::RecordCodeTaken(db, *kind, GetCode());
    work.commit();
    return true;
}

std::string CKwData::ParentRefusal(CDaoDatabase* db, const CKwFieldDesc& desc) const {
    if (!desc.HasCode()) return {};
    const std::string parentCode = code_key::parentOf(GetCode(), desc.strSeparator);
    if (parentCode.empty()) return {};
    const std::unique_ptr<CKwData> parent = Clone();
    parent->SetCode(parentCode);
    // A record below a parent no list reaches from the top would be lost to every list.
    if (parent->Load(db, scopeSelf, false) == 0)
        return "上级“" + parentCode + "”已被其他操作员删除或改了编码，";
    return RefuseBelow(*parent);
}

// The first child of a record takes over what referred to the record (a former leaf account's vouchers
// move to its first sub-account).
void CKwData::TakeOverParentReferences(CDaoDatabase* db, const CKwFieldDesc& desc) const {
    if (!desc.HasCode()) return;
    const std::string parentCode = code_key::parentOf(GetCode(), desc.strSeparator);
    if (parentCode.empty()) return;
    const std::unique_ptr<CKwData> parent = Clone();
    parent->SetCode(parentCode);
    if (parent->Load(db, scopeChildren, false) != 1) return;
    parent->SetCode(parentCode);
    if (parent->Load(db, scopeSelf, true) == 0) return;
    CascadeRename(db, *parent);
    // A line typed on the former leaf is booked where its stored lines went.
    noteMove(db, desc, parentCode, GetCode(), code_refs::Match::exact);
}

// The checks before a re-key; `stored` receives the old record as it is stored.
bool CKwData::RefuseModify(CDaoDatabase* db, const CKwData& oldRecord, const CKwFieldDesc& desc,
                           bool showMessages, std::unique_ptr<CKwData>& stored) const {
    const std::string oldCode = oldRecord.GetCode();
    const std::string newCode = GetCode();
    stored = oldRecord.Clone();
    if (stored->Load(db, scopeSelf, true) == 0) {
        say(showMessages, "源对象“" + oldCode + "”已不存在，不能修改！");
        return true;
    }
    if (!desc.HasCode()) return false;
    // Moving a code under itself would make the subtree rename catch the moved row as well.
    if (code_key::isBelow(newCode, oldCode, desc.strSeparator)) {
        say(showMessages, "目标代码“" + newCode + "”在源对象“" + oldCode + "”之下，不能修改！");
        return true;
    }
    std::vector<CKwFieldRule> rules(static_cast<std::size_t>(desc.ColumnCount()));
    GetFieldRules(rules);
    const int limit = rules[static_cast<std::size_t>(desc.CodeColumn())].nParam2;
    const int longest =
        stored->GetMaxCodeLength(db) + platform::gbkLength(newCode) - platform::gbkLength(oldCode);
    if (limit > 0 && longest > limit) {
        say(showMessages, "源对象“" + oldCode + "”修改成“" + newCode + "”后代码超长，不能修改！");
        return true;
    }
    return false;
}

bool CKwData::Modify(CDaoDatabase* db, const CKwData& oldRecord, bool showMessages) {
    SetLevelFromCode(GetFieldDesc());
    if (!Validate(showMessages)) return false;
    const CKwFieldDesc desc = GetFieldDesc();
    std::unique_ptr<CKwData> stored;
    if (RefuseModify(db, oldRecord, desc, showMessages, stored)) return false;

    const std::string newCode = GetCode();
    platform::Transaction work(*db);
    if (const std::string refusal = code_key::parentOf(newCode, desc.strSeparator) ==
                                            code_key::parentOf(stored->GetCode(), desc.strSeparator)
                                        ? std::string()
                                        : ParentRefusal(db, desc);
        !refusal.empty()) {
        work.rollback();
        say(showMessages, refusal + "不能移到“" + newCode + "”！");
        return false;
    }
    stored->DeleteRows(platform::dbDenyWrite | platform::dbFailOnError, scopeSelf, db);
    if (Clone()->Load(db, scopeSelf, false) > 0) {
        work.rollback();
        say(showMessages, "目标代码“" + newCode + "”产生重码，不能修改！");
        return false;
    }
    const int count = InsertRow(platform::dbDenyWrite, db);
    if (count != 1) {
        work.rollback();
        say(showMessages, count >= 2 ? "目标代码“" + newCode + "”产生重码，不能修改！"
                                     : std::string("修改失败，可能是某些字段不合要求！"));
        return false;
    }
    if (!HasSameKey(*stored)) {
        UpdateRow(db, *stored, scopeSubtree);
        CascadeRename(db, *stored);
        if (desc.HasCode() && stored->GetCode() != newCode)
            noteMove(db, desc, stored->GetCode(), newCode, code_refs::Match::subtree);
    }
    work.commit();
    // A cut record this edit changed is pasted as this program left it, read back as stored.
    if (const std::unique_ptr<CKwData> edited = Clone(); edited->Load(db, scopeSelf, false) > 0)
        CutRecords::Edited(db->name(), *stored, *edited);
    return true;
}

int CKwData::CheckDelete(CDaoDatabase* db, std::string& message) {
    if (!IsReferenced(db) && !IsNamedInTexts(db)) return 1;
    const std::string code = GetCode();
    message = "“" + code + "”已被引用，不能删除！";
    const CKwFieldDesc desc = GetFieldDesc();
    if (!desc.HasCode()) return 0;
    const std::string parentCode = code_key::parentOf(code, desc.strSeparator);
    const std::unique_ptr<CKwData> sibling = Clone();
    sibling->SetCode(parentCode);
    const int children = sibling->Load(db, scopeChildren, true);
    // The one child found must be this record, or this record is gone.
    if (children == 0 || (children == 1 && !HasSameKey(*sibling))) {
        message = "“" + code + "”已不存在！";
        return 0;
    }
    if (children > 1) return 0;
    // The only top-level record has no parent to merge into: its references keep it.
    return parentCode.empty() ? 0 : 2;
}

bool CKwData::DeleteWithCheck(CDaoDatabase* db, bool showMessages) {
    const CKwFieldDesc desc = GetFieldDesc();
    std::string message;
    // Checked inside the unit of work: a reference saved since the list was read keeps the record.
    platform::Transaction work(*db);
    const int answer = deleteAnswer(*this, db, desc, message);
    if (answer == 0) {
        work.rollback();
        say(showMessages, message);
        return false;
    }
    if (answer == 1) {
        DeleteRows(platform::dbDenyWrite | platform::dbFailOnError, scopeSubtree, db);
        if (desc.HasCode()) noteMove(db, desc, GetCode(), {}, code_refs::Match::subtree);
        work.commit();
        return true;
    }
    // Merge into the parent: the rows below move up a level, the references follow.
    const std::string parentCode = code_key::parentOf(GetCode(), desc.strSeparator);
    DeleteRows(platform::dbDenyWrite | platform::dbFailOnError, scopeSelf, db);
    const std::unique_ptr<CKwData> merged = Clone();
    merged->SetCode(parentCode);
    merged->UpdateRow(db, *this, scopeSubtree);
    merged->CascadeRename(db, *this);
    noteMove(db, desc, GetCode(), parentCode, code_refs::Match::subtree);
    work.commit();
    SetCode(parentCode);
    return true;
}
