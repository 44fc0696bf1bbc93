#pragma once
// The document choosers of a generator run over the inventory data file: the stock document list
// (dialog 927) and the settlement list (935). Both list the heads of one kind, narrowed by month,
// operators, partner and voucher state, and hand back on OK the numbers of the selected heads that
// have no voucher yet. Their list never writes to the data file.
#include <string>
#include <vector>

#include "core/data_access.h"
#include "generator/chooser_refusals.h"
#include "ui/kw_dlg.h"
#include "ui/list_ctrl.h"

class QComboBox;
class QLabel;
class QPushButton;

// What a chooser's list asks its dialog: its own menu items, their state and their commands.
class CPzMakerChooserOwner {
  public:
    virtual void AdjustListMenu(QMenu& popup) = 0;
    // Whether the dialog rules the command, and if so, whether it is enabled now.
    virtual bool RulesCommand(int id, bool& enabled) const = 0;
    // Runs a command of the dialog's; false when it is not one.
    virtual bool OnListCommand(int id) = 0;
    virtual void DeleteListItems() {}

  protected:
    ~CPzMakerChooserOwner() = default;
};

// The list of a chooser: OK on double-click or Enter, the rest asked of the dialog.
class CPzMakerChooserList : public CKwListCtrl {
    Q_OBJECT

  public:
    CPzMakerChooserList(CDaoDatabase* source, int icon, QDialog& dialog, CPzMakerChooserOwner& owner,
                        QWidget* parent);
    // Opens the dialog wide enough to show every column, as far as the screen allows.
    void WidenToColumns();
    void AdjustContextMenu(QMenu& popup) override;
    bool IsCommandEnabled(int id) const override;
    bool IsCommandAllowed(int id) const override;
    bool OnCommand(int id) override;
    std::string GetDatabaseName() const override;
    void GetIcons(std::vector<int>& ids) const override;
    void OpenItem() override;
    void DeleteItems() override;

  private:
    CDaoDatabase* source_;
    int icon_;
    QDialog& dialog_;
    CPzMakerChooserOwner& owner_;
};

class CPzMakerGdList : public CPzMakerChooserList {
    Q_OBJECT
    using CPzMakerChooserList::CPzMakerChooserList;
};

// The common part of 927 and 935.
class CPzMakerHeadListDlg : public CKwDlg, public CPzMakerChooserOwner {
    Q_OBJECT

  public:
    // One listed head: its number, the texts of its columns, its voucher ("" when none) and the
    // accountant who took it up (Op3).
    struct Row {
        std::string number;
        std::vector<std::string> texts;
        std::string voucher;
        std::string accountant;
    };
    // Where the filter texts sit among the caller's texts, and the controls that edit them.
    struct FilterPlaces {
        struct Operator {
            std::size_t filter;
            int combo;
            const char* column;
        };
        std::vector<Operator> operators;
        std::size_t partner;
        std::size_t confirmation;  // 0: none
        std::size_t voucher;
        int browseButton;
        int noMonthIndex;           // the month a combo closed without a selection counts as
        bool sameVoucherOfSeveral;  // 44233 works on the first of several selected heads
    };

    CPzMakerHeadListDlg(int dialogId, int kind, std::vector<std::string>& filters, const std::string& caption,
                        int icon, CDaoDatabase* source, FilterPlaces places, QWidget* parent);

    CPzMakerChooserList& List() const { return *list_; }
    const std::string& ChosenNumbers() const { return chosen_; }
    const std::string& PartnerLabel() const { return partnerLabel_; }
    QComboBox& MonthCombo() const { return *month_; }
    QComboBox* OperatorCombo(int id) const;

    // The month combo closed: its index, -1 when nothing is selected.
    void OnMonthClosed(int index);
    // An operator combo closed: its selected item (-1 for none).
    void OnOperatorClosed(int comboId, int index);
    void BrowsePartner();
    // The toggles of the menu: "1" turns on the first of the pair, "2" the second; each refills.
    void ToggleFilter(std::size_t filter, const char* value);
    // The month chosen (0 all, else 1-12), as a closed combo gives it.
    void SetMonthIndex(int month) { OnMonthClosed(month); }
    // Commands 44226 (with) and 44228 (without a voucher).
    void ToggleVoucherFilter(bool withVoucher) { ToggleFilter(places_.voucher, withVoucher ? "1" : "2"); }
    // "1" only heads with a voucher, "2" only those without, else all.
    const std::string& VoucherFilter() const { return filters_[places_.voucher]; }

    void AdjustListMenu(QMenu& popup) override;
    bool RulesCommand(int id, bool& enabled) const override;
    bool OnListCommand(int id) override;

    // 浏览客户 (1050 / 1051).
    bool OnCommand(int id) override;

  protected:
    void OnInitDialog() override;
    bool Validate() override;

    virtual void SetupColumns() = 0;
    // The heads of the kind meeting the condition (empty or starting with " And "), in number order.
    virtual std::vector<Row> ReadRows(const std::string& condition) const = 0;
    // The filter conditions of the month, the confirmation and the voucher state.
    virtual std::string FilterCondition() const = 0;
    // The condition that lists the heads of the same voucher as the head; false when it cannot be read.
    virtual bool SameVoucher(const std::string& number, std::string& condition,
                             std::string& accountant) const = 0;
    // The menu items in front of Cut, and what goes of the list's own.
    virtual void AddMenuItems(QMenu& popup, QAction* cut) = 0;
    // What the chosen numbers are: goods documents or settlement sheets.
    virtual ChosenDocuments Documents() const = 0;
    // The partner kind of the list; -1 when it has no partner.
    virtual int PartnerKind() const { return kind_; }

    void Fill();
    void AddToggle(QMenu& popup, QAction* before, int id, const char* text);
    static std::string Quoted(const std::string& text);

    int kind_;
    std::vector<std::string>& filters_;
    CDaoDatabase* source_;
    FilterPlaces places_;
    QLabel* partnerCaption_;

  private:
    void FillOperators();
    void SetPartner(std::string code);
    void SyncChecks();
    // The command of a toggle, its filter and its value.
    bool ToggleOf(int id, std::size_t& filter, const char*& value) const;

    CPzMakerChooserList* list_;
    QComboBox* month_;
    std::vector<QComboBox*> operators_;
    QLabel* partnerText_;
    QPushButton* browse_;
    std::vector<Row> rows_;
    std::string partnerLabel_;
    std::string sameVoucher_;
    std::string chosen_;
};

// Dialog 927 "存货单据目录": purchase (kind 0), sales (1) or stock gain-or-loss (5) documents. Filters:
// [0] number to select, [1] month, [2] maker, [3] keeper, [4] partner, [5] "1" only confirmed, "2" only
// unconfirmed, [6] "1" only with voucher, "2" only without.
class CPzMakerGdListDlg : public CPzMakerHeadListDlg {
    Q_OBJECT

  public:
    CPzMakerGdListDlg(int kind, std::vector<std::string>& filters, const std::string& caption, int icon,
                      CDaoDatabase* source, QWidget* parent = nullptr);

  protected:
    void SetupColumns() override;
    std::vector<Row> ReadRows(const std::string& condition) const override;
    std::string FilterCondition() const override;
    bool SameVoucher(const std::string& number, std::string& condition,
                     std::string& accountant) const override;
    void AddMenuItems(QMenu& popup, QAction* cut) override;
    ChosenDocuments Documents() const override { return ChosenDocuments::Goods; }
    int PartnerKind() const override { return kind_ == 5 ? -1 : kind_; }

  private:
    std::size_t notes_ = 0;
};

// Dialog 935 "货款结算单目录": payable (kind 0) or receivable (1) settlement sheets. Filters: [0] number
// to select, [1] month, [2] operator, [3] partner, [4] "1" only with voucher, "2" only without.
class CPzMakerJsListDlg : public CPzMakerHeadListDlg {
    Q_OBJECT

  public:
    CPzMakerJsListDlg(int kind, std::vector<std::string>& filters, const std::string& caption, int icon,
                      CDaoDatabase* source, QWidget* parent = nullptr);

  protected:
    void SetupColumns() override;
    std::vector<Row> ReadRows(const std::string& condition) const override;
    std::string FilterCondition() const override;
    bool SameVoucher(const std::string& number, std::string& condition,
                     std::string& accountant) const override;
    void AddMenuItems(QMenu& popup, QAction* cut) override;
    ChosenDocuments Documents() const override { return ChosenDocuments::Settlements; }
};
