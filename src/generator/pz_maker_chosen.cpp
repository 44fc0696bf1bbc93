// The chosen documents of a generator key in a temporary table of the connection, so that one set
// statement per step serves all of them instead of one statement per document.
#include <string>

#include "generator/pz_maker.h"

int FillChosenDocuments(CDaoDatabase& db, std::string_view documents) {
    db.execute("Create Temp Table If Not Exists PzMakerChosen(Pos Integer Primary Key, No Text Unique)",
               platform::dbFailOnError);
    db.execute("Delete From temp.PzMakerChosen", platform::dbFailOnError);
    int count = 0;
    for (const std::string& number : SplitDocumentNumbers(documents))
        count +=
            db.execute("Insert Or Ignore Into temp.PzMakerChosen(No) Values(?)", {std::string_view(number)});
    return count;
}
