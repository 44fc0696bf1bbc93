// Pasting a record with its whole subtree, within one year file or from another. Every row goes through
// Insert, so each is checked, unique-checked and may take over its new parent's references; the paste
// as a whole is one unit of work, in which a row that is refused is skipped.
#include <typeinfo>

#include "core/code_key.h"
#include "core/code_record.h"
#include "core/loaded_copy.h"
#include "platform/held_messages.h"
#include "platform/prompt.h"

namespace {

constexpr std::string_view kCopyPrefix = "复件：";

struct CutStore {
    std::string database;
    CKwDataArray records;
};

CutStore& cutStore() {
    static CutStore store;
    return store;
}

}  // namespace

void CutRecords::Keep(CDaoDatabase* db, const CKwData& kind, const std::vector<std::string>& codes) {
    CutStore& store = cutStore();
    store.database = db->name();
    store.records.RemoveAll();
    for (const std::string& code : codes) {
        const std::unique_ptr<CKwData> record = kind.Clone();
        record->SetCode(code);
        if (record->Load(db, scopeSelf, false) > 0) store.records.Add(*record);
    }
}

std::unique_ptr<CKwData> CutRecords::Take(const std::string& database, const CKwData& key) {
    CutStore& store = cutStore();
    if (store.database != database) return nullptr;
    for (int i = 0; i < store.records.GetSize(); ++i) {
        const CKwData& record = store.records[i];
        if (typeid(record) != typeid(key) || record.m_nOption != key.m_nOption || !record.HasSameKey(key))
            continue;
        std::unique_ptr<CKwData> taken = record.Clone();
        store.records.RemoveAt(i);
        return taken;
    }
    return nullptr;
}

void CutRecords::Edited(const std::string& database, const CKwData& before, const CKwData& after) {
    CutStore& store = cutStore();
    if (store.database != database) return;
    CKwDataArray kept;
    for (int i = 0; i < store.records.GetSize(); ++i) {
        const CKwData& record = store.records[i];
        // Only a cut record this edit started from: one another operator changed since the cut stays as
        // cut, so the paste still tells that change.
        const bool edited = typeid(record) == typeid(after) && record.m_nOption == after.m_nOption &&
                            record.HasSameKey(before) && SameRecordValues(record, before);
        kept.Add(edited ? after : record);
    }
    store.records = std::move(kept);
}

bool CKwData::Paste(CDaoDatabase* targetDb, CDaoDatabase* sourceDb, const CKwData& source,
                    bool showMessages) {
    const CKwFieldDesc desc = GetFieldDesc();
    CKwDataArray rows;
    if (source.Clone()->LoadAll(sourceDb, rows, scopeSubtree) == 0) {
        platform::prompt().message("源对象“" + source.GetCode() + "”已不存在，不能粘贴！");
        return false;
    }
    platform::HeldMessages held;  // a row's refusal is told once the unit has ended
    platform::Transaction work(*targetDb);
    if (!PasteRoot(targetDb, sourceDb, rows[0], desc, showMessages)) return false;

    const std::string root = GetCode();
    const std::size_t sourceLength = rows[0].GetCode().size();
    for (int i = 1; i < rows.GetSize(); ++i) {
        CopyKeyedValues(rows[i], desc.flags, 0);
        SetCode(root + rows[i].GetCode().substr(sourceLength));
        Insert(targetDb, showMessages);
    }
    work.commit();
    SetCode(root);
    return true;
}

// Inserts the first row at this record's key, or beside the source when it is pasted onto itself.
bool CKwData::PasteRoot(CDaoDatabase* targetDb, CDaoDatabase* sourceDb, const CKwData& first,
                        const CKwFieldDesc& desc, bool showMessages) {
    const std::string target = GetCode();
    if (Clone()->Load(targetDb, scopeSelf, false) > 0) {
        if (targetDb->name() != sourceDb->name() || !HasSameKey(first)) {
            if (showMessages) platform::prompt().message("目标对象“" + target + "”已存在，不能覆盖！");
            return false;
        }
        CopyKeyedValues(first, desc.flags, 0);
        const std::unique_ptr<CKwData> parent = Clone();
        parent->SetCode(code_key::parentOf(target, desc.strSeparator));
        SetCode(parent->NextCode(targetDb));
        if (desc.nNameIndex >= 0 && !GetName().starts_with(kCopyPrefix))
            SetName(std::string(kCopyPrefix) + GetName());
    } else {
        CopyKeyedValues(first, desc.flags, 0);
    }
    return Insert(targetDb, showMessages);
}
