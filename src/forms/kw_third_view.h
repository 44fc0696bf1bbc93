#pragma once
// The third level of the form view chain: the note-field layout taken from the form definition,
// the page fields of the head and tail notes filled when a page is drawn, the view's context menu
// and editing shortcuts, and the page-parity mode of printing (all, odd or even pages).
#include <string>
#include <string_view>

#include "forms/form_page_fields.h"
#include "forms/kw_second_view.h"

class CThirdView : public CSecondView {
    Q_OBJECT

  public:
    explicit CThirdView(CKwDoc* doc, QWidget* parent = nullptr);

    // The area given by its name, of any length.
    virtual void DrawAreaTextByName(int row, CFormDC& dc, std::string_view text, std::string_view alignment,
                                    const std::string& area);
    virtual void DrawCellByName(int row, int position, CFormDC& dc, std::string_view text,
                                std::string_view mode, const std::string& area, int offset);
    virtual void FillPageField(CFormDC& dc, CFormHeadNote& note);
    virtual void DrawPageFields(CFormDC& dc);

    // 0 all pages, 1 odd pages, 2 even pages; choosing the mode in force again returns to all pages.
    void TogglePageParity(int mode) { m_nPageParity = m_nPageParity == mode ? 0 : mode; }
    int PageParity() const { return m_nPageParity; }
    void OnInitialUpdate() override;

    // ---- Hooks of the module views.
    // Called once the context menu holds the view's items; a module view adds its own.
    virtual void BuildContextMenu(QMenu& /*popup*/) {}
    // Asked for every item of the context menu each time it opens.
    virtual bool IsCommandEnabled(int /*id*/) { return true; }
    // The definition the layout is built from; none at this level.
    virtual const CFormDef* GetFormDef() { return nullptr; }
    // Enter without modifiers in an editable view; true when the view handled it.
    virtual bool OnEnterKey() { return false; }
    // The text of a "页码" or "套打页码" field on the page drawn.
    virtual std::string GetPageNumberText(CFormDC& dc, const CFormHeadNote& note);

    void ResetLayout() override;
    void ResetView() override;
    bool IsInitialUpdateDone() const { return m_bInitialUpdateDone; }

    // The context menu with its items enabled, greyed and checked for the current state.
    QMenu* ContextMenu() const { return m_pMenu.get(); }
    void PrepareContextMenu();

  protected:
    void DrawExtra(CFormDC& dc) override;
    void PrepareTitleAreas(CFormDC& dc) override;
    KwPageFieldContext PageContext(const CFormDC& dc) const;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The command of an editing shortcut, 0 for a key the table does not hold.
    static int ShortcutCommand(int key, Qt::KeyboardModifiers modifiers);
    void ExtendContextMenu();

    int m_nPageParity = 0;
    bool m_bInitialUpdateDone = false;

  private:
    int PrintedPage(int pass, int from, int to, int minPage, int maxPage) const override;
};
