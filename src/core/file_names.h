#pragma once
// Checks of a file or folder path the user typed: the path is split into its parts and classified
// into a state with a fixed message. "\" is read as "/". A root is "/", "./", "../", a "name:" prefix
// (a drive of the other platform, which does not exist here) or "//machine/share/".
#include <string>
#include <string_view>

enum FileNameState {
    kNameValid = 1,
    kNameEmpty = 0,
    kNameBadCharacters = -1,
    kNameExists = 2,
    kNameNotLocal = 3,
    kNameBadDrive = 4,
    kNameNoDrive = 5,
    kNameFolderExists = 6,
    kNamePathMissing = -2,
    kNameNoParentFolder = -3,
    kNameSyntaxError = -4,
    kNameDiskFull = -5,
    kNameIsExistingFile = -20,
    kNameFolderNotCreated = -21,
};

class CKwFileNameChecker {
  public:
    CKwFileNameChecker() = default;
    explicit CKwFileNameChecker(std::string_view path) { Parse(path); }
    virtual ~CKwFileNameChecker() = default;

    // Splits the path into drive, machine, title and extension and sets the state: 1 valid, 0 empty,
    // -1 a forbidden character (? * | < > " or a colon after the root) or a malformed root, 4 a
    // root that does not exist, 5 a network path with a machine name only.
    void Parse(std::string_view path);
    // State 2 when the state is 1 and the path names an existing file (not a folder).
    void CheckFileExists();
    // The message of the current state ("" for a state without one); returns the state.
    int GetMessage(std::string& text) const;
    // Creates every missing folder of the path; state -21 at the first folder that cannot be made,
    // 2 (nothing created) when the path names an existing file.
    void MakeFolders(std::string_view path);

    const std::string& Path() const { return m_strPath; }
    const std::string& Extension() const { return m_strExt; }
    const std::string& Title() const { return m_strTitle; }
    const std::string& Drive() const { return m_strDrive; }
    const std::string& Machine() const { return m_strMachine; }
    int State() const { return m_nState; }

  private:
    void SplitRoot(std::string_view path, std::string& root, std::string& rest);
    void SplitNetworkRoot(std::string& root, std::string& rest);

    std::string m_strPath;
    std::string m_strExt;
    std::string m_strTitle;
    std::string m_strDrive;
    std::string m_strMachine;
    int m_nState = kNameEmpty;
};
