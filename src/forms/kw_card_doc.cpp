#include "forms/kw_card_doc.h"

CKwCardDoc::CKwCardDoc() {
    Commands().OnUpdate(kw_doc_command::kSaveAsText, [](CommandState& state) { state.Enable(false); });
}
