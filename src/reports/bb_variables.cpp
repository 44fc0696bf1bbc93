// The default variables of report formulas. The words 参照栏号, 参照行号, 起始行号, 终止行号, 起始栏号,
// 终止栏号 and 账套路径 are placeholders the user replaces.
#include <array>
#include <string_view>

#include "core/var_table.h"
#include "reports/bb_data_type.h"

namespace {

// The views point at string literals, which live as long as the program, so the table can be
// constexpr and own no text.
struct DefaultVariable {
    std::string_view name;
    std::string_view expression;
    std::string_view note;
    int type;  // 4 number, 5 text, 100 the content of a cell
};

// The array size must match the rows: with fewer rows the rest would be filled with empty entries
// and handed out as nameless variables. Raw strings keep the quotes and backslashes of the
// expressions as the user sees them. An expression may name a variable further down, as #z1 does
// with #n. For #y2 with dirn() at 2, 3*(2-1)+1 gives 4 and 3*2 gives 6, so the period is 4:6.
constexpr std::array<DefaultVariable, 25> kDefaultVariables{{
    {"#z", R"(zw())", "当前年度文件名", 5},
    {"#z1", R"(zw()+"\..\"+str(#n-1)+right(zw(),4))", "上年年度文件名", 5},
    {"#z2", R"("账套路径"+right(zw(),9))", "某一账套的当前年度文件名", 5},
    {"#d", R"(dir())", "当前报表名", 5},
    {"#d1", R"(#z1+str(dir(),len(zw())))", "上年此表名(数据库格式的报表用)", 5},
    {"#c", R"(col())", "当前表栏", 4},
    {"#r", R"(row())", "当前表行", 4},
    {"#n", R"(val(left(right(zw(),8),4)))", "当前年", 4},
    {"#y", R"(dirn())", "当前月(此级表序号为月份数)", 4},
    {"#h", R"(dirn(1))", "当前表号(一级子表用)", 4},
    {"#m", R"(day(#n,#y))", "当前月的月末日", 4},
    {"#ymd", R"(str(#n)+"年 "+#y+"月 "+#m+日)", "年、月、月末日，常用于负债表", 5},
    {"#ym", R"(str(#n)+"年 "+#y+月)", "年、月，常用于月报表的报告期", 5},
    {"#u", R"(char(col())+row())", "当前单元格坐标", 5},
    {"#t", R"(get(#u))", "当前单元格内容", 100},
    {"#tc", R"(get(参照栏号+row()))", "取参照栏中对应单元格的内容", 100},
    {"#tr", R"(get(char(col())+参照行号))", "取参照行中对应单元格的内容", 100},
    {"#sr", R"(sum(char(col())+起始行号+:+char(col())+终止行号))", "起止行固定纵向求和", 4},
    {"#sc", R"(sum(起始栏号+row()+:+终止栏号+row()))", "起止栏固定横向求和", 4},
    {"#v", R"(char(horz())+vert())", "组函数当前单元格坐标", 5},
    {"#k", R"(len(trim(get(#v)))=0)", "组函数当前单元格内容为空", 4},
    {"#y1", R"("1:"+dirt())", "第一期至当期(取累计数时常用于作报告期)", 5},
    {"#y2", R"(str(3*(dirn()-1)+1)+":"+str(3*dirn()))", "季报报告期变量(当前表号为季数)", 5},
    {"#ty", R"(iif(#y<10,num(#y),iif(#y=10,"十","十"+right(num(#y),2))))", "月份转换变量", 5},
    {"#jc", R"(iif(dir(2)=zw(),1,iif(dir(3)=zw(),2,iif(dir(4)=zw(),3,4))))", "子表级次(1、2、3、4)", 4},
}};

}  // namespace

// Appends to the table without clearing it, so a second call on the same table adds the variables
// twice. CKwVar takes the type before the note, the other way round from DefaultVariable.
void CBbDataType::GetDefaultVariables(CKwVarTable& table) {
    for (const DefaultVariable& variable : kDefaultVariables)
        table.m_vars.push_back(CKwVar{std::string(variable.name), std::string(variable.expression),
                                      variable.type, std::string(variable.note)});
}
