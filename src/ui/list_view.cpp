#include "ui/list_view.h"

#include <algorithm>

#include "res/command_ids.h"
#include "res/list_ids.h"

namespace {

// Left to the frame. The printer set-up is the list's own: the frame of a view hosted outside the
// main window would not see it.
constexpr int kFrameCommands[] = {res::kCmdCut,        res::kCmdCopy, res::kCmdPaste,  res::kCmdHelp,
                                  res::kCmdCalculator, res::kCmdBack, res::kCmdForward};

}  // namespace

CKwListCtrl::Behaviour CKwListView::ViewBehaviour() {
    Behaviour behaviour;
    behaviour.shortcutKeys = false;
    behaviour.firstFindColumn = 0;
    behaviour.findStartsAfresh = false;
    behaviour.printFromDialog = false;
    behaviour.trimmedMenu = true;
    return behaviour;
}

CKwListView::CKwListView(QWidget* parent) : CKwListCtrl(ViewBehaviour(), parent) {}

void CKwListView::OnInitialUpdate() {
    Init();
    SetViewStyle(res::kViewReport);
    std::vector<int> widths;
    Strings headings;
    GetDefaultColumns(widths, headings);
    SetColumns(widths, headings);
    FillList();
}

void CKwListView::GetDefaultColumns(std::vector<int>& widths, Strings& headings) const {
    widths.insert(widths.end(), {80, 150, 200});
    headings.insert(headings.end(), {"代码", "名称", "地址"});
}

bool CKwListView::OnCommand(int id) {
    if (std::ranges::find(kFrameCommands, id) != std::end(kFrameCommands)) return false;
    return CKwListCtrl::OnCommand(id);
}
