#pragma once
// One generator run: the documents of the generator kind in use, chosen by the user, turned into the
// entry lines of one voucher through the data relations of each category the kind books to.
#include <string>
#include <vector>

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
    // One entry line per relation of the category; the amount of each source line goes to the first
    // relation that takes it. The fields are the AmountFields bits the amount is summed from.
    template <class Line, class Takes, class Amount>
    void AddLines(const std::vector<Line>& lines, int f, int category, const std::string& summary,
                  unsigned fields, Takes takes, Amount amount);
    // The lines compacted and checked: 1, or 0 after saying why a voucher cannot take them.
    int Finish();
    // Says why nothing is handed on, drops what was built: 0.
    int Refuse(const std::string& reason);
    // An inventory option by its number; unset counts as 1.
    int Option(int number) const;

    CPzMaker& maker_;
    CDaoDatabase* source_;
    std::vector<CPzLine> m_Lines;
    // Beside each entry line: the documents and fields its amount is summed from.
    struct Origin {
        std::vector<std::string> documents;
        unsigned fields = 0;
    };
    std::vector<Origin> m_Origins;
};
