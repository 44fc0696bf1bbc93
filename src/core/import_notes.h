#pragma once
// What the module types note while the standard interface exports or imports their data, for the
// summary the user reads at the end: the export or import collects the notes for as long as its collector
// lives; outside one a note goes nowhere. A note already taken is not repeated.
#include <string>
#include <utility>

class CImportNotes {
  public:
    CImportNotes() : outer_(std::exchange(current(), this)) {}
    ~CImportNotes() { current() = outer_; }
    CImportNotes(const CImportNotes&) = delete;
    CImportNotes& operator=(const CImportNotes&) = delete;

    // Adds a paragraph to the running import's notes.
    static void Add(const std::string& note) {
        if (!current() || note.empty()) return;
        std::string& text = current()->text_;
        if (text.find(note + "\n\n") == std::string::npos) text += note + "\n\n";
    }
    // The notes, each followed by an empty line.
    const std::string& text() const { return text_; }

  private:
    static CImportNotes*& current() {
        static CImportNotes* running = nullptr;
        return running;
    }

    CImportNotes* outer_;
    std::string text_;
};
