#pragma once
// The texts of a form's page fields: notes whose prompt names the page number, the unit, the
// supervisor, the operator or the current date get their text when the page is drawn. Kept apart
// from the view so that the texts can be worked out for any page without painting.
#include <string>
#include <string_view>
#include <vector>

class CFormHeadNote;

// What a page field may show, gathered by the view before it draws a page.
struct KwPageFieldContext {
    bool printing = false;
    bool overlay = false;  // overlay printing on preprinted paper
    int bodyRows = 0;
    int rowsPerPage = 0;
    int firstRow = 0;  // first body row of the page drawn
    std::string unitName;
    std::string supervisor;
    std::string operatorName;
    std::string operatorCode;
    int year = 0;
    int month = 0;
    int day = 0;
    int fiscalYear = 0;
};

// The page number text of a "页码" or "套打页码" field with its stored content; blank on screen,
// and blank for the field that does not belong to the current kind of printing.
std::string PageNumberText(const KwPageFieldContext& context, std::string_view prompt,
                           std::string_view content);

// Gives a page field its text; a note whose prompt names no page field keeps its content.
void FillPageField(const KwPageFieldContext& context, CFormHeadNote& note);

// Page-parity printing: 0 all pages, 1 odd pages only, 2 even pages only.
// The physical page printed in the framework's pass `current` of the range from..to (clamped to
// minPage..maxPage; to 0xFFFF for "to the end"), or 0 when the job stops at that pass.
int ParityPage(int mode, int from, int to, int minPage, int maxPage, int current);
// The pages a job prints, in order.
std::vector<int> ParityPageSequence(int mode, int from, int to, int minPage, int maxPage);
