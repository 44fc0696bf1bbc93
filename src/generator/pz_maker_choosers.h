#pragma once
// The three document choosers of a generator run over the inventory data file: the stock document
// list (dialog 927), the settlement list (935) and the issue-cost sheet chooser (932); and the run
// that opens them and keeps the lists' conditions in the data file between runs.
#include <string>
#include <vector>

#include "generator/pz_maker_cost_dlg.h"
#include "generator/pz_maker_head_list_dlg.h"
#include "generator/pz_maker_run.h"

class QWidget;

// The run of the voucher window: its choosers are the dialogs above.
class CPzMakerChooserRun : public CPzMakerRun {
  public:
    CPzMakerChooserRun(CPzMaker& maker, CDaoDatabase* source, QWidget* parent);

  protected:
    bool ChooseDocuments() override;
    bool ChooseSettlements() override;
    bool ChooseCostMonth() override;

  private:
    // The saved list conditions (count texts), with the defaults where there are not exactly count.
    std::vector<std::string> ReadConditions(int csn, std::size_t count) const;
    static std::string OpenMonth();

    CDaoDatabase* source_;
    QWidget* parent_;
};
