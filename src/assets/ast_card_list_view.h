#pragma once
// The left pane of the fixed-asset card window: the cards of the document's group by code and name.
// Picking one card loads it into the form (an unsaved edit of the previous card is dropped); the
// Delete key or the delete command removes the selected cards from AST.
#include "ui/list_view.h"

class CAstCardDoc;

class CAstCardListView : public CKwListView {
    Q_OBJECT

  public:
    explicit CAstCardListView(CAstCardDoc* doc, QWidget* parent = nullptr);

    CAstCardDoc* GetDocument() const { return m_pDoc; }

    void OnInitialUpdate() override;
    void GetDefaultColumns(std::vector<int>& widths, Strings& headings) const override;
    // The cards below the group subject, in code order.
    void FillList() override;
    void AdjustContextMenu(QMenu& popup) override;
    void GetIcons(std::vector<int>& ids) const override;
    bool IsCommandAllowed(int id) const override;
    // Deletes the selected cards after asking.
    void DeleteItems() override;
    // Selects, focuses and shows the row of the code (which loads that card); -1 when not listed.
    int FindItem(const std::string& code);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // A changed selection with exactly one row picks that card.
    void OnSelectionChanged();

    CAstCardDoc* m_pDoc;  // owned by its template
    bool m_bFilling = false;
};
