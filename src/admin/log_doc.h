#pragma once
// The operation log as a read-only form document: the entries of one work period, chosen in the log
// query dialog each time the document opens, with the period's task, thread, computer, user and time
// span in the head.
#include <string>

#include "core/op_log.h"
#include "forms/kw_doc.h"
#include "forms/kw_doc_template.h"
#include "forms/kw_forth_view.h"

class CKwLogDoc : public CKwDoc {
  public:
    void OnFormAttached() override;
    void DefineDefaultTitle(CFormDef* def) override;
    void DefineDefaultColumns(CFormDef* def) override;
    void DefineDefaultNotes(CFormDef* def) override;
    bool QueryParameters(int mode) override;
    void LoadData() override;

    // Reads the work period `task` and its entries into the document; false when it is not in the log.
    bool ShowTask(int task);

    CKwOpLog m_task;
    std::string m_sTime;
    std::string m_sComputer;
    std::string m_sOperator;
    std::string m_sOperation;
};

// The log's window: a read-only form view with the context menu of the other form windows.
class CKwLogView : public CForthView {
    Q_OBJECT

  public:
    explicit CKwLogView(CKwLogDoc* doc, QWidget* parent = nullptr) : CForthView(doc, parent), doc_(doc) {}

    // The log has no findings to report.
    bool UsesInfoBox() override { return false; }

  protected:
    void PrepareNoteField(CFormHeadNote& note) override;

  private:
    CKwLogDoc* doc_;
};

// What the log's document template makes.
CKwDocTemplate::DocumentFactory LogDocumentMaker();
CKwDocTemplate::ViewFactory LogViewMaker();
