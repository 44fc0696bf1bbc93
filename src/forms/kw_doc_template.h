#pragma once
// A document template: one module number and its forms. It opens a form item as a document (attach,
// parameters, build), gives the document a child frame with the view its factory makes, fills it and
// logs the opening. The template owns its open documents until they close; their frames live in the
// main frame's client area.
#include <QPointer>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "forms/form_item.h"
#include "forms/kw_child_frm.h"
#include "shell/menu_table.h"

class CKwDoc;
class QWidget;

class CKwDocTemplate {
  public:
    // The document class of the template; null when the document cannot be made.
    using DocumentFactory = std::function<std::unique_ptr<CKwDoc>()>;
    // The view of a document inside its frame; null when the template shows no view (yet).
    using ViewFactory = std::function<QWidget*(CKwDoc& document, QWidget* parent)>;
    // The frame class of the template.
    enum class FrameKind { None, Child, Form };

    CKwDocTemplate(int resourceId, DocumentFactory makeDocument, FrameKind frame, ViewFactory makeView,
                   int module, int copyFlag);
    virtual ~CKwDocTemplate();
    CKwDocTemplate(const CKwDocTemplate&) = delete;
    CKwDocTemplate& operator=(const CKwDocTemplate&) = delete;

    // A document factory for a document class with a default constructor.
    template <class Doc>
    static DocumentFactory MakeDocument() {
        return [] { return std::unique_ptr<CKwDoc>(std::make_unique<Doc>()); };
    }

    int GetResourceId() const { return m_nResourceId; }
    int GetTabIndex() const { return m_nTabIndex; }
    void SetTabIndex(int tab) { m_nTabIndex = tab; }
    int GetModule() const { return m_nModule; }
    int GetCopyFlag() const { return m_nCopyFlag; }
    bool AllowsUserCopies() const { return m_nCopyFlag != 0; }
    FrameKind GetFrameKind() const { return m_FrameKind; }
    void SetViewFactory(ViewFactory makeView) { m_MakeView = std::move(makeView); }
    const ViewFactory& GetViewFactory() const { return m_MakeView; }
    // The menu of the resource id, which every form frame of the template merges into its bar: the
    // framework's own for its ids; a module type gives its templates the menu it keeps for the id.
    std::span<const MenuItem> GetMenuItems() const { return m_MenuItems; }
    void SetMenuItems(std::span<const MenuItem> menus) { m_MenuItems = menus; }

    // ---- Form items, in the order of the template list.
    void AddFormItem(int form, const std::string& name, const std::string& title, int noNew,
                     const std::string& right, int iconId, int userMark = 0);
    std::vector<CFormItem>& Items() { return m_Items; }
    const std::vector<CFormItem>& Items() const { return m_Items; }
    // The item with the form number, null when none.
    const CFormItem* FindItem(int form) const;
    // The remembered parameters of the form attached last (group 9000 of the settings database).
    std::vector<std::string>& GetTextList() { return m_TextList; }

    // ---- Opening. Each answers the opened document (owned by the template) or null.
    // Properties only: the properties sheet for the document, no frame, nothing stays open.
    CKwDoc* OpenFormItem(const CFormItem& item, int openMode, bool makeVisible, bool propertiesOnly);
    CKwDoc* OpenFormItemWithArgs(const CFormItem& item, const std::vector<std::string>& args,
                                 bool makeVisible);
    // The second half of both openings: frame, data, views, log entry.
    CKwDoc* OpenDocumentWithFrame(int openMode, std::unique_ptr<CKwDoc> document, bool makeVisible);
    // The frame factory: null without a frame class or when the frame cannot be made.
    virtual CKwChildFrm* CreateNewFrame(CKwDoc* document, CKwChildFrm* other);

    // ---- Open documents.
    const std::vector<std::unique_ptr<CKwDoc>>& GetDocuments() const { return m_Documents; }
    int GetUntitledCount() const { return m_nUntitledCount; }

    // A document's frames, in the order they were made.
    std::vector<CKwChildFrm*> GetFrames(const CKwDoc* document) const;

  protected:
    // The document's close, after it stored its remembered parameters: its frames close, the
    // template list is refilled, and when no document window is left the main frame's bars, the
    // template box and the module menu come back. The document itself goes once control returns and
    // its last frame is gone.
    virtual void OnDocumentClosed(CKwDoc* document);

  private:
    std::unique_ptr<CKwDoc> CreateDocument(const CFormItem& item, int openMode);

    int m_nResourceId;
    DocumentFactory m_MakeDocument;
    FrameKind m_FrameKind;
    ViewFactory m_MakeView;
    std::span<const MenuItem> m_MenuItems;
    int m_nTabIndex = 0;
    int m_nModule;
    int m_nCopyFlag;
    std::vector<CFormItem> m_Items;
    std::vector<std::string> m_TextList;
    std::vector<std::unique_ptr<CKwDoc>> m_Documents;
    // Closed documents wait here until control is back in the event loop (or the template goes);
    // their frames share them, so a document goes only after its last frame.
    std::shared_ptr<std::vector<std::shared_ptr<CKwDoc>>> m_pClosed;
    std::vector<std::pair<const CKwDoc*, QPointer<CKwChildFrm>>> m_Frames;
    int m_nUntitledCount = 0;
};
