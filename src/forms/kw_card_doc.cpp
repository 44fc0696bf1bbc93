/*
 * Keeps the save-as-text command disabled whenever a card document updates it.
 */
#include "forms/kw_card_doc.h"

CKwCardDoc::CKwCardDoc() {
    Commands().OnUpdate(res::kCmdSaveAsText, [](CommandState& state) { state.Enable(false); });
}
