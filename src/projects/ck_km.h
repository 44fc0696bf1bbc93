#pragma once
// A project subject: one node of the code tree of a project kind (table PRG). A code is the kind digit
// followed by level segments of fixed lengths (ck_params.h); the kind digit alone is the root of the
// kind and is not a row. The postings of PM follow a code when it changes or gets its first child.
#include <string>
#include <vector>

#include "core/code_places.h"
#include "core/code_record.h"

class CCkKm : public CKwDataOf<CCkKm> {
  public:
    enum Text { sKno = 0, sNa = 1, sUn = 2 };

    CCkKm() {
        InitFields();
        Clear();
    }
    explicit CCkKm(std::string code) : CCkKm() { SetCode(code); }

    void GetTableInfo(std::string& table, std::vector<std::string>& names) const override;
    void InitFields() override;
    void GetReferenceSql(std::vector<std::string>& places) const override;
    // The PM postings of the old code (first and second project) move to this record's code.
    void CascadeRename(CDaoDatabase* db, const CKwData& oldRecord) const override;
    void GetFieldRules(std::vector<CKwFieldRule>& rules) const override;
    std::string BuildWhere(const CKwFieldDesc& desc, int mode) const override;
    std::string BuildOrderBy(const CKwFieldDesc& desc, int mode) const override;

    std::string Name() const { return m_strValue[sNa]; }
    std::string Unit() const { return m_strValue[sUn]; }
    void SetUnit(std::string unit) { m_strValue[sUn] = std::move(unit); }

    // The rows of the mode appended to `list`; answers their number.
    int SelectFields(CDaoDatabase* db, std::vector<CCkKm>& list, int mode) const;
    // The record and every code below it up to `level` (the record itself left out unless it is the
    // kind digit), appended to `list`; nothing for an empty code. Answers the list's size.
    int SelectSubtree(CDaoDatabase* db, std::vector<CCkKm>& list, int level) const;
    // Copies the source code with its subtree under `targetParent` of the target database, each level
    // rewritten to the target kind's lengths. Into the same database (or onto an existing code) the
    // copy takes the next free code and a name beginning "复件：". The new code goes to `newCode`.
    static bool CopySubtree(CDaoDatabase* target, CDaoDatabase* source, const std::string& targetParent,
                            const std::string& sourceCode, std::string* newCode = nullptr);
    // The parent of a code: the kind digit for level 0, "" for "", one character or no level.
    static std::string GetParentCode(const std::string& code);
    // The next free child code under this record's code (the record's code unchanged when it has no
    // level below it).
    std::string NextCode(CDaoDatabase* db) const;

    // Each is one unit of work; messages only when asked for.
    bool Insert(CDaoDatabase* db, bool showMessages);
    bool Modify(CDaoDatabase* db, const CCkKm& oldRecord, bool showMessages);
    bool CanDelete(CDaoDatabase* db, std::string& message) const;
    // The code and everything below it, unless a posting refers to it.
    bool Delete(CDaoDatabase* db, bool showMessages);

    // Changes the length of one level of a kind's codes in PRG and both project columns of PM. Storing
    // the length in group 9150 is the caller's task. A length too long for the codes or too short for
    // the largest one is refused: told, or given `refusal`, put there for a caller whose unit of work
    // encloses this call to tell after it.
    static bool SetCodeLength(CDaoDatabase* db, int kind, int level, int oldLength, int newLength,
                              std::string* refusal = nullptr);
    // How the lengths of the kind stored now stand against those the window showed (the parameters in
    // memory) for a change of `level` to `newLength`; read inside the change's unit of work.
    enum class StoredLengths { AsShown, AtTarget, Changed };
    static StoredLengths CheckStoredLengths(CDaoDatabase* db, int kind, int level, int newLength);
    // What SetCodeLength makes of the codes: each code of the level with the codes below it.
    static code_refs::CodeChanges CodeLengthChanges(CDaoDatabase* db, int kind, int level, int oldLength,
                                                    int newLength);
    // 0 no leaf, 1 exactly one (loaded into the record), 2 more.
    int GetOnlyLeaf(int kind, CDaoDatabase* db);
    // The direct children of this record's code (or of the kind digit) with the subject's own opening
    // amounts and quantities summed over each child's codes, in the project column `column` (0 first,
    // 1 second), fixed by the other project code and the unit where given. `quantityShown` says
    // whether a child carries opening rows of its own and the kind keeps quantities. One grouped read.
    int SumOpeningBalances(const std::string& subject, const std::string& otherProject,
                           const std::string& unit, int column, CDaoDatabase* db,
                           std::vector<CCkKm>& children, std::vector<double>& amounts,
                           std::vector<double>& quantities, bool& quantityShown) const;
};

// ---- Project kinds: SysCsTab group 9011, item = kind, CsNa = name, CsVal "1" keeps quantities.
inline constexpr int kProjectKindGroup = 9011;
// Ten texts "%d%s": the kind and its name where it has one.
std::vector<std::string> GetProjectItemNames(CDaoDatabase* db);
// The quantity switch (0 without a row) and the name of a kind.
void GetSysParamText(int kind, int& quantity, std::string& name, CDaoDatabase* db);
void SetSysParamText(CDaoDatabase* db, int kind, int quantity, const std::string& name);
