#pragma once
// The delete of a code-tree record (accounts, project subjects, stock items, partners) from a list that
// shows its code and name: it takes the record only while it is stored under that code with that name,
// and its subtree only while it holds the codes it held when the list was read.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/code_key.h"
#include "core/code_record.h"
#include "core/loaded_copy.h"
#include "platform/held_messages.h"
#include "platform/prompt.h"

// The codes of a record's subtree as stored now (the record's own included), sorted.
inline std::vector<std::string> SubtreeCodes(CDaoDatabase* db, const CKwData& record) {
    CKwDataArray rows;
    record.Clone()->LoadAll(db, rows, scopeSubtree, {}, {});
    std::vector<std::string> codes;
    codes.reserve(static_cast<std::size_t>(rows.GetSize()));
    for (int i = 0; i < rows.GetSize(); ++i)
        codes.push_back(rows[i].GetCode());
    std::ranges::sort(codes);
    return codes;
}

// The codes below each record a list level shows, read with the level: one query for the whole level.
class ShownSubtrees {
  public:
    // `level` carries the code of the level the list shows ("" the top level).
    void Read(CDaoDatabase* db, const CKwData& level) {
        codes_ = SubtreeCodes(db, level);
        separator_ = level.GetFieldDesc().strSeparator;
    }
    // The codes the list's read found below `code` (itself left out), sorted.
    std::vector<std::string> Below(std::string_view code) const {
        const std::string prefix = std::string(code) + separator_;
        std::vector<std::string> below;
        for (auto at = std::ranges::lower_bound(codes_, prefix);
             at != codes_.end() && at->starts_with(prefix); ++at)
            if (at->size() > code.size()) below.push_back(*at);
        return below;
    }

  private:
    std::vector<std::string> codes_;
    std::string separator_;
};

// What a delete refused for, "" when the record and its subtree are stored as the list showed them.
// A record gone or recoded, or carrying another name, is told as such; a code added below it or one
// gone from below it is named.
inline std::string ShownSubtreeRefusal(CDaoDatabase* db, const CKwData& record, std::string_view shownName,
                                       const std::vector<std::string>& shownBelow, std::string_view what) {
    const std::unique_ptr<CKwData> now = record.Clone();
    if (now->Load(db, scopeSelf, false) == 0) return StaleRecordDeleteText(LoadedCopy::State::Gone, what);
    if (now->GetName() != shownName) return StaleRecordDeleteText(LoadedCopy::State::Changed, what);
    std::vector<std::string> below = SubtreeCodes(db, record);
    std::erase(below, record.GetCode());
    std::vector<std::string> added, gone;
    std::ranges::set_difference(below, shownBelow, std::back_inserter(added));
    std::ranges::set_difference(shownBelow, below, std::back_inserter(gone));
    if (!added.empty())
        return std::string(what) + "下已被其他操作员增加了“" + added.front() + "”，不能删除！";
    if (!gone.empty())
        return std::string(what) + "下的“" + gone.front() + "”已被其他操作员删除或改了编码，不能删除！";
    return {};
}

// Runs `remove` (the record's own delete, with its checks of references) in one unit of work after
// that comparison; a record another operator changed, deleted, recoded or added below meanwhile stays
// and the user is told, `what` naming it as the list does ("“6602”").
template <class Remove>
bool DeleteAsShown(const CKwData& record, std::string_view shownName,
                   const std::vector<std::string>& shownBelow, std::string_view what, CDaoDatabase* db,
                   bool showMessages, Remove remove) {
    platform::HeldMessages held;  // told once the unit has ended
    platform::Transaction work(*db);
    if (const std::string refusal = ShownSubtreeRefusal(db, record, shownName, shownBelow, what);
        !refusal.empty()) {
        if (showMessages) platform::prompt().message(refusal, platform::Icon::Stop);
        return false;
    }
    if (!remove()) return false;
    work.commit();
    return true;
}

// The name the list shows beside the code (first and second column), "" when no row has the code.
template <class List>
std::string ShownNameOf(const List& list, std::string_view code) {
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (list.GetItemText(row, 0) == code) return list.GetItemText(row, 1);
    return {};
}
