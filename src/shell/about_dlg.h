#pragma once
// The About box (807): the product's title and version.
#include <string>

#include "ui/kw_dlg.h"

class CAboutDlg : public CKwDlg {
    Q_OBJECT

  public:
    CAboutDlg(const std::string& productTitle, const std::string& version, QWidget* parent = nullptr);
};
