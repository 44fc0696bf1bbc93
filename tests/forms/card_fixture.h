#pragma once
// A logged-on account set with a small card document: a title and six boxes in two rows (captions
// centred, values left-aligned, one value kept out of overlay printing), and the stored card rows.
#include <map>
#include <memory>
#include <string>

#include "core/sys_cs_row.h"
#include "forms/card_print_setting.h"
#include "forms/kw_card_doc.h"
#include "kw_doc_fixture.h"

namespace test {

inline constexpr int kCardModule = 107;
inline constexpr int kCardKey = kCardModule * 10;

class SampleCardDoc : public CKwCardDoc {
  public:
    SampleCardDoc() {
        SetFormKey(0, kCardModule, 5, "样卡", 1);
        std::vector<CCardField>& f = m_Layout.fields;
        f.resize(6);
        f[0].Set("名称", 0, 0, 100, 10, 2, 2, 1, 1, 1, 1, 1, kCardAlignCentre, 0, 2, 2, 1);
        f[1].Set("办公桌", 100, 0, 400, 10, 1, 2, 2, 1, 1, 0, 1, kCardAlignLeft, 0, 2, 2, 1);
        f[2].Set("存放\\地点", 0, 10, 100, 30, 2, 1, 1, 2, 1, 1, 1, kCardAlignCentre, 0, 2, 2, 1);
        f[3].Set("三楼", 100, 10, 250, 30, 1, 1, 1, 2, 1, 0, 1, kCardAlignLeft, 0, 2, 2, 1);
        f[4].Set("原值", 250, 10, 300, 30, 1, 1, 1, 2, 1, 1, 1, kCardAlignCentre, 0, 2, 2, 1);
        f[5].Set("内部编号", 300, 10, 400, 30, 1, 1, 2, 2, 0, 0, 1, kCardAlignRight, 0, 2, 2, 1);
    }
    std::string GetCardTitle(int) override { return "样品卡片"; }
    int GetCardTitleHeight(int) override { return 10; }
    void OnCardContextMenu(QWidget*, int x, int y) override {
        ++menus;
        menuX = x;
        menuY = y;
    }

    int menus = 0;
    int menuX = 0;
    int menuY = 0;
};

struct CardFixture : KwDocFixture {
    CDaoDatabase* settings() { return app.GetSettingsDatabase(); }
    // The stored rows of a card key: code → value.
    std::map<int, std::string> StoredRows(int key = kCardKey) {
        std::vector<CSysCsRow> rows;
        CSysCsRow(settings()).ReadList(CCardPrintSetting::kGroup, rows);
        std::map<int, std::string> out;
        for (const CSysCsRow& row : rows)
            if (row.CsN == key) out[std::stoi(row.CsNa)] = row.CsVal;
        return out;
    }
};

}  // namespace test
