#pragma once
// The find dialog of the lists (dialog 803 "在列表框中查找"): the user types or picks a search text;
// texts not searched for before are remembered per window (the caption of the dialog's parent).
#include <string>

#include "ui/kw_dlg.h"

class QComboBox;
class QLabel;

class CListFindDlg : public CKwDlg {
    Q_OBJECT

  public:
    // column: the 0-based column searched, named in the note.
    CListFindDlg(int column, QWidget* parent = nullptr);

    // The text chosen with OK.
    const std::string& FindText() const { return findText_; }
    // The registry key of the remembered texts.
    std::string HistoryKey() const;

  protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;
    bool Validate() override;

  private:
    int column_;
    std::string findText_;
    QComboBox* textBox_;
    QLabel* note_;
};
