#pragma once
// The template box: a docking bar with one tab per registered module type. Each tab shows its module's
// template window, from which the user opens documents; selecting a tab also puts the module's set-up
// menu into the main menu while no document window is active.
#include <vector>

#include "ui/kw_bar.h"

class CKwDataType;
class CKwMainFrm;
class QTabBar;

class CKwTemplateBox : public CKwBar {
    Q_OBJECT

  public:
    explicit CKwTemplateBox(CKwMainFrm& frame);

    // One tab per module type, in the order of the list, each with the window the type creates in
    // the box. False when a type refuses to create its window. The windows are children of the box:
    // they are deleted with it.
    bool CreateTabs(const std::vector<CKwDataType*>& types);

    // Shows the module of the tab (0 to the number of tabs minus 1) and exchanges the set-up menu.
    void SelectModule(int index);
    // The tab control's selection, -1 when there is none.
    int CurrentTab() const;
    int TabCount() const;
    QTabBar* TabControl() const { return tabs_; }
    // The module type of the selected tab, null when none is selected.
    CKwDataType* GetCurrentDataType() const;
    QWidget* CurrentModuleWindow() const { return currentWindow_; }

    // Command 43122: asks for a new label of the selected tab's module (dialog 818) and stores it.
    void OnRenameModule();

  private:
    void LayOut();
    bool eventFilter(QObject* watched, QEvent* event) override;

    CKwMainFrm& frame_;
    QWidget* body_;
    QTabBar* tabs_;
    std::vector<CKwDataType*> types_;
    QWidget* currentWindow_ = nullptr;
};
