#pragma once
// The report template: opens a report (from the year file by number and sub-table number, or from
// report files by path) or a new one in its own window, and while report windows are open the main
// frame's template box, info box, status bar and tool bar give way to theirs.
#include <QPointer>
#include <vector>

#include "forms/kw_doc_template.h"
#include "reports/bb_data_type.h"

class CKwbbChildFrm;

class CKwbbDocTemplate : public CKwDocTemplate, public ReportDocumentOpener {
  public:
    explicit CKwbbDocTemplate(CBbDataType& type);
    ~CKwbbDocTemplate() override;

    CKwbbDoc* OpenReport(const ReportOpenRequest& request) override;
    // The open report windows, in the order they were opened.
    std::vector<CKwbbChildFrm*> Frames() const;

  private:
    void OnFrameClosed(CKwbbChildFrm* frame);

    CBbDataType& m_type;
    std::vector<QPointer<CKwbbChildFrm>> m_Frames;
};
