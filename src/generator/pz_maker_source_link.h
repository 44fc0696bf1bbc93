#pragma once
// The inventory data file attached to the year file's connection under the schema name "chd" while
// this lives. Both files keep SQLite's rollback journal, so one transaction over the connection
// commits a voucher and the marks in its documents together or not at all. An attachment already in
// place (an outer save's) is used as it is and left to its owner.
#include <string>
#include <string_view>

#include "core/data_access.h"
#include "platform/sql_error.h"

class CPzMakerSourceLink {
  public:
    static constexpr std::string_view kSchema = "chd";
    // Why a file on a write-ahead log (left so by another program that still has it open) is not used.
    static constexpr const char* kWriteAheadLogRefusal =
        "存货数据文件正由其他程序以预写日志方式打开，凭证与单据标记不能一同保存，请关闭该程序后重试！";
    // The same for the year file: the program puts it back on the rollback journal when it opens it,
    // which the engine cannot do while another program still has the file open.
    static constexpr const char* kYearFileWriteAheadLogRefusal =
        "年度数据文件正由其他程序以预写日志方式打开，凭证与单据标记不能一同保存，请关闭该程序后重试！";

    // The attachment an earlier link could not take off is still read by the program.
    static constexpr const char* kLeftAttachedRefusal =
        "上次使用的存货数据文件仍在读取中，不能换用存货数据文件，请稍后重试！";

    // Throws SqlError when the file cannot be attached (the connection is inside a transaction, or the
    // file is no database), or when it or the year file keeps a write-ahead log: then nothing is
    // attached and nothing written.
    CPzMakerSourceLink(CDaoDatabase& ledger, const std::string& path);
    ~CPzMakerSourceLink();
    CPzMakerSourceLink(const CPzMakerSourceLink&) = delete;
    CPzMakerSourceLink& operator=(const CPzMakerSourceLink&) = delete;

    // Whether a link (an outer save's) holds the inventory file attached now.
    static bool IsAttached(CDaoDatabase& ledger);
    // Whether the refusal is one of the three above, a sentence of its own for the user.
    static bool IsOwnRefusal(const platform::SqlError& error);

  private:
    CDaoDatabase& ledger_;
    bool own_ = false;
};
