// Create Table statements in Jet's column types, rewritten for the engine: sized texts get the GBK
// collation and a width check, memo and counter their engine forms, everything else passes as written.
#include "platform/jet_ddl.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// SQLite accepts a declared width such as Char(8) but does not enforce it, which is why the
// rewrite has to add a Len check to hold a column to its size. The check follows the collation
// directly and comes before whatever the column had after its type, such as not null or a default.
TEST(JetDdl, RewritesEachColumnOfACreateTable) {
    struct Case {
        const char* name;
        // The statement goes in as a user of Jet would write it, in any letter case and with any
        // blanks or line breaks between its parts.
        std::string sql;
        // Compared character for character, so the case of the type word, the blanks around a
        // column and the line breaks must come through unchanged wherever the rewrite has no
        // reason to touch them.
        std::string rewritten;
    };
    // The width's digits are copied, not computed: 08 stays 08 in both the type and the check,
    // while blanks around it go, so "text ( 20 )" becomes "text(20)". A name enters the check with
    // its brackets or quotes, as in Len([名 称]), since without them a name with a blank would not
    // parse. Only whole type words count, so Character and CharX pass. Counter becomes the full
    // INTEGER PRIMARY KEY AUTOINCREMENT because SQLite allows AUTOINCREMENT on nothing less.
    const Case cases[] = {
        {"sized text", "Create Table T (NA Char(8))",
         "Create Table T (NA Char(8) COLLATE GBK CHECK(Len(NA)<=8))"},
        {"several columns, some untouched", "CREATE TABLE S (CS LONG, CSNA CHAR(200), CSVAL CHAR(200))",
         "CREATE TABLE S (CS LONG, CSNA CHAR(200) COLLATE GBK CHECK(Len(CSNA)<=200), CSVAL CHAR(200) COLLATE "
         "GBK "
         "CHECK(Len(CSVAL)<=200))"},
        {"blanks in the width, a tail kept", "create table t(a text ( 20 ) not null,b VarChar(3) default '')",
         "create table t(a text(20) COLLATE GBK CHECK(Len(a)<=20) not null,b VarChar(3) COLLATE GBK "
         "CHECK(Len(b)<=3) default '')"},
        {"unsized texts and memo", "Create Table T (A Text, B Memo, C memo, D LongText, E char)",
         "Create Table T (A Text COLLATE GBK, B LONGTEXT COLLATE GBK, C LONGTEXT COLLATE GBK, D LongText "
         "COLLATE "
         "GBK, E char COLLATE GBK)"},
        {"counters", "Create Table T (ID Counter, N AutoIncrement Primary Key, L Long)",
         "Create Table T (ID INTEGER PRIMARY KEY AUTOINCREMENT, N INTEGER PRIMARY KEY AUTOINCREMENT Primary "
         "Key, L "
         "Long)"},
        {"bracketed and quoted names", "Create Table T ([名 称] Char(8), \"Na\" Text(4) NOT NULL DEFAULT '')",
         "Create Table T ([名 称] Char(8) COLLATE GBK CHECK(Len([名 称])<=8), \"Na\" Text(4) COLLATE GBK "
         "CHECK(Len(\"Na\")<=4) NOT NULL DEFAULT '')"},
        {"other words and a key pass",
         "Create Table T (NA Character(4), NB Char(8, 2), NC CharX(3), Primary Key (NA,NB))",
         "Create Table T (NA Character(4), NB Char COLLATE GBK(8, 2), NC CharX(3), Primary Key (NA,NB))"},
        {"tab, two blanks, blank before the width, leading zero",
         "Create Table T (\tNA  Char (8),F_1 char(08))",
         "Create Table T (\tNA  Char(8) COLLATE GBK CHECK(Len(NA)<=8),F_1 char(08) COLLATE GBK "
         "CHECK(Len(F_1)<=08))"},
        {"a comma in a default", "Create Table T (NA Char(8) DEFAULT 'a,b')",
         "Create Table T (NA Char(8) COLLATE GBK CHECK(Len(NA)<=8) DEFAULT 'a,b')"},
        {"an unquoted Chinese name passes; a line break before the type",
         "Create Table T (名称 Char(8), NA\nChar(2))",
         "Create Table T (名称 Char(8), NA\nChar(2) COLLATE GBK CHECK(Len(NA)<=2))"},
        {"no name, an empty bracket or quote, no blank",
         "Create Table T (NAChar(8), [] Char(2), \"\" Char(2))",
         "Create Table T (NAChar(8), [] Char(2), \"\" Char(2))"},
        {"a word right after the width", "Create Table T (NA Text(8)NOT NULL)",
         "Create Table T (NA Text(8) COLLATE GBK CHECK(Len(NA)<=8)NOT NULL)"},
        {"no closing parenthesis of the list", "Create Table T (NA Char(8)",
         "Create Table T (NA Char COLLATE GBK(8)"},
        {"vertical tab and form feed are blanks", "Create Table T (NA Char(8)\v, NB\fChar(2))",
         "Create Table T (NA Char(8) COLLATE GBK CHECK(Len(NA)<=8)\v, NB\fChar(2) COLLATE GBK "
         "CHECK(Len(NB)<=2))"},
        // A statement written over several lines (or read from a file with CR LF) keeps the width check
        // on its last column too.
        {"last column before a line break", "Create Table T (\n  NA Char(8),\n  KJ Char(4)\n)",
         "Create Table T (\n  NA Char(8) COLLATE GBK CHECK(Len(NA)<=8),\n  KJ Char(4) COLLATE GBK "
         "CHECK(Len(KJ)<=4)\n)"},
        {"CR LF after the last column", "Create Table T (NA Char(8)\r\n)",
         "Create Table T (NA Char(8) COLLATE GBK CHECK(Len(NA)<=8)\r\n)"},
        {"memo and counter before a line break", "Create Table T (NA Memo\n,ID Counter\n)",
         "Create Table T (NA LONGTEXT COLLATE GBK\n,ID INTEGER PRIMARY KEY AUTOINCREMENT\n)"},
        {"leading blanks", "  create   table T (NA Char(8))",
         "  create   table T (NA Char(8) COLLATE GBK CHECK(Len(NA)<=8))"},
        {"no CREATE TABLE", "Create Temp Table T (NA Char(8))", "Create Temp Table T (NA Char(8))"},
        {"a query", "Select NA From T", "Select NA From T"},
        {"no column list", "Create Table T", "Create Table T"},
        {"an index", "Create Index I On T (NA)", "Create Index I On T (NA)"},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since many of the statements look alike.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::rewriteCreateTable(c.sql), c.rewritten);
    }
}

// Blanks by the hundred thousand, before a type or standing for one, are read in one pass.
TEST(JetDdl, AColumnOfHundredsOfThousandsOfBlanksIsRead) {
    // Long enough for the cost to show: a reader that started over at each blank would take about
    // 400000 * 400000 / 2, or 80 billion, steps for one run.
    const std::string blanks(400000, ' ');
    // The first run lies between a name and its type, so that column must still be recognised. The
    // second follows NB with no type after it, so the reader has to reach the closing parenthesis
    // before it can tell that there is nothing to rewrite.
    const std::string rewritten =
        platform::rewriteCreateTable("Create Table T (NA" + blanks + "Char(8), NB" + blanks + ")");
    // Both runs come back at full length; only the column with a type gains a collation and a
    // check.
    EXPECT_EQ(rewritten,
              "Create Table T (NA" + blanks + "Char(8) COLLATE GBK CHECK(Len(NA)<=8), NB" + blanks + ")");
}

}  // namespace
