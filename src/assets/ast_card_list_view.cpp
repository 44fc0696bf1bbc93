/*
 * Lists the cards of the document's group as rows of code and name, keeps that list in step with
 * the form, and deletes the chosen cards. FillList reads the rows into the document together with
 * a copy of each card, and DeleteItems later compares those copies with the file, so a fill has to
 * come before a delete. Selecting a single row loads that card through the document and has the
 * form show it. m_bFilling silences this path while the program itself changes the rows or the
 * selection.
 */
#include "assets/ast_card_list_view.h"

#include <QAbstractItemView>
#include <QAction>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>

#include "assets/ast_card_doc.h"
#include "assets/ast_card_frm_view.h"
#include "core/read_state.h"
#include "core/store_refusal.h"
#include "platform/database.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "res/command_ids.h"
#include "ui/kw_wait_wnd.h"

namespace {

constexpr int kCardIcon = 674;
// The card list offers no new, open, modify or clipboard commands: cards are made in the form.
constexpr int kRemovedCommands[] = {res::kCmdNew, res::kCmdOpen, res::kCmdModify,
                                    res::kCmdCut, res::kCmdCopy, res::kCmdPaste};

}  // namespace

CAstCardListView::CAstCardListView(CAstCardDoc* doc, QWidget* parent) : CKwListView(parent), m_pDoc(doc) {
    if (m_pDoc) m_pDoc->SetListView(this);
    connect(CurrentView().selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { OnSelectionChanged(); });
}

// The flag is held over FindItem too: the row selected here is the card the document already
// holds, so it need not be loaded again.
void CAstCardListView::OnInitialUpdate() {
    m_bFilling = true;
    CKwListView::OnInitialUpdate();
    CurrentView().setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (m_pDoc) FindItem(m_pDoc->m_Card.KNO);
    m_bFilling = false;
}

void CAstCardListView::GetDefaultColumns(std::vector<int>& widths, Strings& headings) const {
    widths = {100, 250};
    headings = {"代码", "名称"};
}

void CAstCardListView::FillList() {
    if (!m_pDoc || !m_pDoc->GetDatabase()) return;
    CKwWaitWnd wait;
    // The earlier value is put back at the end instead of false, so a fill that runs while
    // OnInitialUpdate holds the flag does not lift it too soon.
    const bool filling = m_bFilling;
    m_bFilling = true;
    DeleteAllItems();
    {
        // The rows and the cards the delete compares with are one state of the file.
        OneReadState reading(*m_pDoc->GetDatabase());
        ListAstCodes(m_pDoc->m_GroupSubject.GetCode(), m_pDoc->m_CardCodes, m_pDoc->m_CardNames,
                     m_pDoc->GetDatabase());
        m_pDoc->m_ListedRows = ReadCardRows(m_pDoc->m_GroupSubject.GetCode(), m_pDoc->GetDatabase());
    }
    // Codes and names are parallel lists: index i in both is the same card.
    for (std::size_t i = 0; i < m_pDoc->m_CardCodes.size(); ++i)
        AddRow({m_pDoc->m_CardCodes[i], m_pDoc->m_CardNames[i]}, 0);
    m_bFilling = filling;
}

void CAstCardListView::AdjustContextMenu(QMenu& popup) {
    for (QAction* action : popup.actions()) {
        if (action->isSeparator() ||
            std::ranges::find(kRemovedCommands, action->data().toInt()) == std::end(kRemovedCommands))
            continue;
        // actions() returned a copy of the list, so removing an entry does not disturb the loop.
        // Only an action the popup owns is deleted; one with another parent may still be in use
        // elsewhere.
        popup.removeAction(action);
        if (action->parent() == &popup) delete action;
    }
}

void CAstCardListView::GetIcons(std::vector<int>& ids) const {
    ids = {kCardIcon};
}

bool CAstCardListView::IsCommandAllowed(int id) const {
    return id != res::kCmdDelete || CAstCardDoc::MayEdit();
}

int CAstCardListView::FindItem(const std::string& code) {
    const int item = FindItemText(code, false);
    if (item >= 0) SelectItem(item);
    return item;
}

void CAstCardListView::DeleteItems() {
    Strings codes;
    if (GetSelectedItems(codes) == 0 || !m_pDoc) return;
    const int first = GetFirstSelected();
    // The Delete key comes here straight from eventFilter, without passing IsCommandAllowed, so
    // the permission is tested again.
    if (!CAstCardDoc::MayEdit()) return;
    if (!platform::prompt().ask("真的要删除被选择固定资产卡片吗？")) return;
    CDaoDatabase* db = m_pDoc->GetDatabase();
    try {
        // All the chosen cards go, or none; and each only as the list showed it.
        platform::Transaction work(*db);
        for (const std::string& code : codes) {
            const auto listed = m_pDoc->m_ListedRows.find(code);
            const LoadedCopy::State state =
                listed == m_pDoc->m_ListedRows.end() ? LoadedCopy::State::Gone : listed->second.Recheck(db);
            // One changed or vanished card ends the loop before commit, so cards already deleted
            // in this pass stay in the file as well.
            if (state != LoadedCopy::State::Same)
                throw StoreRefusal(StaleRecordDeleteText(state, "卡片“" + code + "”") +
                                   "\n没有删除任何卡片，列表已重新读入。");
            CAstRecord::Delete(code, db);
        }
        work.commit();
    } catch (const StoreRefusal& refusal) {
        platform::prompt().message(refusal.what(), platform::Icon::Stop);
        // Reading again renews the compared copies; with the old ones the next attempt would be
        // refused for the same card.
        FillList();
        return;
    } catch (const platform::SqlError& error) {
        platform::prompt().message(platform::sqlErrorText(error), platform::Icon::Stop);
        return;
    }
    FillList();
    if (codes.size() != 1 || GetItemCount() == 0) return;
    // The row that moved up into the gap is selected, or the new last one: deleting row 4 of rows
    // 0 to 4 leaves four, and min(4, 3) gives 3.
    SelectItem(std::min(first, GetItemCount() - 1));
}

bool CAstCardListView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched == &CurrentView()) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // Delete on the numeric keypad carries KeypadModifier, which is masked out; with Shift,
        // Ctrl or Alt the key goes on to the base class.
        if (key.key() == Qt::Key_Delete && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            DeleteItems();
            return true;
        }
    }
    return CKwListView::eventFilter(watched, event);
}

void CAstCardListView::OnSelectionChanged() {
    if (m_bFilling || !m_pDoc || GetSelectedCount() != 1) return;
    const std::string code = GetItemText(GetFirstSelected(), 0);
    m_pDoc->m_Card.KNO = code;
    m_pDoc->LoadData();
    if (CAstCardFrmView* form = m_pDoc->FormView()) form->ShowCard();
}
