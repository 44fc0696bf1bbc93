#pragma once
// The books' tables opened as the template opens them (attach, conditions, definition, rows) on the
// logged-on year file of the books fixture, with a view when a test drives the commands.
#include <memory>
#include <string>

#include "books/book_table_view.h"
#include "books_fixture.h"
#include "forms/kw_doc.h"

namespace bookstest {

struct TablesTest : BooksTest {
    void SetUp() override {
        BooksTest::SetUp();
        ASSERT_TRUE(set.logOn());
    }

    // Attaches a document of the ledger (template-box index 1); `conditions` sets its members
    // before the definition is built and the rows are read.
    template <class Doc, class Conditions>
    std::unique_ptr<Doc> Open(int module, Conditions conditions) {
        auto doc = std::make_unique<Doc>();
        doc->SetFormKey(1, module, 0, "表", 1);
        doc->AttachForm();
        conditions(*doc);
        doc->InitDocument();
        doc->LoadData();
        return doc;
    }

    // The cell of a row by column code ("" when the column is not displayed).
    static std::string Cell(const CKwDoc& doc, int row, int code) {
        const int position = doc.FindDisplayColumn(code);
        return position < 0
                   ? std::string()
                   : doc.m_Rows.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(position));
    }
    // The row whose code column holds the code, -1 when none.
    static int RowOf(const CKwDoc& doc, const std::string& code) {
        for (int r = 0; r < static_cast<int>(doc.m_Rows.size()); ++r)
            if (Cell(doc, r, 2) == code) return r;
        return -1;
    }
    static std::vector<std::string> Codes(const CKwDoc& doc) {
        std::vector<std::string> codes;
        for (int r = 0; r < static_cast<int>(doc.m_Rows.size()); ++r)
            codes.push_back(Cell(doc, r, 2));
        return codes;
    }
    // Makes a body row current, as a click on it does.
    static void Select(CBookTableView& view, int row) {
        KwCellPos cell;
        cell.row = row;
        cell.area = "TEXT";
        view.SetCurrentCell(cell);
    }
    static bool Enabled(CBookTableView& view, int id) {
        CommandState state(id);
        view.OnUpdateCommand(state);
        return state.IsEnabled();
    }
};

}  // namespace bookstest
