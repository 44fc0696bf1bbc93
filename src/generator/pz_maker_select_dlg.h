#pragma once
// Dialog 944 "选择当前在使用凭证生成器": which of the nine voucher generators the voucher window runs.
#include <string>
#include <vector>

#include "generator/pz_maker.h"
#include "ui/kw_dlg.h"
#include "ui/list_ctrl.h"

class CPzMakerSelectDlg;

class CPzMakerSelectList : public CKwListCtrl {
    Q_OBJECT

  public:
    CPzMakerSelectList(CDaoDatabase* ledger, CPzMakerSelectDlg& dialog, QWidget* parent);

    CPzMaker& Maker() { return maker_; }

    void AdjustContextMenu(QMenu& popup) override;
    std::string GetDatabaseName() const override;
    void GetIcons(std::vector<int>& ids) const override;
    void OpenItem() override;

  private:
    CDaoDatabase* ledger_;
    CPzMakerSelectDlg& dialog_;
    CPzMaker maker_;
};

class CPzMakerSelectDlg : public CKwDlg {
    Q_OBJECT

  public:
    explicit CPzMakerSelectDlg(CDaoDatabase* ledger, QWidget* parent = nullptr);

    CPzMakerSelectList& List() const { return *list_; }

  protected:
    void OnInitDialog() override;
    bool Validate() override;

  private:
    CDaoDatabase* ledger_;
    CPzMakerSelectList* list_;
};

// Context menus of the generator's lists keep only open and the commands after the edit group.
void TrimGeneratorListMenu(QMenu& popup, const char* openText);
