#pragma once
// Dialog 943 "设置凭证生成器的数据关联": the data sources, the relation categories of the chosen
// source (with the completeness check) and the relations of the chosen category with their add,
// change and delete through dialog 945.
#include <memory>
#include <string>
#include <vector>

#include "generator/pz_maker.h"
#include "ui/kw_dlg.h"
#include "ui/list_ctrl.h"

class CPzMakerLinkDlg;
class QComboBox;

class CPzMakerLinkTypeList : public CKwListCtrl {
    Q_OBJECT

  public:
    CPzMakerLinkTypeList(CPzMakerLinkDlg& dialog, QWidget* parent);

    void AdjustContextMenu(QMenu& popup) override;
    bool IsCommandAllowed(int id) const override;
    std::string GetDatabaseName() const override;
    void GetIcons(std::vector<int>& ids) const override;
    void OpenItem() override;

  private:
    CPzMakerLinkDlg& dialog_;
};

class CPzMakerLinkList : public CKwListCtrl {
    Q_OBJECT

  public:
    CPzMakerLinkList(CPzMakerLinkDlg& dialog, QWidget* parent);

    // Reads the relations of the category again and shows them.
    void Refill();
    const std::vector<PzRelation>& Rows() const { return rows_; }

    void AdjustContextMenu(QMenu& popup) override;
    bool IsCommandAllowed(int id) const override;
    std::string GetDatabaseName() const override;
    void GetIcons(std::vector<int>& ids) const override;
    void NewItem() override;
    void OpenItem() override;
    void ModifyItem() override;
    void DeleteItems() override;

  private:
    // The texts the edit dialog starts from: the first selected relation, else the last one.
    PzRelation StartTexts() const;
    void SelectAccount(const std::string& account);

    CPzMakerLinkDlg& dialog_;
    std::vector<PzRelation> rows_;
};

class CPzMakerLinkDlg : public CKwDlg {
    Q_OBJECT

  public:
    explicit CPzMakerLinkDlg(CDaoDatabase* ledger, QWidget* parent = nullptr);
    ~CPzMakerLinkDlg() override;

    CDaoDatabase* Ledger() const { return ledger_; }
    CDaoDatabase* Source() const { return source_.get(); }
    const CPzMaker& Maker() const { return maker_; }
    int SourceIndex() const { return sourceIndex_; }
    int CategoryIndex() const { return category_; }
    CPzMakerLinkTypeList& Categories() const { return *types_; }
    CPzMakerLinkList& Links() const { return *links_; }
    QComboBox& SourceCombo() const { return *combo_; }

    // Runs after the combo box closed up with a choice (and once at opening).
    void OnSourceChanged();

  protected:
    void OnInitDialog() override;
    // Enter never closes the dialog.
    bool Validate() override { return false; }

  private:
    void OnCategoryChanged();
    void RebuildLinks();

    CDaoDatabase* ledger_;
    CPzMaker maker_;
    std::unique_ptr<CDaoDatabase> source_;
    QComboBox* combo_;
    CPzMakerLinkTypeList* types_;
    CPzMakerLinkList* links_;
    int sourceIndex_ = -1;
    int category_ = -2;
    bool built_ = false;
};
