#pragma once
// Page 4 of the properties sheet, "表头表尾属性": the head and tail note fields of the edited
// definition, in their stored order.
#include "forms/kw_public_page_list.h"

class CKwPublicPage4 : public CPublicRowPage {
  public:
    CKwPublicPage4(CFormDef& def, CKwDoc& doc, QWidget* parent);
};
