#pragma once
// An account book opened on the books' year file, logged on as the program does, with readers of
// its cells by column code.
#include <memory>
#include <string>
#include <vector>

#include "books/zw_sanl_doc.h"
#include "books_fixture.h"

namespace bookstest {

struct SanLTest : BooksTest {
    std::unique_ptr<CZwSanLDoc> doc;

    void SetUp() override {
        BooksTest::SetUp();
        ASSERT_TRUE(set.logOn());
    }

    // The book as the voucher window opens it: module 102 with months and account, no query.
    CZwSanLDoc& Open(const std::string& account, const std::string& start = "01",
                     const std::string& end = "12", int outputMode = 0) {
        doc = std::make_unique<CZwSanLDoc>();
        doc->SetFormKey(1, 102, 0, "会计账簿", 1);
        doc->AttachForm();
        EXPECT_TRUE(doc->OpenWithArguments({start, end, account}));
        doc->m_nOutputMode = outputMode;
        doc->InitDocument();
        doc->LoadData();
        return *doc;
    }

    std::string Cell(int row, int code) const {
        const int position = doc->FindDisplayColumn(code);
        return position < 0 ? "(hidden)" : doc->m_Rows.at(row).at(position);
    }
    std::vector<std::string> Column(int code) const {
        std::vector<std::string> out;
        for (int row = 0; row < static_cast<int>(doc->m_Rows.size()); ++row)
            out.push_back(Cell(row, code));
        return out;
    }
    std::string Hidden(int row, int offset) const {
        return doc->m_Rows.at(row).at(doc->GetDisplayCount() + offset);
    }
};

}  // namespace bookstest
