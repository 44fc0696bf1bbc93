/*
 * Keeps the one set of generator hooks shared by the whole program, and words the question and the
 * failure text for vouchers tied to a generator's data file.
 */
#include "vouchers/voucher_generator_hooks.h"

#include <sqlite3.h>

#include "platform/prompt.h"
#include "platform/sql_file_error.h"

namespace {

VoucherGeneratorHooks& Hooks() {
    // Built on first use, so setting the hooks does not depend on the initialisation order of
    // other files.
    static VoucherGeneratorHooks hooks;
    return hooks;
}

}  // namespace

bool AskToGoOnWithoutSourceMarks(const std::string& file, const std::string& action,
                                 const std::string& reason) {
    const std::string why =
        reason.empty() ? "关联数据文件“" + file + "”不能打开，单据上的凭证标记不能随之改变。" : reason;
    return platform::prompt().ask(why + "\n仍要" + action + "吗？", {}, platform::Icon::Question, 1);
}

std::string VoucherWriteFailureText(CDaoDatabase& ledger, const platform::SqlError& error,
                                    const VoucherSourceAttachment* source) {
    std::string text = platform::sqlErrorText(error);
    // Extended SQLite codes carry the primary code in the low byte: SQLITE_IOERR_WRITE, 778, gives
    // 10, which is SQLITE_IOERR.
    if (const int primary = error.code() & 0xFF; primary != SQLITE_FULL && primary != SQLITE_IOERR)
        return text;
    return source ? source->NamingTheFile(ledger, error, std::move(text))
                  : platform::namingTheFile(std::move(text), error);
}

void SetVoucherGeneratorHooks(VoucherGeneratorHooks hooks) {
    Hooks() = std::move(hooks);
}

const VoucherGeneratorHooks& GetVoucherGeneratorHooks() {
    return Hooks();
}
