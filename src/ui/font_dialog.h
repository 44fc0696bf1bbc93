#pragma once
// The system's font dialog (830, "字体"): edits one font description and one text colour. It can
// start from a selection whose members differ: the caller passes, besides font and colour, a text of
// format codes naming the attributes that are mixed. A mixed attribute starts as keep-as-is, and the
// dialog reports back as format codes exactly the attributes the user set, so the caller applies
// only those.
#include <array>
#include <string>

#include "core/log_font.h"
#include "ui/kw_dlg.h"
#include "ui/print_colour.h"

class QButtonGroup;
class QComboBox;
class QTabBar;
class QWidget;

class CKwFontDlg : public CKwDlg {
    Q_OBJECT

  public:
    enum class EffectState { On, Off, Keep };
    enum Effect { kBold = 0, kItalic = 1, kUnderline = 2, kStrikeOut = 3 };

    CKwFontDlg(const KwLogFont& font, ColorRef colour, std::string codes, QWidget* parent = nullptr);

    // After OK: writes the attributes the user set into the font and colour and answers their codes
    // in `codes`: face, size, colour, then bold, italic, underline and strike-out.
    void ApplyFont(KwLogFont& font, ColorRef& colour, std::string& codes) const;

    EffectState StateOf(int effect) const { return effects_[effect]; }
    int CurrentEffect() const { return currentEffect_; }
    bool IsColourKnown() const { return colourKnown_; }
    ColorRef CurrentColour() const { return currentColour_; }
    // The font and colour the preview draws with.
    KwLogFont PreviewFont() const;
    ColorRef PreviewColour() const { return colourKnown_ ? currentColour_ : givenColour_; }

    bool OnCommand(int id) override;

  protected:
    void OnInitDialog() override;
    bool Validate() override;

  private:
    void FillLists();
    void ShowEffect(int effect);
    void SetCurrentEffect(EffectState state);
    void OnColourButton();
    void Redraw();

    KwLogFont font_;
    std::string codes_;
    ColorRef givenColour_;
    ColorRef currentColour_;
    bool colourKnown_;
    bool colourChanged_ = false;
    bool faceChanged_ = false;
    bool sizeChanged_ = false;
    std::string faceText_;
    std::string sizeText_;
    std::array<EffectState, 4> effects_{};
    int currentEffect_ = 0;

    QComboBox* faceList_;
    QComboBox* sizeList_;
    QTabBar* effectTabs_;
    QButtonGroup* effectButtons_;
    QWidget* colourField_;
    QWidget* preview_;
};
