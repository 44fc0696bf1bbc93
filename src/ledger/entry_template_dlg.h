#pragma once
// Dialog 872: the entry templates in one list and the lines of the selected template in a second,
// both edited through dialogs 874 and 873 and copied through the clipboard between year files. In
// use mode the voucher side reads the chosen template's number after OK.
#include <string>

#include "core/code_moves.h"
#include "core/data_access.h"
#include "ledger/entry_template.h"
#include "ui/kw_dlg.h"
#include "ui/setup_list_ctrl.h"
#include "ui/setup_list_pair.h"

class CZwTemplateDlg;
class QLabel;

class CZwTemplateList : public CKwSetupList {
    Q_OBJECT

  public:
    CZwTemplateList(CZwTemplateDlg& dialog, CDaoDatabase* db, QWidget* parent);

    // Reads the templates again: number, name and fetch flag.
    void Refill();
    const CZwTemplateHeadArray& Records() const { return records_; }
    void ShowNumber(const std::string& number);
    // The lines of a template as the line list shows them now: a delete of the template takes only those.
    void KeepShownLines(const std::string& number, const CZwTemplateLineArray& lines) {
        shownLines_[number] = lines;
    }

    void AdjustContextMenu(QMenu& popup) override;
    bool IsCommandAllowed(int id) const override;
    void NewItem() override;
    void OpenItem() override;
    void ModifyItem() override;
    void DeleteItems() override;
    void Paste() override;
    void SelectAll() override;

  private:
    CZwTemplateDlg& dialog_;
    CZwTemplateHeadArray records_;
    // Each template's lines as read with the list, or as the line list showed them since.
    std::map<std::string, CZwTemplateLineArray> shownLines_;
};

class CZwTemplateEntryList : public CKwSetupList {
    Q_OBJECT

  public:
    CZwTemplateEntryList(CZwTemplateDlg& dialog, CDaoDatabase* db, QWidget* parent);

    // The template whose lines the list shows ("" for none).
    const std::string& TemplateNumber() const { return template_; }
    void SetTemplateNumber(std::string number) { template_ = std::move(number); }
    // Reads the lines of the template again.
    void Fill();
    const CZwTemplateLineArray& Records() const { return records_; }
    // The code changes' step the lines were read at.
    code_moves::Step ShownAt() const { return shownAt_; }

    bool IsCommandAllowed(int id) const override;
    void NewItem() override;
    void ModifyItem() override;
    void DeleteItems() override;
    void OnEditCopy() override;
    void Paste() override;
    void SelectAll() override;

  private:
    void ShowRow(int row);

    CZwTemplateDlg& dialog_;
    std::string template_;
    CZwTemplateLineArray records_;
    code_moves::Step shownAt_ = 0;
};

class CZwTemplateDlg : public CKwDlg {
    Q_OBJECT

  public:
    CZwTemplateDlg(CDaoDatabase* db, bool useMode, QWidget* parent = nullptr);

    CZwTemplateList& Templates() const { return *templates_; }
    CZwTemplateEntryList& Lines() const { return *lines_; }
    bool UseMode() const { return useMode_; }
    // Whether the operator may change templates and lines (permission "0122", read at opening).
    bool MayChange() const { return mayChange_; }
    // Use mode: whether a voucher window takes the chosen template. Without one the list's
    // "利用模板生成凭证(&O)" stays disabled.
    void SetVoucherSide(bool on) { voucherSide_ = on; }
    bool VoucherSide() const { return voucherSide_; }
    // Use mode: the number of the template chosen by OK.
    const std::string& ChosenNumber() const { return chosen_; }

    bool TemplateListActive() const { return pair_->MasterActive(); }
    void SetActiveList(bool templateList) { pair_->SetMasterActive(templateList); }
    void UpdateButtons();
    // The line list follows the one selected template.
    void OnTemplateChanged();
    // Ends the dialog as if cancelled (the last template was deleted).
    void CloseEmpty() { reject(); }

    bool OnCommand(int id) override;

  protected:
    void OnInitDialog() override;
    bool Validate() override;

  private:
    CDaoDatabase* db_;
    bool useMode_;
    bool mayChange_ = false;
    bool voucherSide_ = false;
    std::string chosen_;
    CZwTemplateList* templates_;
    CZwTemplateEntryList* lines_;
    QLabel* caption_;
    QLabel* mark_;
    CSetupListPair* pair_ = nullptr;
};
