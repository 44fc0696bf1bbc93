/*
 * Holds the calculation walk together with the controls that show it; the two meet in Refresh and
 * DoDataExchange.
 */
#pragma once
// Dialog 834: the report calculation run shown cell by cell, with the formula editable on the way.
#include <memory>

#include "reports/bb_calc_walk.h"
#include "ui/kw_dlg.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CBbCalcDlg : public CKwDlg {
    Q_OBJECT

  public:
    explicit CBbCalcDlg(const CKwbbDoc& document, QWidget* parent = nullptr);
    ~CBbCalcDlg() override;

    // The reference lives only as long as the dialog, which owns the walk.
    CBbCalcWalk& Walk() { return *m_pWalk; }
    bool OnCommand(int id) override;

  protected:
    void DoDataExchange(bool save) override;
    bool Validate() override;

  private:
    void Refresh();

    std::unique_ptr<CBbCalcWalk> m_pWalk;
    // Mirrors m_pPauseBox; read when a run starts.
    bool m_bPause = false;
    // The controls are Qt children of the dialog and are not deleted here.
    QLabel* m_pCell = nullptr;
    QLineEdit* m_pFormula = nullptr;
    QLabel* m_pResult = nullptr;
    QLabel* m_pPrompt = nullptr;
    QLabel* m_pArea = nullptr;
    QCheckBox* m_pPauseBox = nullptr;
    QPushButton* m_pRun = nullptr;
    QPushButton* m_pNext = nullptr;
};
