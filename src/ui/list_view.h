#pragma once
// The list of a document window: the list control's hooks, commands, clipboard protocol, find dialog,
// view modes and printing, as a view that fills a document frame. It differs from the list of a dialog
// in that it has no shortcut keys and no typed search (its commands come from the context menu and
// from the frame's menus, tool bars and accelerators), its find starts in the first column and
// keeps the previous find text, it is printable only through GetPrintInfo, and its context menu
// offers neither find next, help, calculator, print nor page setup.
//
// Cut, copy, paste, help, calculator and print setup are left to the frame (OnCommand answers false);
// a derived view that wants them overrides OnCommand.
#include "ui/list_ctrl.h"

class CKwListView : public CKwListCtrl {
    Q_OBJECT

  public:
    explicit CKwListView(QWidget* parent = nullptr);

    // Set-up once the document is there: Init, the report style, the default columns, FillList.
    virtual void OnInitialUpdate();
    // "代码" (80), "名称" (150) and "地址" (200) by default.
    virtual void GetDefaultColumns(std::vector<int>& widths, Strings& headings) const;
    virtual void FillList() {}

    bool OnCommand(int id) override;
    // Opening an item modifies it unless a derived view opens it some other way.
    void OpenItem() override { ModifyItem(); }

  private:
    static Behaviour ViewBehaviour();
};
