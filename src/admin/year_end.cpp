/*
 * Copies chosen groups of tables from an earlier year's file into the open one and reports how
 * that went. The item code links the two main steps: CollectTransferItems packs a module type and
 * one of its groups into it, and TransferItems splits it again to find the type and tell it what
 * to copy. TransferItems sorts the item names into done, failed and not run, and TransferReport
 * builds the user's message from those lists. Nothing is kept between calls, so the caller holds
 * the items and both databases.
 */
#include "admin/year_end.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <sstream>

#include "core/data_file.h"
#include "core/data_type.h"
#include "core/read_state.h"
#include "core/root_app.h"
#include "core/year_file_identity.h"
#include "ledger/carry_forward.h"
#include "platform/sql_read_error.h"

namespace {

constexpr int kYearsBack = 10;
constexpr int kSharedGroup = 100;
// Group codes must stay below this factor for the split to work: tab 2 with group 105 gives 2105,
// which TransferItems takes apart into type 2 and the copy arguments 1 and 5.
constexpr int kTabFactor = 1000;

bool SameTableName(const std::string& a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        // std::tolower is undefined for negative values, which a plain char of a non-ASCII name
        // can have, hence the casts.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Failures of the file itself, which every item after would meet in turn (each after the busy wait).
bool StopsTheBatch(const platform::SqlError& error) {
    constexpr int kFileCodes[] = {SQLITE_BUSY, SQLITE_LOCKED, SQLITE_FULL, SQLITE_IOERR, SQLITE_READONLY};
    // The low byte is SQLite's primary result code: SQLITE_IOERR_READ is 266, and 266 & 0xFF gives
    // 10, SQLITE_IOERR.
    return std::ranges::find(kFileCodes, error.code() & 0xFF) != std::end(kFileCodes);
}

// True when a carried item holds the chart of accounts or the ledger's lines, whose openings the
// transfer may have left unbalanced.
bool CarriedOpenings(const std::vector<TransferItem>& items, const TransferOutcome& outcome) {
    for (const TransferItem& item : items) {
        if (std::ranges::find(outcome.done, item.name) == outcome.done.end()) continue;
        std::istringstream tables(item.tables);
        std::string table;
        while (tables >> table)
            if (SameTableName(table, "Subt") || SameTableName(table, "P0")) return true;
    }
    return false;
}

}  // namespace

std::string FindSourceFile(const std::string& folder, int year, const std::string& extension) {
    // For 2024 this tries 2023 first and 2014 last.
    for (int y = year - 1; y >= year - kYearsBack; --y) {
        const std::string path = folder + "/" + std::to_string(y) + "." + extension;
        // With an error code, a folder that cannot be read counts as having no file instead of
        // throwing.
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) continue;
        CKwDataFile probe;
        // A file that exists but does not open is passed over, and the search goes on with the
        // next older year.
        if (probe.Open(path, "101", false, extension)) return path;
    }
    return {};
}

std::vector<TransferItem> CollectTransferItems(const CRootApp& app) {
    std::vector<TransferItem> items;
    // Each number in this list has a blank on both sides, so a search for " 5 " cannot hit inside
    // " 15 ".
    std::string used = " ";
    for (const auto& type : app.GetDataTypes()) {
        std::vector<int> codes;
        std::vector<std::string> names;
        std::vector<std::string> tables;
        type->GetCopyGroups(codes, names, tables);
        for (std::size_t i = 0; i < codes.size() && i < names.size() && i < tables.size(); ++i) {
            if (codes[i] >= kSharedGroup) {
                // Shared groups are compared by their last two digits alone, so 105 from one type
                // and 105 from the next both give " 5 ".
                const std::string mark = " " + std::to_string(codes[i] % kSharedGroup) + " ";
                if (used.find(mark) != std::string::npos) continue;
                // The list already ends with a blank, so the mark goes in without its leading one.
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
    // An empty list of names also ends here and counts as empty.
    return true;
}

TransferOutcome TransferItems(const CRootApp& app, const std::vector<TransferItem>& items,
                              CDaoDatabase* source, CDaoDatabase* target, CStatusText* status) {
    TransferOutcome outcome;
    // Every item copies from one state of last year's file, however long the transfer takes.
    std::optional<OneReadState> oneState;
    try {
        // The optional lets the read state be built inside the try and still live until the
        // function returns.
        if (source) oneState.emplace(*source);
    } catch (const platform::SqlError& error) {
        outcome.stopReason = platform::sqlFailureText(error);
        for (const TransferItem& item : items)
            outcome.notRun.push_back(item.name);
        return outcome;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TransferItem& item = items[i];
        CKwDataType* type = app.FindDataTypeByIndex(item.code / kTabFactor);
        if (!type) {
            outcome.failed.push_back(item.name);
            continue;
        }
        try {
            // The transaction belongs to this try block, so it has ended before a handler runs or
            // the next item starts its own.
            platform::Transaction work(*target);
            // A year file made before it got its identity gets it with its data, so that a backup taken
            // after the transfer holds it.
            MadeYearFileIdentity(*target);
            type->CopyFromYear(item.code / 100 % 10, item.code % 100, source, target, status);
            work.commit();
            outcome.done.push_back(item.name);
        } catch (const platform::SqlError& error) {
            if (StopsTheBatch(error)) {
                outcome.stopReason = platform::sqlFailureText(error);
                // The current item counts as not run, since its copy was never committed: a stop
                // at index 1 of four items puts three names here.
                for (std::size_t j = i; j < items.size(); ++j)
                    outcome.notRun.push_back(items[j].name);
                break;
            }
            outcome.failed.push_back(item.name + "：" + platform::sqlErrorReason(error));
        } catch (const std::exception& error) {
            outcome.failed.push_back(item.name + "：" + error.what());
        }
    }
    // This also runs after a stopped batch, because items committed before the stop may have
    // carried openings.
    if (CarriedOpenings(items, outcome)) {
        try {
            outcome.notice = OpeningsNotice(source, target);
        } catch (const platform::SqlError&) {
            // A file without the ledger's tables has no openings to tell of.
        }
    }
    return outcome;
}

std::string TransferReport(const TransferOutcome& outcome) {
    // notRun needs no test of its own, as TransferItems fills it only together with stopReason.
    if (outcome.failed.empty() && outcome.stopReason.empty()) return {};
    const auto lines = [](const std::vector<std::string>& names) {
        std::string text;
        for (const std::string& name : names)
            text += "\n" + name;
        return names.empty() ? std::string("\n（无）") : text;
    };
    std::string text;
    if (!outcome.stopReason.empty())
        text =
            outcome.stopReason + "\n年末转账已停止，下列项目未结转，其数据未改变：" + lines(outcome.notRun);
    // A batch can have failed items before it stops, so both paragraphs may appear, parted by a
    // line break.
    if (!outcome.failed.empty())
        text += (text.empty() ? "" : "\n") + std::string("下列项目结转失败，其数据未改变：") +
                lines(outcome.failed);
    return text + "\n已结转完毕的项目：" + lines(outcome.done);
}
