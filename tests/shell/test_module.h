/*
 * Plays a module behind the CKwDataType interface: a test fills the answer fields, lets the
 * framework call the overrides, then reads calls to see what was asked and in which order. The
 * table, evaluation and period overrides append to calls; the list, variable and print-setting
 * overrides answer without leaving a trace. Answers are read at the moment of the call, so a test
 * can change them between two steps. InsertDefaultRows writes to the table that CreateTables
 * makes, so CreateTables has to run first on the same database.
 */
#pragma once
// A module type whose answers a test sets, and which records what the framework asked of it.
#include <string>
#include <utility>
#include <vector>

#include "core/data_type.h"
#include "core/print_setting.h"
#include "core/var_table.h"

namespace shelltest {

class TestModule : public CKwDataType {
  public:
    // The index also forms the resource id, the table name and the evaluation result, so two
    // modules in one test need different indexes: index 3 gives id 303 and table MOD3.
    TestModule(int index, std::string label) {
        m_nIndex = index;
        m_nResourceId = 300 + index;
        m_strLabel = std::move(label);
    }

    // Answers.
    std::vector<std::pair<std::string, std::string>> codeTables;  // (table, column) for kind "OPR"
    std::vector<std::pair<std::string, std::string>> permissionGroups;
    std::vector<std::pair<std::string, std::string>> rights;
    std::vector<std::pair<int, std::string>> commonOperations;
    int evaluation = 0;
    bool allowsPeriodChange = true;
    int printRows = 0;  // rows per page this module gives every form, 0 for none

    // What was asked.
    std::vector<std::string> calls;

    void CreateTables(CDaoDatabase* db) override {
        // Logged before the statement runs, so the call stays on record even when the database
        // raises an error.
        calls.push_back("CreateTables");
        db->execute("CREATE TABLE MOD" + std::to_string(m_nIndex) + "(KNO CHAR(25),OPNO CHAR(3))",
                    platform::dbFailOnError);
    }
    void InsertDefaultRows(CDaoDatabase* db, int year) override {
        // The year goes into the log alone; the row inserted is the same for any year.
        calls.push_back("InsertDefaultRows " + std::to_string(year));
        db->execute("INSERT INTO MOD" + std::to_string(m_nIndex) + "(KNO,OPNO) VALUES('1001','101')",
                    platform::dbFailOnError);
    }
    void CopyTables(CDaoDatabase*, CDaoDatabase*) override { calls.push_back("CopyTables"); }
    void GetTableList(std::string_view kind, std::vector<std::string>& tables,
                      std::vector<std::string>& columns) override {
        // Other kinds leave both lists as they came. The results are appended, not assigned, so
        // entries already in the lists survive.
        if (kind != "OPR") return;
        for (const auto& [table, column] : codeTables) {
            tables.push_back(table);
            columns.push_back(column);
        }
    }
    void GetPermissionGroups(std::vector<std::string>& codes, std::vector<std::string>& names) override {
        for (const auto& [code, name] : permissionGroups) {
            codes.push_back(code);
            names.push_back(name);
        }
    }
    void GetRightList(std::vector<std::string>& codes, std::vector<std::string>& names) override {
        for (const auto& [code, name] : rights) {
            codes.push_back(code);
            names.push_back(name);
        }
    }
    void GetCommonOperationNames(std::vector<int>& numbers, std::vector<std::string>& names) override {
        for (const auto& [number, name] : commonOperations) {
            numbers.push_back(number);
            names.push_back(name);
        }
    }
    int EvaluateFunction(CCaculate*, const std::string& name, const std::string&, std::string& result,
                         int& type) override {
        calls.push_back("EvaluateFunction " + name);
        // With evaluation 1 a module of index 3 answers "3" with type 4. Other values are returned
        // as they are, with result and type untouched.
        if (evaluation == 1) {
            result = std::to_string(m_nIndex);
            type = 4;
        }
        return evaluation;
    }
    bool CanChangePeriod(int row, const std::string&, const std::string&) override {
        calls.push_back("CanChangePeriod " + std::to_string(row));
        return allowsPeriodChange;
    }
    void OnPeriodChanged(int row, const std::string&, const std::string&) override {
        calls.push_back("OnPeriodChanged " + std::to_string(row));
    }
    void GetDefaultVariables(CKwVarTable& table) override {
        table.m_vars.push_back({"#y", "pzt(1)", 4, "凭证月"});
    }
    void GetDefaultPrintSetting(int, const std::string&, CPrintSetting& setting) override {
        // Zero means no opinion: the caller's PageRow stays as it was.
        if (printRows) setting.PageRow = printRows;
    }
};

}  // namespace shelltest
