/*
 * Sets up one of two refusals around a caller's write, then removes it and restores the
 * connection's lock timeout.
 */
#include "common/refused_write.h"

#include <gtest/gtest.h>

#include <optional>

#include "common/file_size_limit.h"
#include "common/second_process_lock.h"

namespace test {

const RefusedWrite kRefusedWrites[2] = {
    {"an I/O error", "读写数据文件时发生输入输出错误（磁盘、网络或文件系统故障）！", false},
    {"another program's lock", "数据文件正被其他程序使用！", true},
};

void WriteWhileRefused(platform::Database& db, bool held, const std::function<void()>& write) {
    {
        // Optionals, so that just the chosen refusal exists and ends with this block, before the
        // timeout is restored.
        std::optional<FileSizeLimit> limit;
        std::optional<SecondProcessLock> lock;
        if (held) {
            lock.emplace(db.name());
            ASSERT_TRUE(lock->held());
            db.setBusyTimeout(0);
        } else {
            limit.emplace(64);
        }
        write();
    }
    db.setBusyTimeout(5000);
}

}  // namespace test
