#pragma once
// Paths of report files and numeric report references. "\" in a path (older stored references) is
// read as "/", results use "/", and the case of a path is kept; extensions are compared and given
// in capitals. "KVZ" is the extension of report files, "WMX" that of report sub-table files.
#include <string>
#include <string_view>

// The extension of the last component in capitals ("" when it has none): C:/DATA/Report.kvz gives KVZ.
std::string GetFileExt(std::string_view path);
// The path without the extension of its last component.
std::string RemoveFileExt(std::string_view path);
// The last component without its extension.
std::string GetFileBaseName(std::string_view path);
// The folder part, one trailing "/" ignored; "" when there is none (the parent of /zt is "").
std::string GetParentFolder(std::string_view path);

// The mother report file of a path, walking upwards: for /zt/2007/3/5 it tries /zt/2007/3/5.KVZ,
// /zt/2007/3.KVZ and /zt/2007.KVZ (extension in any case); "" when none exists.
std::string FindKvzFileUpward(std::string_view path);
// TRUE when the mother file F/T.KVZ has sub-tables: F/T.WMX, or a *.WMX file anywhere below F/T.
bool HasWmxFile(std::string_view motherFile);
// Looks for a file matching the wildcard pattern (case ignored) in the folder, then in its sub-folders
// depth first; on success the folder argument becomes the file's path. A pattern with a blank or one
// of # % ; / \ finds nothing.
bool FindFileInFolder(std::string& folder, std::string_view pattern);

// Splits a report reference into the folder above its numeric components, the first number (the
// year) and the numbers after it: /zt/2007/3/4 gives /zt, 2007 and 3/4. Returns 1, or 2 for a KVZ
// file, 3 for a WMX file and -2 for any other extension (the outputs are then left as they were).
int ParseYearPath(std::string_view path, std::string& root, int& year, std::string& tail);
// Resolves a report reference against the path of the report that holds it: with base /zt/2007/3,
// 5 becomes /zt/2007/5 and 2006/5 becomes /zt/2006/5; a reference with a folder is only normalised.
void ResolveYearPath(std::string& target, std::string_view base);
