/*
 * Opens a report, stored or new, in a window of its own and keeps the list of open windows.
 * OpenReport sets up the document first and hands it to a new CKwbbChildFrm only once loading has
 * succeeded; the window then owns it, and the returned pointer lasts no longer than that document.
 * Callbacks tie the parts together: a closed window leaves the list, a stored report refills the
 * catalogue tree, and a file shared by another window updates the panes.
 */
#include "reports/kwbb_doc_template.h"

#include <QApplication>
#include <algorithm>

#include "reports/kwbb_catalog_tree.h"
#include "reports/kwbb_child_frm.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_doc_commands.h"
#include "reports/kwbb_view.h"
#include "res/menu_ids.h"
#include "shell/kw_app.h"
#include "shell/main_frame.h"
#include "shell/mdi_client.h"

CKwbbDocTemplate::CKwbbDocTemplate(CBbDataType& type)
    : CKwDocTemplate(CBbDataType::kResourceId, {}, FrameKind::None, {}, CBbDataType::kModule, 0),
      m_type(type) {
    SetTabIndex(CBbDataType::kModule);
}

CKwbbDocTemplate::~CKwbbDocTemplate() {
    // A window that Qt has already destroyed left its QPointer null, and deleting null does
    // nothing.
    for (const QPointer<CKwbbChildFrm>& frame : m_Frames)
        delete frame.data();
}

std::vector<CKwbbChildFrm*> CKwbbDocTemplate::Frames() const {
    std::vector<CKwbbChildFrm*> frames;
    for (const QPointer<CKwbbChildFrm>& frame : m_Frames)
        if (frame) frames.push_back(frame.data());
    return frames;
}

CKwbbDoc* CKwbbDocTemplate::OpenReport(const ReportOpenRequest& request) {
    auto document = std::make_unique<CKwbbDoc>();
    CKwbbDoc& doc = *document;
    doc.m_nSaveKind = request.storage;
    doc.m_nReportNo = request.number;
    doc.m_strSubNo = request.subNo;
    doc.m_bReadOnly = request.readOnly;
    // The callback may hold `doc` by reference although `document` is moved into the window later:
    // moving the unique_ptr does not move the document itself.
    doc.m_otherDocuments = [this, &doc] {
        std::vector<const CKwbbDoc*> others;
        for (CKwbbChildFrm* frame : Frames())
            if (&frame->Document() != &doc) others.push_back(&frame->Document());
        return others;
    };
    // A stored report needs a number of 0 or more, report files need a path; any other request
    // starts a new report.
    const bool open =
        (request.storage == 1 && request.number >= 0) || (request.storage == 0 && !request.path.empty());
    if (open) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool loaded = doc.OpenReportData(request.path);
        QApplication::restoreOverrideCursor();
        // The document is freed on this return, and no window has been made yet.
        if (!loaded) return nullptr;
    } else {
        doc.m_strPathName.clear();
        doc.m_strSubPathName.clear();
        doc.InitNewReport();
    }

    auto* frame = new CKwbbChildFrm(std::move(document));
    frame->m_onClosed = [this](CKwbbChildFrm* closed) { OnFrameClosed(closed); };
    frame->DocCommands().m_onStored = [this](int number, const std::string& subNo) {
        if (auto* tree = qobject_cast<CKwbbTree*>(m_type.GetTemplateWnd())) {
            tree->SetKeyPath(SplitReportKey(number, subNo));
            tree->FillTree();
        }
    };
    frame->Document().m_onShared = [frame] {
        if (frame->View().m_updateAllPanes) frame->View().m_updateAllPanes();
    };
    frame->DocCommands().SetPathName();
    m_Frames.emplace_back(frame);

    CKwApp* app = CKwApp::Instance();
    CKwMainFrm* main = app ? app->GetMainFrame() : nullptr;
    if (main) {
        // The report window brings its own bars.
        app->ShowTemplateBox(false);
        main->ShowControlBar(res::kBarInfoBox, false);
        main->ShowControlBar(res::kBarStatusBar, false);
        main->ShowControlBar(res::kBarToolBar, false);
        main->MdiClient()->addSubWindow(frame);
    }
    if (request.visible) {
        frame->ActivateFrame();
        if (main) main->ShowMenus(frame->MenuBar());
        frame->View().setFocus();
    }
    frame->View().MoveCurrentCell(frame->Document().m_dataMain.ptCur.x, frame->Document().m_dataMain.ptCur.y);
    return &frame->Document();
}

void CKwbbDocTemplate::OnFrameClosed(CKwbbChildFrm* frame) {
    std::erase_if(m_Frames, [frame](const QPointer<CKwbbChildFrm>& each) { return !each || each == frame; });
}
