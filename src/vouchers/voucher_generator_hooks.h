#pragma once
// What the voucher window needs of the voucher generator, which sits above the vouchers: the
// application fills these in; while one is empty its part does nothing (the generator command finds
// nothing to run, a save or delete touches no source file).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/code_moves.h"
#include "core/data_access.h"
#include "ledger/pz_line.h"
#include "platform/sql_error.h"

class QWidget;

struct VoucherGeneratorResult {
    int kind = 0;     // the generator kind in use
    std::string key;  // the chosen source documents
    std::vector<CPzLine> lines;
    // The code changes' step the lines' accounts were read at; none, the step they are put in at.
    std::optional<code_moves::Step> readAt;
};

// The generator's data file joined to the year file's connection for one save or delete; it is
// released when the object ends.
class VoucherSourceAttachment {
  public:
    virtual ~VoucherSourceAttachment() = default;
    // The text of a save or delete that failed while the file was attached, naming the file a full
    // disk or a failing device met (the two files may lie on different disks); `text` as it is for
    // any other failure.
    virtual std::string NamingTheFile(CDaoDatabase& ledger, const platform::SqlError& error,
                                      std::string text) const = 0;
};

// What attaching the data file for a save or delete came to.
struct VoucherSourceAccess {
    // Attached for this save or delete; null otherwise.
    std::unique_ptr<VoucherSourceAttachment> attachment;
    // Without an attachment: the data file, when it cannot be opened at all (moved away, renamed, or
    // not beside the year file the voucher was pasted into). The voucher may then be saved or deleted
    // alone, if the user agrees, its documents keeping their marks. Empty: refused, the user was told.
    std::string unavailableFile;
    // With `unavailableFile`: what to ask in place of the common sentence, when there is more to say.
    std::string reason;
};

// The marks run inside the voucher's own unit of work on the year file, with the data file attached
// before it began, so the voucher and its documents' marks commit together or not at all. A false
// answer (the user was told) or an SqlError makes the caller roll the whole unit back.
struct VoucherGeneratorHooks {
    // Runs the generator in use on the year file: false when it could not run or nothing was chosen.
    std::function<bool(CDaoDatabase* ledger, QWidget* parent, VoucherGeneratorResult& result)> run;
    // Attaches the data file of a generator kind (kind >= 0: documents to claim, which needs the
    // file) or of a voucher's source mark, outside any transaction.
    std::function<VoucherSourceAccess(CDaoDatabase* ledger, int kind, const std::string& mark)> attachSource;
    // Marks the documents still free with the voucher's month and number; false when one is taken
    // or missing. `mark` becomes the voucher's source mark.
    std::function<bool(CDaoDatabase* ledger, int kind, const std::string& key, const std::string& month,
                       const std::string& number, std::string& mark)>
        claimSource;
    // Moves the marks to the voucher's new month and number.
    std::function<bool(CDaoDatabase* ledger, const std::string& mark, const std::string& oldMonth,
                       const std::string& oldNumber, const std::string& newMonth,
                       const std::string& newNumber)>
        markSource;
    // Clears the marks of a voucher that is deleted.
    std::function<bool(CDaoDatabase* ledger, const std::string& mark, const std::string& month,
                       const std::string& number)>
        clearSource;
    // Without the data file: what the voucher booked follows its new month and number in the year
    // file alone (an empty new number lets go of it); the marks follow when the file is back.
    std::function<void(CDaoDatabase* ledger, const std::string& mark, const std::string& oldMonth,
                       const std::string& oldNumber, const std::string& newMonth,
                       const std::string& newNumber)>
        moveRecord;
};

// The text of a voucher's save or delete that failed: a full disk or a failing device names the file
// it met, through the data file's attachment while there is one (either file may be the one); any
// other failure is told as before.
std::string VoucherWriteFailureText(CDaoDatabase& ledger, const platform::SqlError& error,
                                    const VoucherSourceAttachment* source);

// Asks whether a generated voucher is saved or deleted (`action`: "保存此凭证", "删除03月份 0001号凭证")
// alone while its data file cannot be opened (`reason`, when given, says why in place of the common
// sentence); No is the default.
bool AskToGoOnWithoutSourceMarks(const std::string& file, const std::string& action,
                                 const std::string& reason = {});

void SetVoucherGeneratorHooks(VoucherGeneratorHooks hooks);
const VoucherGeneratorHooks& GetVoucherGeneratorHooks();
