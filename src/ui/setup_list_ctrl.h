#pragma once
// The list of a set-up dialog (currencies, rates, entry templates and lines, entry types, voucher
// classes, check topics): the records of one table of the open year file, with its icons, clipboard
// format and the context-menu items it does without fixed when it is made, and open meaning modify.
#include <optional>
#include <string>
#include <vector>

#include "core/data_access.h"
#include "res/command_ids.h"
#include "ui/list_ctrl.h"

struct SetupListTraits {
    std::vector<int> icons;
    // The list control's own format when not set.
    std::optional<unsigned> clipboardFormat;
    // Context-menu items that make no sense for the records; none of these lists cuts.
    std::vector<int> removedCommands = {res::kCmdCut};
};

class CKwSetupList : public CKwListCtrl {
    Q_OBJECT

  public:
    CKwSetupList(CDaoDatabase* db, SetupListTraits traits, QWidget* parent);

    void AdjustContextMenu(QMenu& popup) override;
    unsigned GetClipboardFormat() const override;
    std::string GetDatabaseName() const override;
    void GetIcons(std::vector<int>& ids) const override;
    // ui::RecordCommandAllowed over the selection.
    bool IsCommandAllowed(int id) const override;
    void OpenItem() override { ModifyItem(); }

  protected:
    CDaoDatabase* db_;

  private:
    SetupListTraits traits_;
};
