/*
 * Carries a voucher's PM rows from one year file to another, provided they fit the target's own
 * subjects, projects and units. The amounts due are first summed from the voucher lines, then the
 * source rows are checked and summed against them, and only when everything agrees are the rows
 * inserted. All refusals therefore come before the first insert.
 */
#include "vouchers/voucher_breakdown_copy.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

#include "core/data_access.h"
#include "core/fixed_text.h"
#include "platform/unit_of_work.h"

namespace {

// Half of the last place of a two-decimal amount: it absorbs floating-point residue in the sums,
// while a real difference of 0.01 is refused.
constexpr double kSumTolerance = 0.005;

struct PmRow {
    std::string mry, kno, kno0, kno1, dw;
    std::int64_t f = 1;
    double my = 0, nu = 0;
};

// How this file keeps a subject: its first and second project kinds and its unit mark.
struct Marks {
    bool kept = false;
    std::string k0, k1, dw;
};

std::vector<PmRow> LoadSourceRows(CDaoDatabase* source, const std::string& month, const std::string& number) {
    std::vector<PmRow> rows;
    // A source without the table gives no rows; the comparison of sums then decides whether the
    // voucher can do without them.
    if (!TableExists(source, "PM")) return rows;
    platform::Statement read(*source,
                             "Select Rtrim(MRY),Rtrim(KNO),Rtrim(KNO0),Rtrim(KNO1),Rtrim(DW),F,MY,NU From PM "
                             "Where TT=? And CER=? And JC='0' Order By RN");
    read.bind(1, std::string_view(month));
    read.bind(2, std::string_view(number));
    while (read.step())
        rows.push_back({read.text(0), read.text(1), read.text(2), read.text(3), read.text(4), read.int64(5),
                        read.real(6), read.real(7)});
    return rows;
}

// Answers questions about the target's codes with three prepared statements, each reset before it
// is bound again. Subjects are remembered after the first lookup, so the object must not outlive a
// change to Subt.
class TargetCodes {
  public:
    explicit TargetCodes(CDaoDatabase* db)
        : marks_(*db, "Select Rtrim(OP),Rtrim(K0),Rtrim(K1),Rtrim(DW) From Subt Where Rtrim(KNO)=?"),
          projects_(*db, "Select Count(*) From PRG Where KNO Like ?"),
          units_(*db, "Select Count(*) From CKDW Where Rtrim(KNO)=?") {}

    Marks MarksOf(const std::string& subject) {
        if (const auto found = known_.find(subject); found != known_.end()) return found->second;
        Marks marks;
        marks_.reset();
        marks_.bind(1, std::string_view(subject));
        if (marks_.step()) {
            const std::string op = marks_.text(0);
            marks.kept = op == "a" || op == "A";
            marks.k0 = marks_.text(1);
            marks.k1 = marks_.text(2);
            marks.dw = marks_.text(3);
        }
        // A subject that is not found is remembered too, with empty marks and as not kept.
        return known_[subject] = marks;
    }

    // A code of the column is right when the subject keeps the column and the code is a lowest-level
    // project of its kind (or a unit), or when the subject does not keep it and the code is empty.
    bool ProjectFits(const std::string& kind, const std::string& code) {
        if (kind.empty()) return code.empty();
        if (code.size() < 2 || code.compare(0, kind.size(), kind) != 0) return false;
        projects_.reset();
        projects_.bind(1, std::string_view(code + "*"));
        // Exactly one match is demanded, so a code without a match and one that several rows match
        // are both refused.
        return projects_.step() && projects_.int64(0) == 1;
    }
    bool UnitFits(const std::string& mark, const std::string& code) {
        // The mark only tells whether the subject keeps units; unlike a project kind, it is not
        // compared with the code.
        if (mark.empty()) return code.empty();
        units_.reset();
        units_.bind(1, std::string_view(code));
        return units_.step() && units_.int64(0) == 1;
    }

  private:
    platform::Statement marks_;
    platform::Statement projects_;
    platform::Statement units_;
    std::map<std::string, Marks> known_;
};

}  // namespace

std::string CopyVoucherBreakdown(CDaoDatabase* source, const std::string& sourceMonth,
                                 const CVoucherHead& head, const std::vector<CPzLine>& lines,
                                 CDaoDatabase* target) {
    platform::RequireUnitOfWork(*target, "CopyVoucherBreakdown");
    TargetCodes codes(target);
    // The lines' amounts per subject and side, for the subjects kept by project or unit here.
    std::map<std::pair<std::string, std::int64_t>, double> due;
    // Lines on the same subject and side are added up, since PM rows carry subject and side but no
    // line number. Two debit lines of 100 and 50 make 150 due, which rows of 90 and 60 satisfy.
    for (const CPzLine& line : lines)
        if (codes.MarksOf(line.m_strAccount).kept)
            due[{line.m_strAccount, line.m_nDirection}] += line.m_dAmount;
    if (due.empty()) return {};

    const std::string refusal = "凭证" + head.Key() + "的分项目、单位核算明细与本账套不符，不能粘贴！";
    std::vector<PmRow> copied;
    std::map<std::pair<std::string, std::int64_t>, double> broken;
    for (PmRow& row : LoadSourceRows(source, sourceMonth, head.CER)) {
        // Rows on a subject or side with nothing due are left behind without refusing the voucher.
        if (!due.contains({row.kno, row.f})) continue;
        const Marks marks = codes.MarksOf(row.kno);
        if (!codes.ProjectFits(marks.k0, row.kno0) || !codes.ProjectFits(marks.k1, row.kno1) ||
            !codes.UnitFits(marks.dw, row.dw))
            return refusal;
        broken[{row.kno, row.f}] += row.my;
        copied.push_back(std::move(row));
    }
    // A side without any row reads as 0 here, so a missing breakdown is refused unless the amount
    // due is itself within the tolerance of zero.
    for (const auto& [side, amount] : due)
        if (std::fabs(broken[side] - amount) > kSumTolerance) return refusal;

    // Rows are numbered afresh from 1 in source order, which closes the gaps left by skipped rows.
    // Month, number and the other voucher fields come from the new header.
    std::int64_t rn = 1;
    for (const PmRow& row : copied)
        target->execute(
            "Insert Into PM(T,TT,CER,RN,MRY,KNO,KNO0,KNO1,DW,F,MY,NU,MK,OPNO,LY,bz,JC) "
            "Values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,'0')",
            {head.T, head.TT, head.CER, rn++, row.mry, row.kno, row.kno0, row.kno1, row.dw, row.f,
             FixedText(row.my, 2), FixedText(row.nu, 4), head.MK, head.OPP, head.LY, head.bz});
    return {};
}
