#pragma once
// Voucher classes (table CerCls) and the voucher numbers built on them: a number is a class code
// followed by digits, four characters in all ("A003", "AB12"). None of these functions speaks to the
// user; the callers report.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data_access.h"
#include "ledger/pz_line.h"

inline constexpr const char* kNoValidVoucherClass = "未录入有效分类号！";

// Sets the record's code; true, with its name set, when CerCls holds the class.
bool FindVoucherClass(const std::string& code, CStr2Rec& record, CDaoDatabase* db);
// Appends every class in code order; answers how many were appended.
int LoadVoucherClasses(std::vector<CStr2Rec>& classes, CDaoDatabase* db);
// The code when it names a class; else the first class in code order; else "".
std::string GetValidVoucherClass(const std::string& code, CDaoDatabase* db);
// The first class in code order that the number begins with (without regard to case); "" when none.
std::string FindVoucherClassOfNumber(const std::string& number, CDaoDatabase* db);
// Rewrites the number to its normal form and answers ""; on failure empties it and answers
// kNoValidVoucherClass.
std::string SplitVoucherNumber(std::string& number, CDaoDatabase* db);
std::string GetVoucherClassName(const std::string& code, CDaoDatabase* db);
// Index of the first record with the code; 0 also when there is none.
int FindStr2RecByCode(const std::string& code, const std::vector<CStr2Rec>& classes);
// False, with nothing changed, when the code exists, any voucher exists or the table refuses the row.
bool AddVoucherClass(const CStr2Rec& record, CDaoDatabase* db);
// Deletes the class as the list showed it, in one unit of work; the refusal (nothing deleted) when it
// was changed, deleted or recoded meanwhile, or a voucher number begins with its code; "" once done.
std::string DeleteVoucherClass(const CStr2Rec& shown, CDaoDatabase* db);
// Marks that files other than the year file keep of the vouchers of a class (the voucher generator's
// in its data file, attached to the year file's connection while this lives).
class VoucherClassMarks {
  public:
    virtual ~VoucherClassMarks() = default;
    // Inside the rename's unit of work: every mark of a voucher of the old class takes the new code.
    virtual void Rename(const std::string& oldCode, const std::string& newCode) = 0;
};

struct VoucherClassMarksAccess {
    std::unique_ptr<VoucherClassMarks> marks;  // null: no marks to move
    std::string refusal;                       // not empty: the rename must not go on, and why
};

// Filled in by the application: the marks of a class about to be renamed, asked before the rename's
// unit of work begins. Empty: the vouchers carry no marks elsewhere.
using VoucherClassMarksHook =
    std::function<VoucherClassMarksAccess(CDaoDatabase* db, const std::string& oldCode)>;
void SetVoucherClassMarksHook(VoucherClassMarksHook hook);

// Gives a class a new code and name, and the vouchers of the class the new code, in one unit of work
// with everything named by a voucher's number: its lines, the rows module types register for voucher
// numbers and the marks of the hook above. False, with nothing changed, when the new code belongs to
// another class, the old code names no class, the table refuses the values or the marks cannot move
// (then `refusal`, when given, says why, naming the file). Engine errors leave as platform::SqlError
// after rollback.
// A class gone meanwhile, or (given the class as the window loaded it) renamed since, is refused with
// `refusal` saying so.
bool RenameVoucherClass(const std::string& oldCode, const CStr2Rec& record, CDaoDatabase* db,
                        std::string* refusal = nullptr, const CStr2Rec* loaded = nullptr);
