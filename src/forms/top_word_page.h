#pragma once
// Page 3 of the properties sheet, "栏头属性": the heading blocks of the edited definition.
#include "forms/kw_public_page_list.h"

class CKwPublicPage3 : public CPublicRowPage {
  public:
    CKwPublicPage3(CFormDef& def, CKwDoc& doc, QWidget* parent);
};
