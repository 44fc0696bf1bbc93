/*
 * Tracks which of two lists is active by watching focus on their views, and forwards button
 * commands to that list. Selection changes in either list and changes of the active list both end
 * in stateChanged, so a dialog can refresh its buttons from one signal.
 */
#include "ui/setup_list_pair.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>

#include "res/list_ids.h"
#include "ui/list_ctrl.h"

CSetupListPair::CSetupListPair(CKwListCtrl& master, CKwListCtrl& detail, QLabel& mark, Marks marks,
                               QObject* parent)
    : QObject(parent), master_(master), detail_(detail), mark_(mark), marks_(marks) {
    for (CKwListCtrl* list : {&master_, &detail_}) {
        list->Init();
        list->AddExtendedStyle(res::kListGridLines | res::kListFullRowSelect);
        // The filter and the selection connection attach to the view that is current now, so Init
        // has to come first.
        list->CurrentView().installEventFilter(this);
        connect(list->CurrentView().selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, list] {
                    if (list == &master_) emit masterSelectionChanged();
                    emit stateChanged();
                });
    }
}

void CSetupListPair::SetMasterActive(bool master) {
    masterActive_ = master;
    DrawMark();
    emit stateChanged();
}

void CSetupListPair::DrawMark() {
    mark_.setText(QString::fromUtf8(masterActive_ ? marks_.master : marks_.detail));
}

bool CSetupListPair::RunButton(int id, Buttons buttons) const {
    if (id == buttons.add)
        Active().NewItem();
    else if (id == buttons.modify)
        Active().ModifyItem();
    else if (id == buttons.remove)
        Active().DeleteItems();
    else
        return false;
    return true;
}

bool CSetupListPair::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == &master_.CurrentView())
            SetMasterActive(true);
        else if (watched == &detail_.CurrentView())
            SetMasterActive(false);
    }
    // The event is only observed: passing it on lets the view still handle its own focus change.
    return QObject::eventFilter(watched, event);
}
