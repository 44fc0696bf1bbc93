#pragma once
// What the list, view and tree tests share: key presses with modifiers, choosing from an open popup
// menu, and a list that records what its hooks were asked to do.
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <set>
#include <string>
#include <vector>

#include "common/key_press.h"
#include "ui/list_commands.h"
#include "ui/list_ctrl.h"

namespace test {

// Chooses the item of the command in the popup menu that is open when the event loop next turns.
inline void chooseFromMenu(int command) {
    QTimer::singleShot(0, [command] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        for (QAction* action : menu->actions()) {
            if (ui::MenuCommandId(*action) == command) menu->setActiveAction(action);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(menu, &enter);
    });
}

// Command ids of the enabled, or of all, items of a menu in order.
inline std::vector<int> menuCommands(const QMenu& menu, bool enabledOnly) {
    std::vector<int> ids;
    for (const QAction* action : menu.actions()) {
        const int id = ui::MenuCommandId(*action);
        if (id != 0 && (!enabledOnly || action->isEnabled())) ids.push_back(id);
    }
    return ids;
}

// A list that records the actions its commands reach and refuses the commands it is told to.
class RecordingList : public CKwListCtrl {
  public:
    explicit RecordingList(QWidget* parent = nullptr, unsigned format = 0x204, std::string db = "D1")
        : CKwListCtrl(parent), format_(format), db_(std::move(db)) {}

    bool IsCommandAllowed(int id) const override { return !refused.contains(id); }
    unsigned GetClipboardFormat() const override { return format_; }
    std::string GetDatabaseName() const override { return db_; }
    void NewItem() override { actions.push_back("new"); }
    void OpenItem() override { actions.push_back("open"); }
    void ModifyItem() override { actions.push_back("modify"); }
    void DeleteItems() override { actions.push_back("delete"); }
    void Paste() override { actions.push_back("paste"); }
    void LevelUp() override { actions.push_back("up"); }
    void LevelDown() override { actions.push_back("down"); }
    std::string RunFindDialog(int column) override {
        findColumns.push_back(column);
        return findAnswer;
    }

    // Two columns of texts.
    void Fill(const std::vector<std::pair<std::string, std::string>>& rows) {
        if (GetColumnCount() == 0) SetColumns({80, 150, 200}, {"代码", "名称", "备注"});
        for (const auto& [code, name] : rows)
            AddRow({code, name, "-"});
    }

    std::set<int> refused;
    std::vector<std::string> actions;
    std::vector<int> findColumns;
    std::string findAnswer;

  private:
    unsigned format_;
    std::string db_;
};

}  // namespace test
