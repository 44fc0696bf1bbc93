#pragma once
// The right pane of the fixed-asset card window: the card drawn by the card layout with the edit
// controls of the card form laid over its value boxes. It shows the document's card, lets the user
// edit it, checks it and saves it to AST (the old row and the new one in one unit of work).
#include <map>
#include <optional>
#include <string>

#include "forms/kw_card_frm_view.h"
#include "ui/code_list_dlg.h"

class CAstCardDoc;
class CAstRecord;
class CKwEdit;
class QComboBox;
class QPlainTextEdit;

class CAstCardFrmView : public CKwCardFrmView {
    Q_OBJECT

  public:
    explicit CAstCardFrmView(CAstCardDoc* doc, QWidget* parent = nullptr);

    CAstCardDoc* Doc() const { return m_pAstDoc; }

    void OnInitialUpdate() override;
    // Lays every control on its box after the card was laid out.
    void OnUpdate() override;
    // A printed page shows the values the controls cover on screen.
    void OnDraw(CFormDC& dc) override;

    // Checks the card and stores it; false (with the reason shown and the focus on its control)
    // when a check fails or the file refuses the write.
    bool Save();
    // Inside the save's unit of work: a StoreRefusal when another operator recoded or deleted one of
    // the card's accounts (its own, 累计折旧科目, 折旧费科目) since they were loaded or saved.
    void FollowCardCode(const CAstRecord& card);
    // Controls by permission 0130 and, for the work unit, the method.
    void EnableControls();
    void ControlsToCard();
    void CardToControls();
    // Shows the document's card as the one last loaded: controls, enabling, a redraw.
    void ShowCard();

    // ---- What the controls do.
    void OnEnter();
    void OnCodeChanged(int id);
    // 1036, 1034 or 1035: choose the card's own subject, the depreciation or the expense subject.
    void ChooseSubject(int button);
    void ChooseGroup();
    void OnMethodCloseUp();

    // A control of the form by id, null for none.
    QWidget* Control(int id) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The account chooser in its pick mode (1 a lowest-level subject, 2 any); nothing on cancel.
    virtual std::optional<ChosenCode> RunChooser(int kind, const std::string& preset);

  private:
    void CreateControls();
    void SetUpControls();
    void Focus(int id);
    // Rebuilds the boxes without the covered values and redraws.
    void Redraw();
    // A code exists in SUBT without sub-accounts.
    bool IsLowestSubject(const std::string& code) const;
    // The first failed check's message and control, or nothing.
    std::optional<std::pair<const char*, int>> FirstFailedCheck();

    CAstCardDoc* m_pAstDoc;  // owned by its template
    std::map<int, QWidget*> m_Controls;
    QComboBox* m_pMethod = nullptr;
    QPlainTextEdit* m_pRemarks = nullptr;
    bool m_bExchanging = false;  // the program is filling the controls: no look-ups
};
