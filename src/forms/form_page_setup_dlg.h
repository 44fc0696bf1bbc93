#pragma once
// The page setup of a form (dialog 850): paper size, line spacing and margins in millimetres with
// spin buttons, orientation, the colours of the table lines and the frame, and the fonts of the four
// areas in a list. It edits a print setting given by pointer and writes it back when OK passes its
// checks; the paper is shown upright whatever the orientation.
#include <QFrame>
#include <array>
#include <cstdint>
#include <string>

#include "core/print_setting.h"
#include "ui/kw_dlg.h"
#include "ui/list_ctrl.h"

class QLineEdit;
class QRadioButton;

// The name of a colour in the font list: the sixteen basic colours by name, else "自定义色".
std::string PageColourName(std::uint32_t colour);
// A millimetre field's number: only digits and ".", not empty; none otherwise.
bool ReadMillimetres(const std::string& text, double& value);

// The font list of dialog 850: one row per area; the editing and clipboard commands are refused.
class CPageFontList : public CKwListCtrl {
    Q_OBJECT

  public:
    explicit CPageFontList(QWidget* parent = nullptr);
    std::function<void()> onOpen;

  protected:
    bool IsCommandAllowed(int id) const override;
    void AdjustContextMenu(QMenu& popup) override;
    void GetIcons(std::vector<int>& ids) const override;
    void OpenItem() override {
        if (onOpen) onOpen();
    }
};

// A framed field painted in one colour.
class CColourSample : public QFrame {
  public:
    explicit CColourSample(QWidget* parent) : QFrame(parent) { setFrameStyle(QFrame::Box | QFrame::Plain); }
    void SetColour(std::int32_t colour) {
        colour_ = colour;
        update();
    }
    std::int32_t Colour() const { return colour_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::int32_t colour_ = 0;
};

class CFormPageSetupDlg : public CKwDlg {
    Q_OBJECT

  public:
    // The fields in millimetres, in the order of the table in the source.
    enum Field { kWidth, kLength, kRow, kTop, kBottom, kLeft, kRight, kFieldCount };

    CFormPageSetupDlg(CPrintSetting* setting, int keyNumber, QWidget* parent = nullptr);

    bool OnCommand(int id) override;
    // A click on a spin button: iDelta below 0 adds 0.1, otherwise subtracts. False when refused.
    bool OnSpin(int spinId, int delta);
    // Opens the font of a list row (0 title, 1 head, 2 body, 3 foot).
    void OpenFontRow(int row);
    CPageFontList& FontList() const { return *fontList_; }

  protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;
    bool Validate() override;
    // The colour dialog, started from the colour; false when cancelled.
    virtual bool ChooseColour(std::int32_t& colour);
    // The font dialog over an area's font and colour; false when cancelled.
    virtual bool ChooseFont(KwLogFont& font, std::int32_t& colour);

  private:
    void FillFontList();
    void PaintSamples();
    bool Refuse(const char* message, int focusId);
    void SetButtonsEnabled(bool on);

    CPrintSetting* m_pSetting;
    int m_nKey;
    std::array<QLineEdit*, kFieldCount> edits_{};
    QRadioButton* portrait_;
    QRadioButton* landscape_;
    CColourSample* lineSample_;
    CColourSample* frameSample_;
    CPageFontList* fontList_;
};
