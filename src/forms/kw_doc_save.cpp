// The save and close protocol of a document and the commands it answers.
#include <algorithm>

#include "core/root_app.h"
#include "forms/form_storage.h"
#include "forms/kw_doc.h"
#include "forms/kw_public_sheet.h"
#include "forms/save_as_text_sheet.h"
#include "platform/prompt.h"

namespace {

constexpr const char* kDefaultSaveQuestion = "当前文档已发生了变化，存盘吗？";

}  // namespace

void CKwDoc::RegisterCommands() {
    // Each state request asks IsReadOnly again and stores the answer, which is also what
    // HasUnsavedEdits goes by.
    const auto notReadOnly = [this](CommandState& state) { state.Enable(!UpdateReadOnly()); };
    Commands().On(
        res::kCmdFileSave, [this] { DoFileSave(); }, notReadOnly);
    Commands().On(
        res::kCmdFileSaveAs, [this] { SaveData(true); }, notReadOnly);
    Commands().On(res::kCmdFileClose, [this] { CloseDocument(); });
    // From an open window the form number stays: the window keeps the form it was opened with.
    Commands().On(
        res::kCmdDocProperties,
        [this] {
            CKwPublicSheet sheet(*this, false, {});
            sheet.exec();
        },
        [this](CommandState& state) { state.Enable(m_Def.nTopNum > 0); });
    Commands().On(res::kCmdSaveAsText, [this] {
        CSaveAsTextSheet sheet(*this);
        sheet.exec();
    });
}

// The views' edit flags are cleared only after SaveData reports success, so a failed save leaves
// them marked as unsaved.
bool CKwDoc::DoFileSave() {
    if (!SaveData(false)) return false;
    for (KwDocView* view : m_Views)
        view->ClearUnsavedEdits();
    return true;
}

// GetSavePrompt alone decides whether the user is asked. No lets the document close without
// saving, Cancel keeps it open, and Yes closes it only if the save succeeds.
bool CKwDoc::SaveModified() {
    if (UpdateReadOnly()) return true;
    std::string question;
    if (!GetSavePrompt(question)) return true;
    if (question.empty()) question = kDefaultSaveQuestion;
    const platform::Answer answer = platform::prompt().show(
        platform::Message{question, {}, platform::Buttons::YesNoCancel, platform::Icon::Question, 0});
    if (answer == platform::Answer::Cancel) return false;
    if (answer == platform::Answer::Yes) return DoFileSave();
    return true;
}

void CKwDoc::OnCloseDocument() {
    CRootApp* app = CRootApp::Instance();
    // The parameters are written before the handler runs, because the handler takes the document
    // out of its template. Without an application or settings database they are not stored, and
    // the close still goes on.
    if (CDaoDatabase* settings = app ? app->GetSettingsDatabase() : nullptr)
        SaveFormSettings(settings, m_nFlag, m_nForm, FormSettings());
    if (m_onClose) m_onClose();
}

bool CKwDoc::CloseDocument() {
    if (!SaveModified()) return false;
    OnCloseDocument();
    return true;
}

bool CKwDoc::HasUnsavedEdits() const {
    const auto edited =
        std::ranges::find_if(m_Views, [](const KwDocView* v) { return v->HasUnsavedEdits(); });
    // This uses the read-only state from the last UpdateReadOnly call and does not ask the module
    // again.
    return edited != m_Views.end() && !m_bReadOnly;
}

void CKwDoc::AddView(KwDocView* view) {
    // A view that registers twice is kept once, so a single RemoveView is enough to take it out.
    if (std::ranges::find(m_Views, view) == m_Views.end()) m_Views.push_back(view);
}

// The list holds bare pointers that saving walks through, so a view must be removed before it is
// destroyed. Removing an unknown view does nothing.
void CKwDoc::RemoveView(KwDocView* view) {
    std::erase(m_Views, view);
}
