#pragma once
// A year file of a test account set with the ledger tables and a small chart of accounts, plus the
// helpers the ledger tests read it back with.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/data_type.h"
#include "fixtures/ledger_year_test.h"
#include "platform/sql_quote.h"

namespace ledgertest {

using Strings = std::vector<std::string>;

// A module type that keeps account codes of its own in Narrow.KNO, a column too short for long codes.
class SubjectUser : public CKwDataType {
  public:
    void GetTableList(std::string_view kind, std::vector<std::string>& tables,
                      std::vector<std::string>& columns) override {
        if (kind != "SUBT") return;
        tables.push_back("Narrow");
        columns.push_back("KNO");
    }
};

struct LedgerTest : test::LedgerYearTest {
    // Ordinary accounts, each with its level.
    void Seed(std::initializer_list<std::pair<std::string, std::string>> accounts) {
        for (const auto& [code, name] : accounts)
            AddAccount({.code = code, .name = name});
    }
    // A voucher line of the account in voucher cer.
    void AddLine(const std::string& code, const std::string& cer = "A001") {
        Sql("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) Values('20060105'," + platform::sqlQuote(cer) +
            ",1,'摘要'," + platform::sqlQuote(code) + ",1,100,0,'4','01')");
    }
    Strings Codes() { return Column("Select KNO From SUBT Order By KNO"); }
};

}  // namespace ledgertest
