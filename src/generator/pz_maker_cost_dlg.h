#pragma once
// Dialog 932: the monthly issue-cost sheets of the inventory data file with their voucher marks. OK
// chooses the month of one sheet whose voucher of the run's kind is not made yet; Delete removes the
// last sheet while no voucher is made from it.
#include <functional>
#include <string>

#include "generator/pz_maker_head_list_dlg.h"

class CPzMakerCostDlg : public CKwDlg, public CPzMakerChooserOwner {
    Q_OBJECT

  public:
    CPzMakerCostDlg(int month, const std::string& caption, int icon, CDaoDatabase* source,
                    QWidget* parent = nullptr);
    CPzMakerChooserList& List() const { return *list_; }
    int ChosenMonth() const { return chosen_; }
    // Which voucher the run makes: 1 sales cost, 2 internal transfer, 3 requisition, 4 move; 0 none.
    void SetVoucherKind(int kind) { voucherKind_ = kind; }
    // Which voucher of this year file made the sheet's voucher of the kind, from the month and the
    // slot the list shows ("" while none did): a slot an earlier year's voucher holds does not count.
    using BookedBy = std::function<std::string(int month, const std::string& slot)>;
    void SetBookedBy(BookedBy bookedBy) { bookedBy_ = std::move(bookedBy); }

    void AdjustListMenu(QMenu& popup) override;
    bool RulesCommand(int id, bool& enabled) const override;
    bool OnListCommand(int /*id*/) override { return false; }
    void DeleteListItems() override;

  protected:
    void OnInitDialog() override;
    bool Validate() override;

  private:
    void Fill();
    // The month of the one selected row, 0 when not exactly one is selected.
    int SelectedMonth() const;

    CDaoDatabase* source_;
    CPzMakerChooserList* list_;
    int month_;
    int voucherKind_ = 0;
    int chosen_ = 0;
    BookedBy bookedBy_;
};
