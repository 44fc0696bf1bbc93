// The chosen documents of a generator key in a temporary table of the connection, so that one set
// statement per step serves all of them instead of one statement per document.
#include <algorithm>
#include <cstdio>
#include <string>

#include "generator/pz_maker.h"

namespace {

// The numbers as a JSON array of strings, which the engine takes apart in one statement.
std::string JsonArray(const std::vector<std::string>& numbers) {
    std::string json = "[";
    for (const std::string& number : numbers) {
        if (json.size() > 1) json += ',';
        json += '"';
        for (const char c : number) {
            if (c == '"' || c == '\\') {
                json += '\\';
                json += c;
            } else if (static_cast<unsigned char>(c) < 0x20) {  // never 0: see the caller
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                json += escaped;
            } else {
                json += c;
            }
        }
        json += '"';
    }
    return json + "]";
}

}  // namespace

int FillChosenDocuments(CDaoDatabase& db, std::string_view documents) {
    db.execute("Create Temp Table If Not Exists PzMakerChosen(Pos Integer Primary Key, No Text Unique)",
               platform::dbFailOnError);
    db.execute("Delete From temp.PzMakerChosen", platform::dbFailOnError);
    const std::vector<std::string> numbers = SplitDocumentNumbers(documents);
    // JSON strings cannot carry a NUL byte through the engine's reader: such numbers go one by one.
    if (std::any_of(numbers.begin(), numbers.end(),
                    [](const std::string& n) { return n.find('\0') != std::string::npos; })) {
        int count = 0;
        for (const std::string& number : numbers)
            count += db.execute("Insert Or Ignore Into temp.PzMakerChosen(No) Values(?)",
                                {std::string_view(number)});
        return count;
    }
    const std::string json = JsonArray(numbers);
    return db.execute(
        "Insert Or Ignore Into temp.PzMakerChosen(No) Select value From json_each(?) Order By key",
        {std::string_view(json)});
}
