#pragma once
// Dialog 831 "Quibra软件--页面设置": the paper, margins, fixed reference rows and columns, page
// breaks, print scale, orientation and page order of a report, with a picture of the page. The
// command fills the members, runs the dialog and stores them after OK. Lengths are tenths of a
// millimetre; the paper is given upright whatever the orientation.
#include <cstdint>
#include <vector>

#include "reports/kwbb_data.h"
#include "ui/kw_dlg.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QRadioButton;

class CBbPageSetupDlg : public CKwDlg {
    Q_OBJECT

  public:
    explicit CBbPageSetupDlg(QWidget* parent = nullptr);

    bool m_bColumnsFirst = false;  // "先栏后行"
    bool m_bLandscape = false;     // "横向"
    bool m_bCentimetres = false;   // lengths shown in "厘米"
    std::vector<std::int32_t> m_arrColBreaks;
    std::vector<std::int32_t> m_arrRowBreaks;
    CBbRect m_rectBound;   // margins
    CBbRect m_rectStatic;  // fixed left columns, top rows, right columns, bottom rows
    int m_nPaperWidth = 2100;
    int m_nPaperLength = 2970;
    int m_nScale = 100;
    int m_nRows = 0;
    int m_nCols = 0;
    std::vector<std::int32_t> m_arrRowHeight;
    std::vector<std::int32_t> m_arrColWidth;

    // One step of a spin button (up true adds); false when refused with a beep.
    bool OnSpin(int spinId, bool up);
    // A length field left: redraws when its direction fits, else beeps.
    void OnLengthLeft(int editId);
    // Draws the page picture into the frame 1043.
    void DrawPreview(QPainter& painter, const QRect& frame);

  protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;
    bool Validate() override;
    // Ctrl with an arrow key moves through a break list and toggles the item it arrives on.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLineEdit* Edit(int id) const;
    // The six lengths from their fields (paper width and length, top, bottom, left, right).
    void ReadLengths();
    void ReadAll();
    void UpdateFits(bool strict);
    void UpdateTotals();
    void SwitchUnit(bool centimetres);
    void ShowLength(int id, double tenths);
    bool Refuse(const char* message, int focusId);

    int tableWidth_ = 0;
    int tableHeight_ = 0;
    bool widthFits_ = true;
    bool lengthFits_ = true;
    QWidget* preview_ = nullptr;
    QListWidget* rowList_ = nullptr;
    QListWidget* columnList_ = nullptr;
    QComboBox* scaleBox_ = nullptr;
};
