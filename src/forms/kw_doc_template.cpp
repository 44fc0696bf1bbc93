#include "forms/kw_doc_template.h"

#include "forms/kw_doc.h"

CKwDocTemplate::CKwDocTemplate(int resourceId, DocumentFactory makeDocument, FrameKind frame,
                               ViewFactory makeView, int module, int copyFlag)
    : m_nResourceId(resourceId),
      m_MakeDocument(std::move(makeDocument)),
      m_FrameKind(frame),
      m_MakeView(std::move(makeView)),
      m_nModule(module),
      m_nCopyFlag(copyFlag) {}

CKwDocTemplate::~CKwDocTemplate() = default;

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

const CFormItem* CKwDocTemplate::FindItem(int form) const {
    for (const CFormItem& item : m_Items)
        if (item.nForm == form) return &item;
    return nullptr;
}

std::unique_ptr<CKwDoc> CKwDocTemplate::CreateDocument(const CFormItem& /*item*/, int /*openMode*/) {
    return m_MakeDocument ? m_MakeDocument() : nullptr;
}

CKwDoc* CKwDocTemplate::OpenFormItem(const CFormItem& /*item*/, int /*openMode*/, bool /*makeVisible*/,
                                     bool /*propertiesOnly*/) {
    return nullptr;
}

CKwDoc* CKwDocTemplate::OpenFormItemWithArgs(const CFormItem& /*item*/,
                                             const std::vector<std::string>& /*args*/, bool /*makeVisible*/) {
    return nullptr;
}

CKwDoc* CKwDocTemplate::OpenDocumentWithFrame(int /*openMode*/, std::unique_ptr<CKwDoc> /*document*/,
                                              bool /*makeVisible*/) {
    return nullptr;
}

CKwChildFrm* CKwDocTemplate::CreateNewFrame(CKwDoc* /*document*/, CKwChildFrm* /*other*/) {
    return nullptr;
}
