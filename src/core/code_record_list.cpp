// Code-keyed records as indented trees and name paths, and the change of several selected records at once.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_map>

#include "core/code_key.h"
#include "core/code_record.h"
#include "core/loaded_copy.h"
#include "core/store_refusal.h"
#include "platform/held_messages.h"
#include "platform/jet_functions.h"
#include "platform/sql_quote.h"

namespace {

std::string foldedCode(std::string code) {
    for (char& c : code)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return code;
}

bool sameValue(const CKwData& a, const CKwData& b, std::size_t column) {
    const std::size_t nLong = a.m_lValue.size(), nDouble = a.m_dValue.size();
    if (column < nLong) return a.m_lValue[column] == b.m_lValue[column];
    if (column < nLong + nDouble)
        return std::fabs(a.m_dValue[column - nLong] - b.m_dValue[column - nLong]) <= 1e-6;
    return a.m_strValue[column - nLong - nDouble] == b.m_strValue[column - nLong - nDouble];
}

void setMark(CKwData& mask, std::size_t column, bool on) {
    const std::size_t nLong = mask.m_lValue.size(), nDouble = mask.m_dValue.size();
    if (column < nLong)
        mask.m_lValue[column] = on ? 1 : 0;
    else if (column < nLong + nDouble)
        mask.m_dValue[column - nLong] = on ? 1.0 : 0.0;
    else
        mask.m_strValue[column - nLong - nDouble] = on ? "1" : "0";
}

bool isMarked(const CKwData& mask, std::size_t column) {
    const std::size_t nLong = mask.m_lValue.size(), nDouble = mask.m_dValue.size();
    if (column < nLong) return mask.m_lValue[column] == 1;
    if (column < nLong + nDouble) return std::fabs(mask.m_dValue[column - nLong] - 1.0) < 0.0001;
    return mask.m_strValue[column - nLong - nDouble] == "1";
}

void copyValue(CKwData& to, const CKwData& from, std::size_t column) {
    const std::size_t nLong = to.m_lValue.size(), nDouble = to.m_dValue.size();
    if (column < nLong)
        to.m_lValue[column] = from.m_lValue[column];
    else if (column < nLong + nDouble)
        to.m_dValue[column - nLong] = from.m_dValue[column - nLong];
    else
        to.m_strValue[column - nLong - nDouble] = from.m_strValue[column - nLong - nDouble];
}

bool isKey(const CKwFieldDesc& desc, std::size_t column) {
    return (column < desc.flags.size() && desc.flags[column] == 1) ||
           static_cast<int>(column) == desc.CodeColumn();
}

}  // namespace

void CKwData::LoadIndentedSubtree(CDaoDatabase* db, CKwDataArray& list) const {
    const CKwFieldDesc desc = GetFieldDesc();
    if (!desc.HasCode()) return;
    const std::string root = GetCode();
    // One query for the whole subtree; the tree is then walked in memory. Codes compare without
    // regard to ASCII case, as the database compares them.
    CKwDataArray rows;
    Clone()->LoadAll(db, rows, scopeSubtree);
    std::unordered_map<std::string, std::vector<int>> children;
    for (int i = 0; i < rows.GetSize(); ++i) {
        const std::string code = rows[i].GetCode();
        if (foldedCode(code) != foldedCode(root))
            children[foldedCode(code_key::parentOf(code, desc.strSeparator))].push_back(i);
    }
    // Siblings in the numeric order of their own level (101-2 before 101-10), code order on a tie.
    const std::size_t separator = desc.strSeparator.size();
    for (auto& [parent, below] : children) {
        const std::size_t start = parent.empty() ? 0 : parent.size() + separator;
        std::ranges::stable_sort(below, {}, [&rows, start](int i) {
            return platform::jetVal(std::string_view(rows[i].GetCode()).substr(start));
        });
    }
    // Records whose parent is missing are never reached, as in a walk level by level.
    const auto walk = [&](const auto& self, const std::string& parent) -> void {
        const auto found = children.find(foldedCode(parent));
        if (found == children.end()) return;
        const std::string indent(
            parent.empty() ? 0 : 2 * static_cast<std::size_t>(code_key::levelOf(parent, desc.strSeparator)),
            ' ');
        for (const int i : found->second) {
            CKwData& child = rows[i];
            const std::string name = child.GetName();
            child.SetName(indent + name);
            list.Add(child);
            child.SetName(name);
            self(self, child.GetCode());
        }
    };
    walk(walk, root);
}

int CKwData::GetCodeAncestors(std::vector<std::string>& list, const std::string& code, char separator) {
    list.clear();
    if (code.empty()) return 0;
    std::string rest = code;
    list.push_back(rest);
    for (std::size_t pos = rest.rfind(separator); pos != std::string::npos && pos > 0;
         pos = rest.rfind(separator)) {
        rest.erase(pos);
        list.insert(list.begin(), rest);
    }
    return static_cast<int>(list.size());
}

int CKwData::GetFullName(CDaoDatabase* db, std::string& fullName, std::vector<std::string>& codes,
                         std::vector<std::string>& names) {
    const CKwFieldDesc desc = GetFieldDesc();
    if (!desc.HasCode() || desc.nNameIndex < 0) return 0;
    fullName.clear();
    if (GetCodeAncestors(codes, GetCode(), '-') == 0) return 0;
    const int subtree = Load(db, scopeSubtree, true);
    if (subtree == 0) return 0;
    names.assign(codes.size(), {});
    names.back() = GetName();
    if (codes.size() == 1) {
        fullName = names.back();
        return subtree;
    }

    std::string codeTerms;
    for (const auto& c : codes)
        codeTerms += (codeTerms.empty() ? "" : " Or ") + desc.CodeName() + "=" + platform::sqlQuote(c);
    // The other key columns as the record's own clause gives them: with an empty code, mode 1 omits the code.
    const std::unique_ptr<CKwData> keys = Clone();
    keys->SetCode({});
    const std::string keyWhere = keys->BuildWhere(desc, scopeSubtree);
    const std::string where =
        keyWhere.empty() ? "Where (" + codeTerms + ")" : keyWhere + " And (" + codeTerms + ")";
    CKwDataArray rows;
    Clone()->LoadAll(db, rows, scopeSubtree, where);
    // Names are matched to the ancestors by code: a missing ancestor stays empty and out of the path.
    for (std::size_t a = 0; a + 1 < codes.size(); ++a) {
        for (int r = 0; r < rows.GetSize(); ++r)
            if (rows[r].GetCode() == codes[a]) names[a] = rows[r].GetName();
        if (!names[a].empty()) fullName += names[a] + "/";
    }
    fullName += names.back();
    return subtree;
}

void CKwData::RefreshList(CDaoDatabase* db, CKwDataArray& list) {
    for (int i = list.GetSize() - 1; i >= 0; --i)
        if (list[i].Load(db, scopeSelf, false) == 0) list.RemoveAt(i);
}

void CKwData::GetCommonValues(CDaoDatabase* db, CKwData& mask, CKwData& common, CKwDataArray& list) {
    RefreshList(db, list);
    mask.Clear();
    common.Clear();
    if (list.IsEmpty()) return;
    common.CopyFrom(list[0]);
    mask.CopyFrom(list[0]);
    const std::size_t columns = static_cast<std::size_t>(common.GetFieldDesc().ColumnCount());
    for (std::size_t c = 0; c < columns; ++c) {
        bool shared = true;
        for (int i = 1; i < list.GetSize() && shared; ++i)
            shared = sameValue(list[0], list[i], c);
        setMark(mask, c, shared);
    }
}

void CKwData::ApplyCommonValues(CDaoDatabase* db, const CKwData& mask, const CKwData& newValues,
                                CKwDataArray& list) {
    // The records are compared with what the window showed, not read afresh: a fresh copy would carry
    // the window's values over whatever another operator saved meanwhile. A record's own refusal is
    // told once the unit has ended.
    platform::HeldMessages held;
    platform::Transaction work(*db);
    for (int i = list.GetSize() - 1; i >= 0; --i) {
        const LoadedCopy::State state = RecheckRecord(db, list[i]);
        if (state == LoadedCopy::State::Gone) list.RemoveAt(i);
        if (state == LoadedCopy::State::Changed)
            throw StoreRefusal(StaleRecordText(state, "“" + list[i].GetCode() + "”"));
    }
    const CKwFieldDesc desc = newValues.GetFieldDesc();
    const std::size_t columns = static_cast<std::size_t>(desc.ColumnCount());
    for (int i = 0; i < list.GetSize(); ++i) {
        CKwData& record = list[i];
        const std::unique_ptr<CKwData> adjusted = mask.Clone();
        record.AdjustChangeMask(db, *adjusted, newValues);
        const std::unique_ptr<CKwData> before = record.Clone();
        // Values shared by several records never include a key: each keeps its code, so the change
        // moves no code and has no step to note for the windows holding one.
        for (std::size_t c = 0; c < columns; ++c)
            if (isMarked(*adjusted, c) && !isKey(desc, c)) copyValue(record, newValues, c);
        record.Modify(db, *before, true);
    }
    work.commit();
}
