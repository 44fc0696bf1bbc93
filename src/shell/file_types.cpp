/*
 * Registers the program and its file types with a freedesktop desktop, for one user.
 * RegisterFileTypes composes a MIME package, an icon and a desktop entry as text and has WriteFile
 * put each under the data home, a folder that UserDataHome can supply. The package and the entry
 * must name the data type alike, so both take it from MimeTypeOf.
 */
#include "shell/file_types.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "shell/program_icon.h"

namespace {

constexpr char kLogExtension[] = "SLG";
constexpr char kLogDescription[] = "Quibra日志文件";

std::string Lower(std::string text) {
    // The unsigned char parameter matters: tolower is undefined for negative values, which UTF-8
    // bytes above 127 have where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string XmlText(const std::string& text) {
    std::string out;
    // One pass over the input, so the ampersand of an entity just written is not escaped again.
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// One argument of an Exec line: quoted with `"`, `` ` ``, `$` and `\` escaped, then written with the
// escapes of a desktop entry's string values (`\` doubled) and of its field codes (`%` doubled).
std::string ExecArgument(const std::string& argument) {
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    // The second pass also doubles the backslashes the first one added: a$b becomes a\$b and then
    // a\\$b, and a single backslash ends as four.
    std::string out;
    for (const char c : quoted) {
        if (c == '\\') out += '\\';
        if (c == '%') out += '%';
        out += c;
    }
    return out;
}

std::string MimeType(const std::string& type, const std::string& description, const std::string& extension) {
    // Globs match without regard to case unless marked otherwise.
    return "  <mime-type type=\"" + type + "\">\n    <comment>" + XmlText(description) +
           "</comment>\n    <glob pattern=\"*." + XmlText(Lower(extension)) + "\"/>\n  </mime-type>\n";
}

// Writes beside the target and renames, so a half-written entry never replaces a whole one.
bool WriteFile(const std::filesystem::path& path, const std::string& content) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return false;
    // The temporary file lies in the target's own folder, so the rename stays within one file
    // system.
    const std::filesystem::path temporary = path.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << content;
        // Catches a failed open as well, since the stream then stays in its failed state. The
        // block closes the file before the rename.
        if (!out.flush()) return false;
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) std::filesystem::remove(temporary, ec);
    return !ec;
}

}  // namespace

std::string MimeTypeOf(const std::string& extension) {
    // For example, "SLG" gives "application/x-slgfile".
    return "application/x-" + Lower(extension) + "file";
}

bool RegisterFileTypes(const FileTypeNames& names, const std::string& dataHome) {
    if (dataHome.empty() || names.programName.empty()) return false;
    const std::filesystem::path home(dataHome);
    // The lower-case program name is the base name of all three files, and the entry's Icon line
    // refers to the icon by it.
    const std::string fileName = Lower(names.programName);
    const std::string package =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n" +
        MimeType(MimeTypeOf(names.dataExtension), names.dataDescription, names.dataExtension) +
        MimeType(MimeTypeOf(kLogExtension), kLogDescription, kLogExtension) + "</mime-info>\n";
    if (!WriteFile(home / "mime" / "packages" / (fileName + ".xml"), package)) return false;
    // The icon goes where icon themes look, under the entry's own name.
    const std::string icon = ProgramIconSvg();
    // The icon is optional: with no SVG text, or when WriteFile returns false, the entry is
    // written without an Icon line.
    const bool hasIcon =
        !icon.empty() &&
        WriteFile(home / "icons" / "hicolor" / "scalable" / "apps" / (fileName + ".svg"), icon);
    // Listed in the application menu under the product's Chinese name, among office programs.
    const std::string entry =
        "[Desktop Entry]\nType=Application\nName=" + names.productTitle +
        "\nName[zh_CN]=" + names.productTitle + "\nExec=" + ExecArgument(names.programPath) + " %f\n" +
        (hasIcon ? "Icon=" + fileName + "\n" : std::string()) +
        "MimeType=" + MimeTypeOf(names.dataExtension) + ";\nCategories=Office;Finance;\nTerminal=false\n";
    // The "%f" in the entry stands outside ExecArgument, which would double its "%" and so lose
    // the field code for the opened file.
    return WriteFile(home / "applications" / (fileName + ".desktop"), entry);
}

std::string UserDataHome() {
    // An empty variable counts as unset. With HOME as /home/u the fallback is
    // /home/u/.local/share; with neither set the result is empty, which RegisterFileTypes refuses.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return xdg;
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share";
    return {};
}
