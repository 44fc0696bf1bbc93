#pragma once
// The find dialog of the form views (dialog 851): the text to find, in replace mode also the text
// to put in its place, and "全部匹配" (whole-cell match). The texts offered are the remembered ones
// of the year file; OK remembers new texts and hands the choice to the view.
#include <string>

#include "ui/kw_place_dlg.h"

class QCheckBox;
class QComboBox;
class QLabel;
class CSecondView;

class CFormFindDlg : public CKwPlaceDlg {
    Q_OBJECT

  public:
    // mode 1 find, 0 replace.
    CFormFindDlg(CSecondView* view, int mode, QWidget* parent = nullptr);

    const std::string& FindText() const { return m_strFind; }
    const std::string& ReplaceText() const { return m_strReplace; }

  protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;
    bool Validate() override;

  private:
    void FillCombo(QComboBox* box, int group, const std::string& shown);
    void Remember(QComboBox* box, int group, const std::string& text);

    CSecondView* m_pView;
    int m_nMode;
    std::string m_strFind;
    std::string m_strReplace;
    bool m_bWhole = true;
    QComboBox* m_pFindBox;
    QComboBox* m_pReplaceBox;
    QLabel* m_pReplaceLabel;
    QCheckBox* m_pWhole;
};
