#pragma once
// Dialog 825 "行、栏操作": where rows and columns go in or go out, and how many (the sheet holds at
// most 900 rows and 60 columns).
#include "ui/kw_dlg.h"

class CKwEdit;

class CBbRowColDlg : public CKwDlg {
    Q_OBJECT

  public:
    enum class Mode { Insert, Delete };

    // The sheet's counts and its current cell (0-based).
    CBbRowColDlg(int rows, int columns, int currentColumn, int currentRow, QWidget* parent = nullptr);
    CBbRowColDlg(Mode mode, int rows, int columns, int currentColumn, int currentRow,
                 QWidget* parent = nullptr);

    // After OK: the 0-based start row and column and the counts.
    int m_nStartRow = 0;
    int m_nStartCol = 0;
    int m_nRows = 0;
    int m_nCols = 0;

  protected:
    void DoDataExchange(bool save) override;
    bool Validate() override;

  private:
    bool Refuse(const char* text, CKwEdit* focus);

    Mode mode_ = Mode::Insert;
    int rows_;
    int columns_;
    std::string startColumn_;
    CKwEdit* edits_[4] = {};
};
