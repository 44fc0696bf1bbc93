#pragma once
// The report document as the windows see it: its title, the save-modified question, saving to the
// year file or to report files (asking for a number or a file name first when there is none), the
// choice of the storage and the save as text. It answers the document's commands of menu 304.
#include <functional>
#include <string>

#include "shell/command_router.h"

class CKwbbDoc;

class CKwbbDocCommands : public CommandTarget {
  public:
    explicit CKwbbDocCommands(CKwbbDoc& document);

    CKwbbDoc& Document() const { return m_doc; }

    // Modified as a save sees it: never for a read-only or empty sheet; always for a report not
    // stored yet.
    bool IsModified() const;
    bool IsNewReport() const;
    // The question before a close: true to go on (saved, or not wanted), false to stay.
    bool SaveModified();
    bool DoFileSave();
    // Saves under the path (file storage; empty asks for one) or the number (-1 asks for one).
    bool SaveReport(const std::string& path, int number);
    // The title follows the storage, the number and the name.
    void SetPathName();
    const std::string& Title() const { return m_strTitle; }
    void SaveAsText();
    bool CanSave() const;

    // Told when the title changed, and after a report was stored in the year file (to refill the
    // catalogue tree with the key of the saved report).
    std::function<void(const std::string& title)> m_onTitle;
    std::function<void(int number, const std::string& subNo)> m_onStored;

  private:
    bool WriteStorage();

    CKwbbDoc& m_doc;
    std::string m_strTitle;
};

// A title cut to 28 bytes and "..." when it is longer than 30 (GBK bytes, whole characters).
std::string ShortReportTitle(const std::string& title);
