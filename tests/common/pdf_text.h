#pragma once
// Reading a printed PDF back as text, through pdftotext (poppler-utils).
#include <string>
#include <vector>

namespace test {

// Kept: the words where the page has them (-layout); Reflowed: pdftotext's reading order.
enum class PdfLayout { Kept, Reflowed };

// The text of the file; every page ends with a form feed. Throws when pdftotext cannot read it.
std::string PdfText(const std::string& path, PdfLayout layout = PdfLayout::Kept);
// The text of each page.
std::vector<std::string> PdfPageTexts(const std::string& path, PdfLayout layout = PdfLayout::Kept);

}  // namespace test
