#pragma once
// A generator run over the test year file and its inventory file whose choosers answer with a fixed
// key text, and helpers that relate accounts and write document lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/fixed_text.h"
#include "generator/pz_maker_run.h"
#include "generator_fixture.h"

namespace generatortest {

// A run whose choosers answer with a fixed key text (empty: the user cancels).
class ChosenRun : public CPzMakerRun {
  public:
    ChosenRun(CPzMaker& maker, CDaoDatabase* source, std::string key)
        : CPzMakerRun(maker, source), chosen_(std::move(key)) {}

  protected:
    bool ChooseDocuments() override { return Choose(); }
    bool ChooseSettlements() override { return Choose(); }
    bool ChooseCostMonth() override { return Choose(); }

  private:
    bool Choose() {
        m_strKey = chosen_;
        return !chosen_.empty();
    }
    std::string chosen_;
};

struct GeneratorRun : GeneratorTest {
    std::unique_ptr<CPzMaker> maker;

    void Relate(int rn, PzRelation relation) {
        CPzMaker m;
        m.Init(&db);
        relation.resize(6);
        ASSERT_TRUE(CPzMakerKno(m).Insert(0, rn, relation));
    }
    void Line(const char* gno, const char* yw, const char* cno, const char* kno, const char* fno, int f,
              double my, double mys, double tax, const char* ptt = "") {
        Src(std::string("Insert Into P3(Rn,GNO,Yw,PTT,CNO,KNO,FNO,F,MY,MYS,Tax) Values(1,'") + gno + "','" +
            yw + "','" + ptt + "','" + cno + "','" + kno + "','" + fno + "'," + std::to_string(f) + "," +
            FixedText(my, 6) + "," + FixedText(mys, 6) + "," + FixedText(tax, 6) + ")");
    }
    // Runs the generator kind on the key; the lines as "summary account F amount".
    Strings Run(int kind, const std::string& key, int expected = 1) {
        Sql("Delete From SysCsTab Where Cs=9131");
        Sql("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9131,1,'在使用凭证生成器索引','" +
            std::to_string(kind) + "')");
        maker = std::make_unique<CPzMaker>();
        maker->Init(&db);
        std::unique_ptr<CDaoDatabase> opened;
        EXPECT_TRUE(maker->OpenCurrentSource(opened));
        ChosenRun run(*maker, opened.get(), key);
        EXPECT_EQ(run.Run(), expected);
        Strings out;
        for (const CPzLine& l : run.Lines()) {
            out.push_back(l.m_strSummary + " " + l.m_strAccount + " " + std::to_string(l.m_nDirection) + " " +
                          FixedText(l.m_dAmount, 2));
        }
        return out;
    }
};

}  // namespace generatortest
