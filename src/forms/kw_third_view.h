#pragma once
// The third level of the form view chain: the page fields of the head and tail notes, filled when
// a page is drawn, and the page-parity mode of printing (all, odd or even pages).
#include <string>
#include <string_view>

#include "forms/form_page_fields.h"
#include "forms/kw_second_view.h"

class CThirdView : public CSecondView {
  public:
    explicit CThirdView(CKwDoc* doc, QWidget* parent = nullptr) : CSecondView(doc, parent) {}

    // The area given by its name, of any length.
    virtual void DrawAreaTextByName(int row, CFormDC& dc, std::string_view text, std::string_view alignment,
                                    const std::string& area);
    virtual void DrawCellByName(int row, int position, CFormDC& dc, std::string_view text,
                                std::string_view mode, const std::string& area, int offset);
    virtual void FillPageField(CFormDC& dc, CFormHeadNote& note);
    virtual void DrawPageFields(CFormDC& dc);

    // 0 all pages, 1 odd pages, 2 even pages; choosing the mode in force again returns to all pages.
    void TogglePageParity(int mode) { m_nPageParity = m_nPageParity == mode ? 0 : mode; }
    int PageParity() const { return m_nPageParity; }
    void OnInitialUpdate() override;

  protected:
    void PrepareTitleAreas(CFormDC& dc) override;
    KwPageFieldContext PageContext(const CFormDC& dc) const;

    int m_nPageParity = 0;
};
