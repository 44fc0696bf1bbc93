#pragma once
// One generator run: the documents of the generator kind in use, chosen by the user, turned into the
// entry lines of one voucher through the data relations of each category the kind books to.
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "generator/chooser_refusals.h"
#include "generator/pz_maker.h"
#include "ledger/pz_line.h"

class CPzMakerRun {
  public:
    // The catalogue holds the generator kind in use; the source is its opened inventory data file.
    CPzMakerRun(CPzMaker& maker, CDaoDatabase* source);
    virtual ~CPzMakerRun() = default;
    CPzMakerRun(const CPzMakerRun&) = delete;
    CPzMakerRun& operator=(const CPzMakerRun&) = delete;

    // 1 when lines were built (possibly none), 0 when nothing was chosen or there was nothing to build.
    int Run();
    const std::string& KeyText() const { return m_strKey; }
    const std::vector<CPzLine>& Lines() const { return m_Lines; }
    // The code changes' step the relations the lines' accounts come from were read at.
    code_moves::Step ReadAt() const { return m_ReadAt; }

    // Drops lines of no amount, then merges the lines of one account and direction into the first.
    // For each line given: the index of the line it went into, kDropped when it was dropped.
    static std::vector<std::size_t> CompactLines(std::vector<CPzLine>& lines);
    static constexpr std::size_t kDropped = static_cast<std::size_t>(-1);

    // Each source line knows its document and which of its amounts are stored as text or bytes
    // (AmountFields bits): those read as 0 and are refused.
    struct DocumentLine {
        std::string CNo, KNo, FNO;
        int F = 0;
        double My = 0, Mys = 0, Tax = 0;
        std::string Document;
        unsigned NotNumbers = 0;
    };
    struct CostRow {
        std::string KNO, CNO, FNO;
        long F = 0;
        double MY = 0, MYS = 0;
        std::string Document;
        unsigned NotNumbers = 0;
    };
    struct SettlementLine {
        std::string FNo, KNo;
        double My = 0;
        std::string Document;
        unsigned NotNumbers = 0;
    };

  protected:
    // The choosers set the key text and answer whether the user chose.
    virtual bool ChooseDocuments() { return false; }
    virtual bool ChooseSettlements() { return false; }
    virtual bool ChooseCostMonth() { return false; }

    CPzMaker& Maker() const { return maker_; }

    std::string m_strKey;
    int m_nYw = 0;

  private:
    int MakeFromGoodsDocs();
    int MakeFromCostSheet();
    int MakeFromSettlements();
    std::vector<DocumentLine> LoadDocumentLines() const;
    std::vector<SettlementLine> LoadSettlementLines() const;
    void AddDocumentLines(const std::vector<DocumentLine>& lines, int f, int category,
                          const std::string& summary);
    void AddCostSheetLines(const std::vector<CostRow>& rows, int f, int category, const std::string& summary);
    void AddSettlementLines(const std::vector<SettlementLine>& lines, int f, int category,
                            const std::string& summary);
    // Runs the steps that add the lines, their relations read with the step in one state of the year
    // file: the voucher follows the changes made after.
    void ReadRelations(const std::function<void()>& addLines);
    // One entry line per relation of the category; the amount of each source line the step applies to
    // goes to the first relation that takes it. The rule's fields are the AmountFields bits the amount
    // is summed from; a line with an amount that no relation takes is noted as left out, by its codes.
    template <class Line, class Rule>
    void AddLines(const std::vector<Line>& lines, int f, int category, const std::string& summary,
                  const Rule& rule);
    // The documents of the run in their order, before any step.
    template <class Line>
    void NoteDocuments(const std::vector<Line>& lines);
    void NoteLeftOut(int category, std::vector<std::string> codes, unsigned fields,
                     const std::string& document, double amount);
    // The documents none of whose lines gave an amount to any step.
    std::vector<std::string> EmptyDocuments() const;
    // The lines compacted and checked: 1, or 0 after saying why a voucher cannot take them. Source
    // lines left out, and documents that gave nothing, are told before the lines are handed on.
    int Finish();
    // Says why nothing is handed on, drops what was built: 0.
    int Refuse(const std::string& reason);
    // An inventory option by its number; unset counts as 1.
    int Option(int number) const;

    CPzMaker& maker_;
    CDaoDatabase* source_;
    std::vector<CPzLine> m_Lines;
    code_moves::Step m_ReadAt = 0;
    // Beside each entry line: the documents and fields its amount is summed from.
    struct Origin {
        std::vector<std::string> documents;
        unsigned fields = 0;
    };
    std::vector<Origin> m_Origins;
    // What the steps left out, grouped by category, codes and fields, in the order met.
    std::vector<LeftOutLines> m_LeftOut;
    std::unordered_map<std::string, std::size_t> m_LeftOutIndex;
    std::vector<std::string> m_Documents;
    std::unordered_set<std::string> m_WithAmount;
};
