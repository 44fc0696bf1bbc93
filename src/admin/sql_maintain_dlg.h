#pragma once
// SQL maintenance (dialog 795): one statement typed, loaded from or saved to a "*.sql" file and run
// on the open year file. Running keeps the dialog open; it closes through "&X.关闭".
#include <string>

#include "core/data_access.h"
#include "ui/kw_dlg.h"

class QPlainTextEdit;

class CSqlMaintainDlg : public CKwDlg {
    Q_OBJECT

  public:
    CSqlMaintainDlg(CDaoDatabase* db, std::string unitName, QWidget* parent = nullptr);

    bool OnCommand(int id) override;
    void OnLoad();
    void OnSave();
    QPlainTextEdit& TextEdit() const { return *edit_; }

  protected:
    void DoDataExchange(bool save) override;
    // Runs the statement; the dialog stays open.
    bool Validate() override;

  private:
    CDaoDatabase* db_;
    std::string unitName_;
    std::string text_;
    QPlainTextEdit* edit_;
};
