#pragma once
// Dialog 818: a new label for a module's tab in the template box. An empty label is accepted.
#include <string>

#include "ui/kw_dlg.h"

class QLineEdit;

class CModuleNameDlg : public CKwDlg {
    Q_OBJECT

  public:
    CModuleNameDlg(std::string name, QWidget* parent = nullptr);

    const std::string& Name() const { return name_; }

  protected:
    void DoDataExchange(bool save) override;

  private:
    std::string name_;
    QLineEdit* edit_;
};
