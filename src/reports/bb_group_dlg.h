#pragma once
// The report-group dialogs: open by group (841), the group list (842) with its add/modify dialog
// (843), and the group formats (844) with their add/modify dialog (845). They read and write through
// bb_group.h; nothing is cached between runs.
#include <QRect>
#include <optional>
#include <string>
#include <vector>

#include "core/data_access.h"
#include "reports/bb_group.h"
#include "ui/kw_dlg.h"
#include "ui/list_ctrl.h"

class QComboBox;
class CKwEdit;

// A list of the group dialogs: the report-group icon, the database's name, and no open, copy, cut
// or paste; `editable` lists also refuse modify while several rows are selected.
class CBbGroupBaseList : public CKwListCtrl {
    Q_OBJECT

  public:
    CBbGroupBaseList(CDaoDatabase* db, unsigned format, bool editable, QWidget* parent);
    bool IsCommandAllowed(int id) const override;
    unsigned GetClipboardFormat() const override { return m_nFormat; }
    std::string GetDatabaseName() const override { return m_pDb ? m_pDb->name() : std::string(); }
    void GetIcons(std::vector<int>& ids) const override { ids = {622}; }

  protected:
    CDaoDatabase* m_pDb;

  private:
    unsigned m_nFormat;
    bool m_bEditable;
};

// Dialog 841 "打开": a group, then values of its keys; the result holds the chosen report paths.
class CBbGroupOpenDlg : public CKwDlg {
    Q_OBJECT

  public:
    CBbGroupOpenDlg(CDaoDatabase* db, QWidget* parent = nullptr);

    int LoadGroups();
    void SelectGroup(int index);
    CBbGroupBaseList* KeyList(int index) const;
    std::vector<std::string> m_arrResult;

  protected:
    void OnInitDialog() override;
    bool Validate() override;

  private:
    void BuildKeyLists();

    CDaoDatabase* m_pDb;
    std::vector<BbGroup> m_groups;
    int m_nCurrent = -1;
    std::vector<BbGroupKey> m_keys;
    std::vector<CBbGroupBaseList*> m_lists;
    QComboBox* m_pCombo = nullptr;
    QWidget* m_pListArea = nullptr;
};

class CBbGroupDlg;

// The group list of dialog 842.
class CBbGroupList : public CBbGroupBaseList {
    Q_OBJECT

  public:
    CBbGroupList(CDaoDatabase* db, CBbGroupDlg& owner, QWidget* parent);
    void Fill();
    void NewItem() override;
    void ModifyItem() override;
    void DeleteItems() override;
    bool EditGroup(bool adding, int row);
    const std::vector<BbGroup>& Groups() const { return m_groups; }

  private:
    void SelectNumber(int number);

    CBbGroupDlg& m_owner;
    std::vector<BbGroup> m_groups;
};

// Dialog 842 "报表组": the group list; closes with Escape or the close box.
class CBbGroupDlg : public CKwDlg {
    Q_OBJECT

  public:
    CBbGroupDlg(CDaoDatabase* db, QWidget* parent = nullptr);
    CBbGroupList& List() const { return *m_pList; }
    QRect m_rectEdit;  // where the last edit dialog was confirmed

  protected:
    void OnInitDialog() override;
    bool Validate() override { return false; }

  private:
    CBbGroupList* m_pList;
};

// Dialog 843: add ("增加格式组报表") or modify ("修改格式组报表") a group.
class CBbGroupEditDlg : public CKwDlg {
    Q_OBJECT

  public:
    // `row` indexes `groups` (negative when there is none); adding proposes the row's number + 1.
    CBbGroupEditDlg(CDaoDatabase* db, bool adding, const std::vector<BbGroup>& groups, int row,
                    QRect* placement, QWidget* parent = nullptr);
    int LoadFormats();
    bool OnCommand(int id) override;
    int m_nStored = -1;

  protected:
    void OnInitDialog() override;
    bool Validate() override;

  private:
    bool Refuse(const char* text, int control);

    CDaoDatabase* m_pDb;
    bool m_bAdding;
    int m_nOldNumber = -1;
    std::vector<BbNumbered> m_formats;
    const std::vector<BbGroup>& m_groups;
    int m_nRow;
    QRect* m_pPlacement;
    CKwEdit* m_pNumber;
    CKwEdit* m_pName;
    CKwEdit* m_pPath;
    QComboBox* m_pFormat;
};

class CBbGroupFmtDlg;

// One of the three lists of dialog 844.
class CBbGroupFmtList : public CBbGroupBaseList {
    Q_OBJECT

  public:
    CBbGroupFmtList(CDaoDatabase* db, int level, CBbGroupFmtDlg& owner, QWidget* parent);
    void FillList();
    void NewItem() override;
    void ModifyItem() override;
    void DeleteItems() override;
    bool EditItem(bool adding, int row);
    int SelectedNumber() const;
    const std::vector<BbNumbered>& Rows() const { return m_rows; }

  private:
    void SelectNumber(int number);

    int m_nLevel;
    CBbGroupFmtDlg& m_owner;
    std::vector<BbNumbered> m_rows;
};

// Dialog 844 "报表组格式": formats, keys of the selected format, values of the selected key.
class CBbGroupFmtDlg : public CKwDlg {
    Q_OBJECT

  public:
    CBbGroupFmtDlg(CDaoDatabase* db, QWidget* parent = nullptr);
    CBbGroupFmtList& List(int level) const { return *m_lists[level]; }
    // The selected numbers of the three lists, -1 where nothing is selected.
    void GetSelectedGroupKeys(int keys[3]) const;
    // Refills the lists below `level` after its selection changed.
    void SelectionChanged(int level);
    QRect m_rectEdit[3];

  protected:
    void OnInitDialog() override;
    bool Validate() override { return false; }

  private:
    CBbGroupFmtList* m_lists[3] = {};
};

// Dialog 845: add ("增加") or modify ("修改") a format, key or value.
class CBbGroupFmtEditDlg : public CKwDlg {
    Q_OBJECT

  public:
    CBbGroupFmtEditDlg(CDaoDatabase* db, int level, bool adding, const std::vector<BbNumbered>& rows, int row,
                       const int keys[3], QRect* placement, QWidget* parent = nullptr);
    int m_nStored = -1;

  protected:
    void OnInitDialog() override;
    bool Validate() override;

  private:
    CDaoDatabase* m_pDb;
    int m_nLevel;
    bool m_bAdding;
    int m_keys[3];
    QRect* m_pPlacement;
    std::optional<std::string> m_shownName;  // modifying: the name the list showed
    CKwEdit* m_pNumber;
    CKwEdit* m_pName;
};
