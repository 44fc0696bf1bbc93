#pragma once
// Dialog 946: the conditions of the balance comparison: data source (its file opened into the
// caller's database object), relation category and the month up to whose end balances are taken.
#include <memory>

#include "generator/pz_maker.h"
#include "ui/kw_dlg.h"
#include "ui/list_ctrl.h"

class QComboBox;
class CPzMakerKindDlg;

class CPzMakerKindList : public CKwListCtrl {
    Q_OBJECT

  public:
    CPzMakerKindList(CPzMaker& maker, CPzMakerKindDlg& dialog, QWidget* parent);
    void AdjustContextMenu(QMenu& popup) override;
    std::string GetDatabaseName() const override;
    void GetIcons(std::vector<int>& ids) const override;
    void OpenItem() override;

  private:
    CPzMaker& maker_;
    CPzMakerKindDlg& dialog_;
};

class CPzMakerKindDlg : public CKwDlg {
    Q_OBJECT

  public:
    CPzMakerKindDlg(CPzMaker* maker, int month, QWidget* parent = nullptr);

    // Set before running: the initial choice and where the chosen source's file is opened.
    int m_nSource = 0;
    int m_nCategory = 0;
    std::unique_ptr<CDaoDatabase>* m_pSourceDb = nullptr;
    // After OK: the chosen month, 1-12.
    int Month() const { return month_; }

    QComboBox* SourceCombo() const { return sources_; }
    QComboBox* MonthCombo() const { return months_; }
    CPzMakerKindList& List() const { return *list_; }
    // Opens the chosen source's file and lists its categories.
    void ChooseSource(int index);

  protected:
    void OnInitDialog() override;
    bool Validate() override;

  private:
    CPzMaker& maker_;
    QComboBox* sources_;
    CPzMakerKindList* list_;
    QComboBox* months_;
    int month_;
    int shownSource_ = -1;
};
