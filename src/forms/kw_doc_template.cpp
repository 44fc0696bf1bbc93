/*
 * Opens the form documents of one module and keeps each together with its frame until it is
 * closed. An opening creates the document, binds it to its form, asks for parameters, initialises
 * it, then makes the frame, fills the rows and attaches the view. The template owns the open
 * documents, while the frames are only tracked through pointers that turn null when a frame goes.
 * Closing comes back through the handler set at opening, which detaches the frames first and lets
 * the document go only once control has returned to the event loop and no frame holds it.
 */
#include "forms/kw_doc_template.h"

#include <QApplication>
#include <QTimer>
#include <algorithm>

#include "core/op_log.h"
#include "forms/form_data_type.h"
#include "forms/form_menus.h"
#include "forms/kw_child_frm.h"
#include "forms/kw_doc.h"
#include "forms/kw_form_view.h"
#include "forms/kw_public_sheet.h"
#include "forms/kw_template_list.h"
#include "platform/guarded_application.h"
#include "platform/prompt.h"
#include "res/forms_ids.h"
#include "res/menu_ids.h"
#include "shell/kw_app.h"
#include "shell/main_frame.h"
#include "shell/mdi_client.h"
#include "shell/template_box.h"

namespace {

constexpr std::string_view kCreateFailed = "建立空文档失败。";

// Null when there is no application object, so callers test the result before using it.
CKwMainFrm* MainFrame() {
    CKwApp* app = CKwApp::Instance();
    return app ? app->GetMainFrame() : nullptr;
}

}  // namespace

CKwDocTemplate::CKwDocTemplate(int resourceId, DocumentFactory makeDocument, FrameKind frame,
                               ViewFactory makeView, int module, int copyFlag)
    : m_nResourceId(resourceId),
      m_MakeDocument(std::move(makeDocument)),
      m_FrameKind(frame),
      m_MakeView(std::move(makeView)),
      m_MenuItems(FormMenuOf(resourceId)),
      m_nModule(module),
      m_nCopyFlag(copyFlag),
      m_pClosed(std::make_shared<std::vector<std::shared_ptr<CKwDoc>>>()) {}

CKwDocTemplate::~CKwDocTemplate() {
    // Frames still open at the end of the program go before their documents.
    for (auto& [document, frame] : m_Frames)
        delete frame.data();
}

void CKwDocTemplate::AddFormItem(int form, const std::string& name, const std::string& title, int noNew,
                                 const std::string& right, int iconId, int userMark) {
    CFormItem item;
    item.nForm = form;
    item.strName = name;
    item.strTitle = title.empty() ? name : title;
    item.nNoNew = noNew;
    item.strRight = right;
    item.nIconId = iconId;
    item.nEnabled = 1;
    item.nUserMark = userMark;
    m_Items.push_back(std::move(item));
}

// The first item with the number wins. The pointer leads into m_Items and is not a copy.
const CFormItem* CKwDocTemplate::FindItem(int form) const {
    for (const CFormItem& item : m_Items)
        if (item.nForm == form) return &item;
    return nullptr;
}

std::unique_ptr<CKwDoc> CKwDocTemplate::CreateDocument(const CFormItem& item, int openMode) {
    std::unique_ptr<CKwDoc> document = m_MakeDocument ? m_MakeDocument() : nullptr;
    if (!document) {
        platform::prompt().message(kCreateFailed);
        return nullptr;
    }
    // The key and the settings list must be in place before AttachForm, which works from them. The
    // documents of this template share the one list m_TextList, so parameters remembered by one
    // are seen by the next.
    document->SetFormKey(m_nTabIndex, m_nModule, item.nForm, item.strName, openMode);
    document->SetSettingsList(&m_TextList);
    document->AttachForm();
    return document;
}

// Answers the opened document, or null. With propertiesOnly null is the normal result, as the
// document lives only as long as the sheet and is destroyed on return.
CKwDoc* CKwDocTemplate::OpenFormItem(const CFormItem& item, int openMode, bool makeVisible,
                                     bool propertiesOnly) {
    std::unique_ptr<CKwDoc> document = CreateDocument(item, openMode);
    if (!document) return nullptr;
    // The parameters come before InitDocument, so a cancelled question ends the opening before any
    // frame exists; the unique_ptr then frees the document.
    if (!propertiesOnly && !document->QueryParameters(openMode)) return nullptr;
    document->InitDocument();
    if (!propertiesOnly) return OpenDocumentWithFrame(openMode, std::move(document), makeVisible);
    // The temporary document only carries the form into the sheet; it is never shown.
    if (!document->ShowPropertiesOnNew()) return nullptr;
    // The numbers of the other items, for the sheet to know which are taken. The form's own number
    // is left out, so keeping it does not count as a clash.
    std::vector<int> usedForms;
    for (const CFormItem& other : m_Items)
        if (other.nForm != item.nForm) usedForms.push_back(other.nForm);
    CKwPublicSheet sheet(*document, item.IsUserForm(), std::move(usedForms));
    if (sheet.exec() == QDialog::Accepted && sheet.TemplateListChanged()) {
        CKwApp* app = CKwApp::Instance();
        if (auto* type = app ? dynamic_cast<CFormDataType*>(app->FindDataTypeByIndex(m_nTabIndex)) : nullptr)
            type->RefreshTemplateWnd();
    }
    return nullptr;
}

CKwDoc* CKwDocTemplate::OpenFormItemWithArgs(const CFormItem& item, const std::vector<std::string>& args,
                                             bool makeVisible) {
    std::unique_ptr<CKwDoc> document = CreateDocument(item, 1);
    if (!document) return nullptr;
    // The user is asked only when the document did not handle the arguments; if it did,
    // QueryParameters is not called at all.
    if (!document->OpenWithArguments(args) && !document->QueryParameters(1)) return nullptr;
    document->InitDocument();
    return OpenDocumentWithFrame(1, std::move(document), makeVisible);
}

// Takes over the document. Until it moves into m_Documents, an early return destroys it, so a
// failed opening leaves no entry in the lists.
CKwDoc* CKwDocTemplate::OpenDocumentWithFrame(int openMode, std::unique_ptr<CKwDoc> document,
                                              bool makeVisible) {
    CKwChildFrm* frame = CreateNewFrame(document.get(), nullptr);
    if (!frame) {
        platform::prompt().message(kCreateFailed);
        return nullptr;
    }
    document->SetTitle(document->GetItemName());
    frame->setWindowTitle(QString::fromStdString(document->GetTitle()));
    if (!document->OnNewDocument()) {
        frame->CloseForDocument();
        return nullptr;
    }
    ++m_nUntitledCount;
    if (openMode == 1) {
        document->LoadData();
    } else {
        document->NewData();
    }
    // Loading may find nothing, yet the document is to have at least one row.
    if (document->m_Rows.empty()) document->AppendEmptyRow();
    // Formulas run first, on the unscaled cells, and then the scale factors apply to loaded and
    // computed columns alike. A cell "5" in a column of scale 2 enters the formulas as 5 and
    // becomes 500 afterwards; in the other order the formulas would read 500.
    if (openMode == 1) {
        document->Recalculate();
        document->RecalculateNumbers();
    }

    // The bare pointer is taken before the move empties document; it stays valid because
    // m_Documents holds the same object. The handler captures this template, which must therefore
    // outlive the close.
    CKwDoc* opened = document.get();
    opened->SetCloseHandler([this, opened] { OnDocumentClosed(opened); });
    m_Documents.push_back(std::move(document));
    m_Frames.emplace_back(opened, frame);

    CKwMainFrm* main = MainFrame();
    // Tested before the new frame joins the area, so it is true only when no other document window
    // is active.
    if (main && !main->ActiveChild()) {
        // The document window brings its own bars.
        main->ShowControlBar(res::kBarToolBar, false);
        main->ShowControlBar(res::kBarStatusBar, false);
    }
    // Form documents show in the grid unless their template brings a view of its own.
    frame->SetView(m_MakeView ? m_MakeView(*opened, frame) : MakeFormView(*opened, frame));
    if (main) main->MdiClient()->addSubWindow(frame);
    if (makeVisible) frame->ActivateFrame();
    // Only form frames carry the template's menu. It is loaded and merged before ShowMenus hands
    // the frame's menu bar to the main window.
    if (auto* formFrame = dynamic_cast<CFormChildFrm*>(frame)) {
        formFrame->LoadTemplateMenu(m_MenuItems);
        formFrame->MergeMenus();
    }
    if (main && makeVisible) main->ShowMenus(frame->MenuBar());

    const std::string& name = opened->GetItemName();
    if (openMode == 0) {
        CKwOpLog::Write(res::kLogNewDocument, "新建文档：" + name);
    } else {
        CKwOpLog::Write(res::kLogOpenDocument, "打开文档：" + name);
    }
    return opened;
}

// Null means that no window can be made; the caller then reports the failure and drops the
// document. A form frame whose OnCreate fails is closed here and not handed out.
CKwChildFrm* CKwDocTemplate::CreateNewFrame(CKwDoc* document, CKwChildFrm* /*other*/) {
    switch (m_FrameKind) {
        case FrameKind::None:
            return nullptr;
        case FrameKind::Child:
            return new CKwChildFrm(m_nResourceId, document);
        case FrameKind::Form: {
            auto* frame = new CFormChildFrm(m_nResourceId, document);
            if (!frame->OnCreate()) {
                frame->CloseForDocument();
                return nullptr;
            }
            return frame;
        }
    }
    return nullptr;
}

std::vector<CKwChildFrm*> CKwDocTemplate::GetFrames(const CKwDoc* document) const {
    std::vector<CKwChildFrm*> frames;
    // An entry whose frame has already been destroyed is skipped, so the caller gets live frames
    // only.
    for (const auto& [owner, frame] : m_Frames)
        if (owner == document && frame) frames.push_back(frame.data());
    return frames;
}

void CKwDocTemplate::OnDocumentClosed(CKwDoc* document) {
    std::vector<CKwChildFrm*> closing = GetFrames(document);
    // Closing may destroy a frame, so the frames are also held through QPointer, which shows below
    // which of them are still there.
    const std::vector<QPointer<CKwChildFrm>> holders(closing.begin(), closing.end());
    // The entries go before the frames are closed, so GetFrames no longer finds any for this
    // document while they close.
    std::erase_if(m_Frames, [document](const auto& entry) { return entry.first == document; });
    for (CKwChildFrm* frame : closing)
        frame->CloseForDocument();

    // The document is still on the call stack of its own close: it goes when control returns. A
    // modal dialog run before that spins the loop, fires the timer but deletes no frame yet, so
    // the frames keep their document until they go themselves.
    auto owned = std::ranges::find_if(m_Documents, [document](const auto& d) { return d.get() == document; });
    if (owned != m_Documents.end()) {
        // Ownership changes from the template alone to shared: one share goes to each remaining
        // frame and one to m_pClosed. The last to let go destroys the document.
        std::shared_ptr<CKwDoc> closed = std::move(*owned);
        m_Documents.erase(owned);
        for (const QPointer<CKwChildFrm>& frame : holders)
            if (frame) frame->HoldClosedDocument(closed);
        m_pClosed->push_back(std::move(closed));
        // The timer holds only a weak pointer to the list, so if the template has gone by then
        // nothing happens. One run empties the whole list, including documents closed after the
        // timer was set.
        QTimer::singleShot(0, qApp, [closed = std::weak_ptr(m_pClosed)] {
            if (auto documents = closed.lock()) documents->clear();
        });
    }

    // Last, as it reads the year file: a file another program holds is told, the list stays as it
    // was, and the window's close goes on to its end.
    CKwApp* app = CKwApp::Instance();
    if (auto* type = app ? dynamic_cast<CFormDataType*>(app->FindDataTypeByIndex(m_nTabIndex)) : nullptr) {
        if (CKwTemplateList* list = type->GetTemplateList()) {
            try {
                list->RefillKeepingSelection();
            } catch (const std::exception&) {
                platform::tellEventFailure(std::current_exception());
            }
        }
    }
}
