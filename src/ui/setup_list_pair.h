#pragma once
// The two lists of a master-and-detail set-up dialog (currencies and their rates, entry templates and
// their lines): the dialog's add, modify and delete buttons act on the list that last had the focus,
// and a mark label beside the lists points at it. Both lists get grid lines and full-row selection.
#include <QObject>

class CKwListCtrl;
class QLabel;

class CSetupListPair : public QObject {
    Q_OBJECT

  public:
    // The mark's texts (UTF-8) while the master or the detail list is active.
    struct Marks {
        const char* master;
        const char* detail;
    };
    // The buttons' command ids.
    struct Buttons {
        int add, modify, remove;
    };

    CSetupListPair(CKwListCtrl& master, CKwListCtrl& detail, QLabel& mark, Marks marks, QObject* parent);

    bool MasterActive() const { return masterActive_; }
    CKwListCtrl& Active() const { return masterActive_ ? master_ : detail_; }
    // Makes a list the active one, draws the mark and tells stateChanged.
    void SetMasterActive(bool master);
    void DrawMark();
    // Runs the button's command on the active list; false for any other id.
    bool RunButton(int id, Buttons buttons) const;

  signals:
    // The master list's selection changed; sent before stateChanged.
    void masterSelectionChanged();
    // Either list's selection changed, or a list became the active one.
    void stateChanged();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    CKwListCtrl& master_;
    CKwListCtrl& detail_;
    QLabel& mark_;
    Marks marks_;
    bool masterActive_ = true;
};
