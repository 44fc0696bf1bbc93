#pragma once
// The data-relationship check (dialog 797): the topics of the year file, each a formula that must
// come out as zero, checked for a chosen month; and the dialog of one topic (798).
#include <string>
#include <vector>

#include "admin/data_check.h"
#include "core/sys_cs_row.h"
#include "ui/kw_dlg.h"
#include "ui/kw_place_dlg.h"
#include "ui/setup_list_ctrl.h"

class CKwEdit;
class QComboBox;
class QPushButton;
class CDataCheckDlg;

class CDataCheckTopicDlg : public CKwPlaceDlg {
    Q_OBJECT

  public:
    CDataCheckTopicDlg(CDaoDatabase* db, bool isNew, int number, QWidget* parent = nullptr);

    int Number() const { return number_; }
    CKwEdit& NumberEdit() const { return *numberEdit_; }
    CKwEdit& TopicEdit() const { return *topicEdit_; }
    CKwEdit& FormulaEdit() const { return *formulaEdit_; }

  protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;
    bool Validate() override;

  private:
    CDaoDatabase* db_;
    bool new_;
    int oldNumber_;
    int number_;
    std::string topic_;
    std::string formula_;
    CSysCsRow loaded_;  // the topic as the dialog opened on it
    CKwEdit* numberEdit_;
    CKwEdit* topicEdit_;
    CKwEdit* formulaEdit_;
};

class CDataCheckList : public CKwSetupList {
    Q_OBJECT

  public:
    CDataCheckList(CDataCheckDlg& dialog, CDaoDatabase* db, QWidget* parent);

    // Reads the topics again; a topic keeps the state it had. With `restoreSelection` the rows
    // selected before are selected again.
    virtual void Fill(bool restoreSelection);
    // Selects the row of the topic number.
    void SelectTopic(int number);
    bool GetPrintColumn(int index, ListPrintColumn& column) const override;
    std::string GetPrintItemText(int item, int column) const override;

    void AdjustContextMenu(QMenu& popup) override;
    bool IsCommandAllowed(int id) const override;
    void NewItem() override;
    void OpenItem() override;
    void ModifyItem() override;
    void DeleteItems() override;
    void OnEditCopy() override;
    void Paste() override;

  private:
    void SayState(int row, int state);

    CDataCheckDlg& dialog_;
};

class CDataCheckDlg : public CKwDlg {
    Q_OBJECT

  public:
    CDataCheckDlg(CDaoDatabase* db, int year, QWidget* parent = nullptr);

    CDataCheckList& List() const { return *list_; }
    QComboBox& MonthList() const { return *months_; }
    // The states and topic numbers of the rows, in list order.
    std::vector<int> m_states;
    std::vector<int> m_numbers;
    bool OnCommand(int id) override;
    void OnVariables();
    // Lists the marks generated vouchers left in the inventory file (dialog 799).
    void OnSourceMarks();
    // The check of the selected rows, or of all when none is selected.
    void RunCheck();

  protected:
    void OnInitDialog() override;
    bool Validate() override;

  private:
    void EnableControls(bool on);

    CDaoDatabase* db_;
    int year_;
    CDataCheckList* list_;
    QComboBox* months_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* variables_;
    QPushButton* marks_;
};
