#pragma once
// The page setup of a card (dialog 970, "列表视图打印页面设置"): title, the fonts of title and body,
// paper, orientation, margins and the card's size on screen. It shows and edits the paper upright
// and stores the settings when confirmed.
#include <string>

#include "core/data_access.h"
#include "forms/card_print_setting.h"
#include "ui/kw_dlg.h"

class QComboBox;
class QRadioButton;
class CKwEdit;

class CCardPageSetupDlg : public CKwDlg {
    Q_OBJECT

  public:
    // The record comes with the caller's title, screen size and key; the database keeps the
    // settings (borrowed for the dialog's run; none stores nothing).
    CCardPageSetupDlg(const CCardPrintSetting& setting, CDaoDatabase* db, QWidget* parent = nullptr);

    const CCardPrintSetting& Setting() const { return m_Setting; }
    bool OnCommand(int id) override;

  protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;
    bool Validate() override;

  private:
    bool Refuse(const char* message, int focusId);
    void ChooseFont(bool titleFont);

    CCardPrintSetting m_Setting;
    CDaoDatabase* m_pDb;
    std::string m_strPaper;
    CKwEdit* m_pTitle;
    QComboBox* m_pPaper;
    QRadioButton* m_pPortrait;
    QRadioButton* m_pLandscape;
};
