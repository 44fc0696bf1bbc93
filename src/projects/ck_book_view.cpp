/*
 * Shows the project and unit ledger in the account book's view and makes the template that joins
 * document and view. The base view prepares a head note first; a note named 限制1 to 限制3 then gets
 * its text from the document's m_strHead.
 */
#include "projects/ck_book_view.h"

#include "forms/kw_doc_template.h"
#include "ledger/zw_data_type.h"
#include "res/ledger_ids.h"

namespace {

constexpr const char* kLimitPrefix = "限制";

QWidget* MakeCkBookView(CKwDoc& document, QWidget* parent) {
    auto* book = dynamic_cast<CCkBookDoc*>(&document);
    if (!book) return MakeBookView(document, parent);
    return new CCkBookView(book, parent);
}

}  // namespace

CCkBookView::CCkBookView(CCkBookDoc* doc, QWidget* parent) : CZwSanLView(doc, parent), m_pCkBook(doc) {}

void CCkBookView::PrepareNoteField(CFormHeadNote& note) {
    CZwSanLView::PrepareNoteField(note);
    const std::string& name = note.sNote;
    if (!name.starts_with(kLimitPrefix)) return;
    const std::string number = name.substr(std::string(kLimitPrefix).size());
    // 限制2 leaves the digit 2 and takes m_strHead[1]; 限制4 or 限制10 keeps what the base view gave it.
    if (number.size() == 1 && number[0] >= '1' && number[0] <= '3')
        note.sWords = m_pCkBook->m_strHead[static_cast<std::size_t>(number[0] - '1')];
}

std::unique_ptr<CKwDocTemplate> MakeCkBookTemplate(const LedgerTemplateRow& row) {
    return std::make_unique<CKwDocTemplate>(res::kMenuLedger, CKwDocTemplate::MakeDocument<CCkBookDoc>(),
                                            CKwDocTemplate::FrameKind::Form, MakeCkBookView, row.module,
                                            row.copyFlag);
}
