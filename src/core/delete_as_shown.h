#pragma once
// The delete of a code-tree record (accounts, project subjects, stock items, partners) from a list that
// shows its code and name: it takes the record only while it is stored under that code with that name.
#include <string>
#include <string_view>

#include "core/code_record.h"
#include "core/loaded_copy.h"
#include "platform/held_messages.h"
#include "platform/prompt.h"

// The record stored under the code against the name the list showed: Gone when no record has the
// code any more (deleted, or given another code), Changed when it carries another name.
inline LoadedCopy::State ShownRecordState(CDaoDatabase* db, const CKwData& record,
                                          std::string_view shownName) {
    const std::unique_ptr<CKwData> now = record.Clone();
    if (now->Load(db, scopeSelf, false) == 0) return LoadedCopy::State::Gone;
    return now->GetName() == shownName ? LoadedCopy::State::Same : LoadedCopy::State::Changed;
}

// Runs `remove` (the record's own delete, with its checks of references) in one unit of work after
// that comparison; a record another operator changed, deleted or recoded meanwhile stays and the user
// is told, `what` naming it as the list does ("“6602”").
template <class Remove>
bool DeleteAsShown(const CKwData& record, std::string_view shownName, std::string_view what, CDaoDatabase* db,
                   bool showMessages, Remove remove) {
    platform::HeldMessages held;  // told once the unit has ended
    platform::Transaction work(*db);
    if (const LoadedCopy::State state = ShownRecordState(db, record, shownName);
        state != LoadedCopy::State::Same) {
        if (showMessages)
            platform::prompt().message(StaleRecordDeleteText(state, what), platform::Icon::Stop);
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
