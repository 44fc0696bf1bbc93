#pragma once
// The page setup of a printed list (dialog 947, "列表视图打印页面设置"): title, page head and foot,
// paper, line heights, fonts and colours of the four bands, orientation and margins. It shows and
// edits the paper upright and stores the settings when confirmed.
#include <string>

#include "core/data_access.h"
#include "core/loaded_copy.h"
#include "ui/kw_dlg.h"
#include "ui/list_print_settings.h"

class QComboBox;
class QPlainTextEdit;
class QRadioButton;
class CKwEdit;

class CListPageSetupDlg : public CKwDlg {
    Q_OBJECT

  public:
    explicit CListPageSetupDlg(QWidget* parent = nullptr);

    // The owner sets the list number and the title here before running the dialog.
    CListPrintSettings m_Settings;
    // The database that keeps the list's settings (borrowed for the dialog's run).
    void SetDatabase(CDaoDatabase* db) { db_ = db; }

    // The papers of the list, in order: their text and upright size.
    struct Paper {
        const char* text;
        int width;
        int length;
    };
    static const Paper kPapers[8];

    bool OnCommand(int id) override;

  protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;
    bool Validate() override;

  private:
    bool ReadPaper(int& width, int& length);
    bool Refuse(const char* message, int focusId);
    // The stored rows of the list's settings as the dialog read them: the save compares them.
    LoadedCopy loaded_;
    void ChooseFont(int band);

    CDaoDatabase* db_ = nullptr;
    std::string paperText_;
    CKwEdit* title_;
    QPlainTextEdit* pageHead_;
    QPlainTextEdit* pageFoot_;
    QComboBox* paper_;
    QRadioButton* portrait_;
    QRadioButton* landscape_;
};
