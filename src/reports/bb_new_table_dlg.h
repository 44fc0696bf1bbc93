#pragma once
// Dialog 832: a new mother table or sub-table (number, name and reporting number proposed from the
// catalogue), or a changed key or name of an existing one, which the dialog stores through the
// catalogue before it closes.
#include <optional>
#include <string>

#include "core/data_access.h"
#include "reports/bb_catalog.h"
#include "ui/kw_dlg.h"

class CKwEdit;

class CBbNewTableDlg : public CKwDlg {
    Q_OBJECT

  public:
    // 0 save a new mother table, 1 a new mother table with a sub-table, 2 a new sub-table,
    // 3 change a mother table, 4 change a sub-table.
    CBbNewTableDlg(int mode, int number, const std::string& subNo, CDaoDatabase* db,
                   QWidget* parent = nullptr);

    CBbCatalogItem m_itemMother;
    CBbCatalogItem m_itemSub;
    std::string m_strMotherNo;

  protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;
    bool Validate() override;

  private:
    void Propose();
    bool Refuse(std::string_view text, int control);

    int mode_;
    CBbCatalogItem given_;
    // Modes 3 and 4: the catalogue rows as the dialog opened on them.
    std::optional<CBbCatalogItem> shownMother_;
    std::optional<CBbCatalogItem> shownSub_;
    CDaoDatabase* db_;
    CKwEdit* edits_[6] = {};
};
