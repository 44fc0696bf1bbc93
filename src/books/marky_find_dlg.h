#pragma once
// Dialog 871 "模糊账页条件": the conditions of a ledger record search. "打开" stays disabled until a
// summary, an account or an amount is given, and closes only when the conditions pass their checks
// and find at least one line; the caller then takes the caption and the statement.
#include <string>

#include "books/marky_search.h"
#include "ui/kw_dlg.h"

class CKwEdit;
class QPushButton;
class QRadioButton;

class CZwBookFindDlg : public CKwDlg {
    Q_OBJECT

  public:
    CZwBookFindDlg(const BookSearchConditions& conditions, bool mainLedger, CDaoDatabase* db,
                   QWidget* parent = nullptr);

    // Runs the dialog; false unless it closed with "打开", else the caption and statement of the search.
    bool ZwBuildBookSearch(std::string& caption, BookSearchStatement& statement);
    // The caption and statement of the conditions as they stand.
    void ComposeSearch(std::string& caption, BookSearchStatement& statement) const;
    const BookSearchConditions& Conditions() const { return conditions_; }

    bool OnCommand(int id) override;

  protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;
    bool Validate() override;

  private:
    void OnEditChanged(int id);
    void OnBrowse();

    BookSearchConditions conditions_;
    bool mainLedger_;
    CDaoDatabase* db_;
    bool exchanging_ = false;
    CKwEdit *summary_ = nullptr, *account_ = nullptr, *startMonth_ = nullptr, *endMonth_ = nullptr,
            *firstAmount_ = nullptr, *secondAmount_ = nullptr;
    QRadioButton *debit_ = nullptr, *credit_ = nullptr, *bothSides_ = nullptr, *byDate_ = nullptr,
                 *byAccount_ = nullptr;
    QPushButton* open_ = nullptr;
};
