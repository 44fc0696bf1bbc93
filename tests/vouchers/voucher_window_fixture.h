#pragma once
// A logged-on voucher document (and, when asked, its entry view) over the small chart of accounts.
#include <cstdio>
#include <memory>
#include <string>

#include "common/operator_rights.h"
#include "common/pdf_text.h"
#include "core/op_log.h"
#include "voucher_fixture.h"
#include "vouchers/kwzwpz_doc.h"
#include "vouchers/kwzwpz_view.h"

namespace vouchertest {

struct VoucherWindowTest : VoucherTest {
    std::unique_ptr<CKwzwpzDoc> doc;
    std::unique_ptr<CKwzwpzView> view;

    // Operators 102 and 103 may make, review and cancel vouchers; 101 only query.
    void LogOn(const std::string& op) {
        Sql("Insert Into OPR(OPNO,NA,PSD) Values('103','复核员','')");
        test::GrantRights(db, {"102", "103"}, {"0114", "0116", "0117", "0118", "0124", "0101"});
        ASSERT_TRUE(set.logOn(op));
        ASSERT_TRUE(CKwOpLog::BeginWork(""));
    }

    // Logs another operator on to the year file.
    void Become(const std::string& op) {
        view.reset();
        doc.reset();
        app.GetDataFile().Close();
        ASSERT_TRUE(set.logOn(op));
    }

    // A new voucher (variant 1 shows the quantity and rate columns), or the stored one of the key.
    CKwzwpzDoc& Open(const std::string& key = {}, int variant = 0) {
        view.reset();
        doc = std::make_unique<CKwzwpzDoc>();
        doc->SetFormKey(0, 100, 0, "记账凭证", key.empty() ? 0 : 1);
        doc->AttachForm();
        doc->m_nVariant = variant;
        if (!key.empty()) {
            EXPECT_TRUE(doc->OpenWithArguments({key}));
        }
        doc->InitDocument();
        if (key.empty())
            doc->NewData();
        else
            doc->LoadData();
        return *doc;
    }
    CKwzwpzView& View() {
        view = std::make_unique<CKwzwpzView>(doc.get());
        return *view;
    }
    // Writes a row by column code.
    void Row(int row, std::initializer_list<std::pair<int, std::string>> cells) {
        while (static_cast<int>(doc->m_Rows.size()) <= row)
            doc->AppendEmptyRow();
        for (const auto& [code, text] : cells)
            doc->SetCell(row, code, text);
    }
    int Position(int code) const { return doc->FindDisplayColumn(code); }
    // A new voucher of 10 March numbered `number`, the caret in its body.
    void OpenMarchVoucher(const std::string& number) {
        Open();
        View();
        doc->m_Head.T = "20060310";
        doc->m_Head.CER = number;
        doc->ShowHead();
        view->SetCurrentCell(KwCellPos{});
    }
};

using test::PdfText;

}  // namespace vouchertest
