#pragma once
// The report password dialogs: the check asked for when a protected report is opened (835), the
// settings of the modify and read-only passwords (836) and their confirmation (837). Passwords are
// digits and Latin letters, at most 20, compared case-sensitively.
#include <functional>
#include <string>

#include "ui/kw_dlg.h"

class CKwEdit;

class CBbPasswordCheckDlg : public CKwDlg {
    Q_OBJECT

  public:
    CBbPasswordCheckDlg(const std::string& name, const std::string& password, QWidget* parent = nullptr);

  protected:
    void DoDataExchange(bool save) override;
    bool Validate() override;

  private:
    std::string password_;
    std::string typed_;
    CKwEdit* edit_ = nullptr;
};

class CBbPasswordConfirmDlg : public CKwDlg {
    Q_OBJECT

  public:
    // An empty password is unchanged and needs no confirmation: its edit is disabled.
    CBbPasswordConfirmDlg(const std::string& readPassword, const std::string& writePassword,
                          QWidget* parent = nullptr);

  protected:
    void DoDataExchange(bool save) override;
    bool Validate() override;

  private:
    std::string read_;
    std::string write_;
    std::string confirmRead_;
    std::string confirmWrite_;
    CKwEdit* writeEdit_ = nullptr;
    CKwEdit* readEdit_ = nullptr;
};

class CBbPasswordDlg : public CKwDlg {
    Q_OBJECT

  public:
    CBbPasswordDlg(const std::string& path, const std::string& readPassword, const std::string& writePassword,
                   QWidget* parent = nullptr);

    bool OnCommand(int id) override;

    std::string m_strReadPsd;
    std::string m_strWritePsd;
    // Runs the confirmation (dialog 837 unless replaced); true when confirmed.
    std::function<bool(const std::string& read, const std::string& write)> m_confirm;

  protected:
    void DoDataExchange(bool save) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void OnConfirm();

    std::string readCurrent_;
    std::string writeCurrent_;
    int lastFocus_ = 1;
    CKwEdit* writeEdit_ = nullptr;
    CKwEdit* readEdit_ = nullptr;
};
