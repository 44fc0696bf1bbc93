#pragma once
// The fixed-asset card window: a form frame split into the card list (left) and the card form
// (right), and the document template that makes it for the ledger's template list.
#include <memory>

#include "forms/kw_child_frm.h"
#include "forms/kw_doc_template.h"

class CAstCardDoc;
struct LedgerTemplateRow;
class QSplitter;

class CAstCardChildFrm : public CFormChildFrm {
    Q_OBJECT

  public:
    CAstCardChildFrm(int resourceId, CKwDoc* document);

    // The splitter with both panes, each given its initial update; null for a document that is not
    // a card document.
    static QWidget* OnCreateClient(CKwDoc& document, QWidget* parent);

    // Printing and the page setup go to the card form, whichever pane has the focus.
    CommandTarget* RoutedView() const override;
};

class CAstCardTemplate : public CKwDocTemplate {
  public:
    CAstCardTemplate(int resourceId, int module, int copyFlag);
    CKwChildFrm* CreateNewFrame(CKwDoc* document, CKwChildFrm* other) override;
};

// The template of the card window's row of the ledger's template list.
std::unique_ptr<CKwDocTemplate> MakeAstCardTemplate(const LedgerTemplateRow& row);
