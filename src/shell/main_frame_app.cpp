// The application's side of the main frame: the accessors other modules use, and the command route.
#include "res/menu_ids.h"
#include "shell/kw_app.h"
#include "shell/main_frame.h"
#include "shell/template_box.h"
#include "ui/print_selection.h"

// The system commands are registered here, before a main frame exists, so the route that Router
// gives without a frame can already find them.
CKwApp::CKwApp() {
    RegisterSystemCommands();
}

CKwApp::~CKwApp() = default;

bool CKwApp::HasActiveDocument() const {
    return m_pMainFrame && m_pMainFrame->ActiveChild() != nullptr;
}

bool CKwApp::IsTemplateBoxVisible() const {
    return m_pMainFrame && m_pMainFrame->IsBarVisible(res::kBarTemplateBox);
}

void CKwApp::ShowTemplateBox(bool show) {
    if (m_pMainFrame) m_pMainFrame->ShowBar(show);
}

// Null also while there is no frame or the frame has no template box, so callers must check the
// answer.
CKwDataType* CKwApp::GetCurrentDataType() const {
    return m_pMainFrame && m_pMainFrame->TemplateBox() ? m_pMainFrame->TemplateBox()->GetCurrentDataType()
                                                       : nullptr;
}

void CKwApp::UpdateMainFrameTitle() {
    if (m_pMainFrame) m_pMainFrame->OnUpdateFrameTitle();
}

void CKwApp::RestoreTemplateBoxPlacement() {
    if (m_pMainFrame) m_pMainFrame->RestoreTemplateBoxPlacement();
}

// Without a frame the route has one target, the application itself, so commands can be executed
// and queried before CreateMainFrame and after it has failed.
CommandRouter CKwApp::Router() {
    if (m_pMainFrame) return m_pMainFrame->Router();
    return CommandRouter([this] { return std::vector<CommandTarget*>{this}; });
}

bool CKwApp::ExecuteCommand(int id) {
    return Router().Execute(id);
}

CommandState CKwApp::QueryCommand(int id) {
    return Router().Query(id);
}

// The pointer is set before LoadFrame runs, so the accessors above already reach the frame while
// it builds its menus and bars. When LoadFrame answers false the frame is destroyed, and the
// accessors go back to their answers for no frame.
bool CKwApp::CreateMainFrame() {
    m_pMainFrame = std::make_unique<CKwMainFrm>(*this);
    if (m_pMainFrame->LoadFrame()) return true;
    m_pMainFrame.reset();
    return false;
}
