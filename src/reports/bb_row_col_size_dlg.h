#pragma once
// Dialog 829 "行高列宽设置": one height for a range of rows and one width for a range of columns, in
// millimetres with one decimal (stored in tenths). "行高保持原状" and "栏宽保持原状" leave a direction
// as it is; they start ticked where the sizes in the range differ.
#include <cstdint>
#include <vector>

#include "reports/bb_spin.h"
#include "reports/kwbb_data.h"
#include "ui/kw_dlg.h"

class CKwEdit;
class QCheckBox;
class QLabel;

class CBbRowColSizeDlg : public CKwDlg {
    Q_OBJECT

  public:
    // The range (first and last column and row), its first width and height and whether all are
    // alike, the sheet's heights and widths and its counts.
    CBbRowColSizeDlg(const CBbRect& area, int width, int height, bool sameWidth, bool sameHeight,
                     std::vector<std::int32_t> heights, std::vector<std::int32_t> widths,
                     QWidget* parent = nullptr);

    // After OK.
    CBbRect m_area;
    int m_nWidth = 0;
    int m_nHeight = 0;
    bool m_bApplyWidths = false;
    bool m_bApplyHeights = false;

    // Whether the edit (start, end or size of either group) holds a value in its range; a disabled
    // edit always does.
    bool IsEditInRange(const CKwEdit* edit) const;

  protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;
    bool Validate() override;

  private:
    void FillGroup(bool rows, bool keep);
    CBbSpin::Step SpinStep(bool rows, int edit) const;
    bool Refuse(const char* text, CKwEdit* focus);

    std::vector<std::int32_t> heights_;
    std::vector<std::int32_t> widths_;
    CBbRect given_;
    int givenWidth_;
    int givenHeight_;
    bool sameWidth_;
    bool sameHeight_;
    QCheckBox* keepRows_;
    QCheckBox* keepColumns_;
    // start, end, size for rows, then for columns
    CKwEdit* rowEdits_[3] = {};
    CKwEdit* columnEdits_[3] = {};
};
