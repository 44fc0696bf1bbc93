#pragma once
// The inventory data file attached to the year file's connection under the schema name "chd" while
// this lives. Both files keep SQLite's rollback journal, so one transaction over the connection
// commits a voucher and the marks in its documents together or not at all. An attachment already in
// place (an outer save's) is used as it is and left to its owner.
#include <string>
#include <string_view>

#include "core/data_access.h"

class CPzMakerSourceLink {
  public:
    static constexpr std::string_view kSchema = "chd";

    // Throws SqlError when the file cannot be attached (the connection is inside a transaction, or the
    // file is no database).
    CPzMakerSourceLink(CDaoDatabase& ledger, const std::string& path);
    ~CPzMakerSourceLink();
    CPzMakerSourceLink(const CPzMakerSourceLink&) = delete;
    CPzMakerSourceLink& operator=(const CPzMakerSourceLink&) = delete;

    static bool IsAttached(CDaoDatabase& ledger);

  private:
    CDaoDatabase& ledger_;
    bool own_ = false;
};
