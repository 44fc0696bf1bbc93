#pragma once
// The fixed-asset card window's document: the cards of one fixed-asset group (a ledger subject whose
// sub-accounts are the cards' own subjects). It holds the card on screen twice, as edited and as last
// loaded or saved, so that it can tell whether there is something to save, and builds the printed
// card: 42 boxes with the captions and, while printing, the values the form's controls cover.
#include <QPointer>
#include <map>
#include <string>
#include <vector>

#include "assets/ast_record.h"
#include "core/code_moves.h"
#include "core/loaded_copy.h"
#include "forms/kw_card_doc.h"
#include "ledger/account_subject.h"

class CAstCardListView;
class CAstCardFrmView;
class QWidget;

class CAstCardDoc : public CKwCardDoc {
  public:
    // The group subject when nothing is remembered.
    static constexpr const char* kDefaultGroup = "171";

    CAstCardDoc();
    ~CAstCardDoc() override;

    // The unsaved cards of the program's card windows that hold codes the changes give up, as a code
    // change tells them after its commit ("固定资产卡片“171-3”：折旧费科目“6602-1”改为“6602-8”").
    static std::vector<std::string> CardsHolding(CDaoDatabase* db,
                                                 const std::vector<code_refs::CodeChange>& changes);

    // ---- The form framework's hooks.
    void OnCloseDocument() override;
    void OnFormAttached() override;
    // Editing needs permission 0130.
    bool IsReadOnly() override;
    // Asks for the group subject; false (no window) when the user cancels.
    bool QueryParameters(int mode) override;
    // A new document keeps only the remembered code.
    void NewData() override {}
    void LoadData() override;
    bool SaveData(bool saveAs) override;
    bool GetSavePrompt(std::string& text) override;
    void OnCardContextMenu(QWidget* window, int x, int y) override;
    std::string GetCardTitle(int card) override;
    int GetCardTitleHeight(int card) override;

    // ---- The window's two panes, each registered by its view.
    void SetListView(CAstCardListView* view);
    void SetFormView(CAstCardFrmView* view);
    // Kind 0 the list, 1 the form; null when there is none.
    QWidget* FindView(int kind) const;
    CAstCardListView* ListView() const;
    CAstCardFrmView* FormView() const;

    // Sets the 42 boxes of the card; the values the form's controls cover only `withValues`.
    void BuildCardFields(std::vector<CCardField>& fields, bool withValues);
    void BuildCardFields(bool withValues) { BuildCardFields(m_Layout.fields, withValues); }
    // Loads the group subject of the code (the name stays empty for a code that is no subject).
    void SetGroupSubject(const std::string& code);
    // The operator may edit cards (permission 0130).
    static bool MayEdit();

    CZwSubt m_GroupSubject{CZwSubt::ledgerMode};
    CAstRecord m_Card;
    CAstRecord m_SavedCard;
    // The stored row of the card as last loaded or saved: a save under the same code refuses a row
    // another operator changed or deleted since.
    LoadedCopy m_LoadedRow;
    std::string m_LoadedCode;
    // The code changes' step the card's codes were loaded (or last saved) at: a save after another
    // operator recoded or deleted one of its accounts is refused once, naming what became of it.
    code_moves::Step m_TypedAt = 0;
    void TakeLoadedRow(const std::string& code);
    std::vector<std::string> m_CardCodes;
    std::vector<std::string> m_CardNames;
    // The stored row of each card as the list read it, or as the form last loaded or saved it: the
    // list's delete takes a card only as it was shown.
    std::map<std::string, LoadedCopy> m_ListedRows;

  private:
    QPointer<QWidget> m_pList;
    QPointer<QWidget> m_pForm;
};
