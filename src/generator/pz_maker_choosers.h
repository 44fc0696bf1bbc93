#pragma once
// The three document choosers of a generator run over the inventory data file: the stock document
// list (dialog 927), the settlement list (935) and the issue-cost sheet chooser (932); and the run
// that opens them and keeps the lists' conditions in the data file between runs.
#include <functional>
#include <string>
#include <vector>

#include "generator/pz_maker_run.h"
#include "ui/kw_dlg.h"
#include "ui/list_ctrl.h"

class QComboBox;

// One chooser list: OK on double-click or Enter.
class CPzMakerChooserList : public CKwListCtrl {
    Q_OBJECT

  public:
    CPzMakerChooserList(CDaoDatabase* source, int icon, QDialog& dialog, QWidget* parent);
    void AdjustContextMenu(QMenu& popup) override;
    std::string GetDatabaseName() const override;
    void GetIcons(std::vector<int>& ids) const override;
    void OpenItem() override;
    // Items the dialog adds in front of the menu's edit group.
    std::function<void(QMenu&, QAction* before)> addItems;

  private:
    CDaoDatabase* source_;
    int icon_;
    QDialog& dialog_;
};

// A list of document heads of one kind, narrowed by month and voucher state; OK hands back the
// numbers of the selected documents that have no voucher yet, six characters each, in list order.
class CPzMakerHeadListDlg : public CKwDlg {
    Q_OBJECT

  public:
    struct Head {
        std::string number, date, partner, maker, voucher;  // voucher: month_number, "" when none
    };
    // filters: [0] number to select, [1] month ("" all), and further texts the subclass reads.
    CPzMakerHeadListDlg(int dialogId, int kind, std::vector<std::string>& filters, const std::string& caption,
                        int icon, CDaoDatabase* source, QWidget* parent);

    CPzMakerChooserList& List() const { return *list_; }
    const std::string& ChosenNumbers() const { return chosen_; }
    // Month filter: 0 all, else 1-12.
    void SetMonthIndex(int month);
    // The voucher filter (commands 44226 and 44228): turning one on turns the other off.
    void ToggleVoucherFilter(bool withVoucher);
    // "1" only documents with a voucher, "2" only those without, else all.
    std::string VoucherFilter() const { return filters_[voucherFilter_]; }

  protected:
    void OnInitDialog() override;
    bool Validate() override;
    virtual std::vector<Head> ReadHeads(const std::string& monthText) const = 0;
    void Fill();

    int kind_;
    std::vector<std::string>& filters_;
    CDaoDatabase* source_;
    std::size_t voucherFilter_ = 0;  // index of the voucher filter among the texts

  private:
    CPzMakerChooserList* list_;
    QComboBox* month_;
    std::vector<Head> heads_;
    std::string chosen_;
};

class CPzMakerGdList : public CPzMakerChooserList {
    Q_OBJECT
    using CPzMakerChooserList::CPzMakerChooserList;
};

// Dialog 927 "存货单据目录": purchase, sales or stock gain-or-loss documents (filters: seven texts,
// [6] "1" only with voucher, "2" only without).
class CPzMakerGdListDlg : public CPzMakerHeadListDlg {
    Q_OBJECT

  public:
    CPzMakerGdListDlg(int kind, std::vector<std::string>& filters, const std::string& caption, int icon,
                      CDaoDatabase* source, QWidget* parent = nullptr);

  protected:
    std::vector<Head> ReadHeads(const std::string& monthText) const override;
};

// Dialog 935 "货款结算单目录": payable (kind 0) or receivable (kind 1) settlement sheets (filters: five
// texts, [4] "1" only with voucher, "2" only without).
class CPzMakerJsListDlg : public CPzMakerHeadListDlg {
    Q_OBJECT

  public:
    CPzMakerJsListDlg(int kind, std::vector<std::string>& filters, const std::string& caption, int icon,
                      CDaoDatabase* source, QWidget* parent = nullptr);

  protected:
    std::vector<Head> ReadHeads(const std::string& monthText) const override;
};

// Dialog 932: the monthly issue-cost sheets with their voucher marks; OK chooses one month.
class CPzMakerCostDlg : public CKwDlg {
    Q_OBJECT

  public:
    CPzMakerCostDlg(int month, const std::string& caption, int icon, CDaoDatabase* source,
                    QWidget* parent = nullptr);
    CPzMakerChooserList& List() const { return *list_; }
    int ChosenMonth() const { return chosen_; }

  protected:
    void OnInitDialog() override;
    bool Validate() override;

  private:
    CDaoDatabase* source_;
    CPzMakerChooserList* list_;
    int month_;
    int chosen_ = 0;
};

// The run of the voucher window: its choosers are the dialogs above.
class CPzMakerChooserRun : public CPzMakerRun {
  public:
    CPzMakerChooserRun(CPzMaker& maker, CDaoDatabase* source, QWidget* parent);

    // The business month (1-12) of an eight-digit date on the data file's calendar.
    static int GetMonthOfDate(const std::string& date, CDaoDatabase* source);

  protected:
    bool ChooseDocuments() override;
    bool ChooseSettlements() override;
    bool ChooseCostMonth() override;

  private:
    // The saved list conditions (count texts), with the defaults where there are not exactly count.
    std::vector<std::string> ReadConditions(int csn, std::size_t count) const;
    std::string TodaysMonth() const;

    CDaoDatabase* source_;
    QWidget* parent_;
};
