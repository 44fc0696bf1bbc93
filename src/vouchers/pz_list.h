#pragma once
// The list of the voucher list dialog: one row per voucher header, keyed by TT + "_" + CER, with the
// filter state, and the commands on the selection: review, cancel review, delete, copy and paste from
// another year file.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/data_access.h"
#include "ui/list_ctrl.h"
#include "vouchers/voucher_list_filter.h"

class CVoucherHead;
struct ShownVoucher;

class QMenu;

class CZwPzList : public CKwListCtrl {
    Q_OBJECT

  public:
    // mode 0: chosen for the voucher document; 1: for the voucher summary.
    CZwPzList(CDaoDatabase* db, std::vector<std::string>& settings, int mode, QWidget* parent = nullptr);

    CZwPzFilter& Filter() { return filter_; }
    const CZwPzFilter& Filter() const { return filter_; }
    int Mode() const { return mode_; }
    bool Browse() const { return browse_; }
    void SetBrowse(bool on) { browse_ = on; }
    // What the list's open command runs: the dialog's OK.
    void SetOpenHandler(std::function<void()> open) { open_ = std::move(open); }

    void InitColumns();
    // Refills the list with the headers the filter selects.
    void BuildFilter();
    // Writes the selected keys, from the last row up, into the selection setting; answers their number.
    int StoreSelection();
    void DeleteSelected();
    void ReviewSelected(int command);
    void PasteVouchers();
    // Copies one voucher from another year file into this one, unreviewed and made by the operator,
    // with the project and unit breakdown of its lines; a voucher whose breakdown does not fit this
    // file is refused with a message.
    bool CopyVoucherFrom(CDaoDatabase* source, const std::string& key);

    bool IsCommandEnabled(int id) const override;
    bool OnCommand(int id) override;
    void AdjustContextMenu(QMenu& popup) override;
    bool IsCommandAllowed(int id) const override;
    unsigned GetClipboardFormat() const override;
    std::string GetDatabaseName() const override;
    void GetIcons(std::vector<int>& ids) const override;
    void OpenItem() override;
    void DeleteItems() override { DeleteSelected(); }
    void Paste() override { PasteVouchers(); }

  private:
    bool RunCommand(int id);
    std::vector<std::string> SelectedKeys() const;
    std::string ClosedMonth() const;
    int DeleteGenerated(const CVoucherHead& head, const std::string& month, const std::string& number,
                        ShownVoucher& shown);
    // The voucher of a row as the list read it, header, lines and breakdown, for a command on it to
    // compare inside its unit.
    ShownVoucher Listed(const std::string& key) const;

    CDaoDatabase* db_;
    std::vector<std::string>& settings_;
    CZwPzFilter filter_;
    int mode_;
    bool browse_ = false;
    std::function<void()> open_;
    std::map<std::string, std::size_t> listed_;  // each row's voucher as read with the list (VoucherMark)
    std::map<std::string, std::size_t> listedBreakdowns_;  // and its breakdown rows (ReadBreakdownMarks)
};
