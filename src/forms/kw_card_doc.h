#pragma once
// The document of a card: a form document without a form definition that owns the card's layout.
// The module fills the layout's fields when it builds its card; the card views draw, print and set
// up the page of that layout. A card document is read-only for the table editing of the form
// views, and a card is never saved as text.
#include <string>

#include "forms/card_layout.h"
#include "forms/kw_doc.h"

class QWidget;

class CKwCardDoc : public CKwDoc {
  public:
    CKwCardDoc();

    // No form definition is built or loaded for a card.
    void InitDocument() override {}
    bool IsReadOnly() override { return true; }
    bool ShowPropertiesOnNew() override { return false; }

    // ---- The card's own hooks.
    // A right click on a card view, at the global point (x, y); the module shows its menu.
    virtual void OnCardContextMenu(QWidget* /*window*/, int /*x*/, int /*y*/) {}
    virtual std::string GetCardTitle(int /*card*/) { return GetItemName(); }
    // The title band's height in card units.
    virtual int GetCardTitleHeight(int /*card*/) { return 30; }

    CCardLayout& Layout() { return m_Layout; }
    const CCardLayout& Layout() const { return m_Layout; }
    // The key of a card's print settings: module number × 10 + card number.
    int SettingsKey(int card) const { return GetModule() * 10 + card; }

  protected:
    CCardLayout m_Layout;
};
