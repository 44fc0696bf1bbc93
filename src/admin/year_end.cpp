#include "admin/year_end.h"

#include <filesystem>
#include <sstream>

#include "core/data_file.h"
#include "core/data_type.h"
#include "core/root_app.h"

namespace {

constexpr int kYearsBack = 10;
constexpr int kSharedGroup = 100;
constexpr int kTabFactor = 1000;

}  // namespace

std::string FindSourceFile(const std::string& folder, int year, const std::string& extension) {
    for (int y = year - 1; y >= year - kYearsBack; --y) {
        const std::string path = folder + "/" + std::to_string(y) + "." + extension;
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) continue;
        CKwDataFile probe;
        if (probe.Open(path, "101", false, extension)) return path;
    }
    return {};
}

std::vector<TransferItem> CollectTransferItems(const CRootApp& app) {
    std::vector<TransferItem> items;
    std::string used = " ";
    for (const auto& type : app.GetDataTypes()) {
        std::vector<int> codes;
        std::vector<std::string> names;
        std::vector<std::string> tables;
        type->GetCopyGroups(codes, names, tables);
        for (std::size_t i = 0; i < codes.size() && i < names.size() && i < tables.size(); ++i) {
            if (codes[i] >= kSharedGroup) {
                const std::string mark = " " + std::to_string(codes[i] % kSharedGroup) + " ";
                if (used.find(mark) != std::string::npos) continue;
                used += mark.substr(1);
            }
            items.push_back({type->GetIndex() * kTabFactor + codes[i], names[i], tables[i]});
        }
    }
    return items;
}

bool TablesEmpty(CDaoDatabase* db, const std::string& tables) {
    std::istringstream names(tables);
    std::string name;
    while (names >> name)
        if (GetSqlLong(db, "Select Count(*) From " + name) > 0) return false;
    return true;
}

std::vector<std::string> TransferItems(const CRootApp& app, const std::vector<TransferItem>& items,
                                       CDaoDatabase* source, CDaoDatabase* target, CStatusText* status) {
    std::vector<std::string> failed;
    for (const TransferItem& item : items) {
        CKwDataType* type = app.FindDataTypeByIndex(item.code / kTabFactor);
        if (!type) {
            failed.push_back(item.name);
            continue;
        }
        try {
            platform::Transaction work(*target);
            type->CopyFromYear(item.code / 100 % 10, item.code % 100, source, target, status);
            work.commit();
        } catch (const std::exception&) {
            failed.push_back(item.name);
        }
    }
    return failed;
}
