#pragma once
// Dialog 960 "打开项目、单位明细表": the conditions of the project and unit detail table. It opens
// collapsed (period, subject, projects, unit); "更多..." shows and enables the row layout, the output
// properties of each row element, the summary range, the money unit and the unreviewed-voucher box.
// At least one "消空行" box and one of "账簿记录"/"报入报表" always stay checked. The row arrangement
// proposed is one the chosen subject's accounting mode keeps (ck_rpt_arrangement.h).
#include <array>

#include "core/data_access.h"
#include "projects/ck_rpt_conditions.h"
#include "ui/kw_dlg.h"

class CKwEdit;
class QCheckBox;
class QComboBox;
class QPushButton;
class QWidget;

class CCkDetailCondDlg : public CKwDlg {
    Q_OBJECT

  public:
    explicit CCkDetailCondDlg(CDaoDatabase* db, QWidget* parent = nullptr);

    bool OnCommand(int id) override;
    bool IsExpanded() const { return expanded_; }

    // Set before the dialog runs; after OK the chosen conditions with the row elements packed.
    CCkRptConditions m_Cond;

  protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;
    bool Validate() override;

  private:
    void OnMore();
    void OnRowElementChange();
    // Another subject: an arrangement its accounting mode does not keep gives way to the mode's own.
    void OnSubjectChange();
    // The row and kind boxes from the conditions.
    void ShowArrangement();
    void OnProjectKindChange(int place);
    void OnSuppressClick();
    void OnRangeClick();
    void OnBrowseSubject();
    void OnBrowseProject(int place);
    void OnBrowseUnit();
    bool Refuse(const char* text, QWidget* focus);

    CDaoDatabase* db_;
    bool expanded_ = true;
    QComboBox* month_;
    CKwEdit* subject_;
    std::array<QComboBox*, 2> kind_;
    std::array<CKwEdit*, 2> code_;
    std::array<QPushButton*, 2> chooseProject_ = {};
    CKwEdit* unit_;
    std::array<QComboBox*, 3> rows_;
    std::array<QComboBox*, 2> level_;
    std::array<QCheckBox*, 4> suppress_;  // by element: place 1, place 2, unit, subject
    QCheckBox* own_;
    QCheckBox* reported_;
    QComboBox* money_;
    QCheckBox* unreviewed_;
    QWidget* more_;
};
