#pragma once
// The password dialog (812): the logged-on operator first proves the old password, then types the
// new one twice. An empty new password removes it.
#include <string>

#include "ui/kw_dlg.h"

class CKwDataFile;
class CKwEdit;
class CRootApp;
class QLabel;

class CPasswordDlg : public CKwDlg {
    Q_OBJECT

  public:
    // The operator logged on to the open year file of `app`.
    explicit CPasswordDlg(CRootApp& app, QWidget* parent = nullptr);

    // 1 while the old password is asked for, 2 once it was given.
    int Stage() const { return stage_; }

  protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;
    bool Validate() override;

  private:
    bool CheckOldPassword();
    bool SaveNewPassword();
    bool Refuse(const char* text, QWidget* field);

    CRootApp& app_;
    CKwEdit* first_;
    CKwEdit* second_;
    QLabel* firstLabel_;
    QLabel* secondLabel_;
    std::string firstText_;
    std::string secondText_;
    int stage_ = 1;
};
