#include "shell/interchange_check.h"

#include <QCryptographicHash>
#include <algorithm>
#include <fstream>

#include "core/number_text.h"
#include "core/text_basics.h"
#include "shell/interchange_file.h"

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;
constexpr const char* kKey = "文件";

}  // namespace

std::optional<InterchangeFileCheck> MeasureDataFile(const std::string& path, const std::string& name) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    InterchangeFileCheck check{name, 0, 0, {}};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    std::vector<char> block(kBlock);
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        hash.addData(QByteArrayView(block.data(), static_cast<qsizetype>(got)));
        check.bytes += static_cast<long long>(got);
        check.lines += std::count(block.data(), block.data() + got, '\n');
    }
    if (!in.eof()) return std::nullopt;
    check.digest = hash.result().toHex().toStdString();
    return check;
}

std::string WriteFileCheckSection(const std::vector<InterchangeFileCheck>& files) {
    std::string text =
        std::string("[") + kFileCheckSection + "]\n文件数=" + std::to_string(files.size()) + "\n";
    for (const InterchangeFileCheck& file : files)
        text += std::string(kKey) + "=" + file.name + "," + std::to_string(file.lines) + "," +
                std::to_string(file.bytes) + "," + file.digest + "\n";
    return text;
}

std::vector<InterchangeFileCheck> ReadFileCheckSection(std::string_view description) {
    const std::string section = IniReadSection(description, kFileCheckSection);
    std::vector<InterchangeFileCheck> files;
    for (int i = 0; i < IniValueCount(section, kKey); ++i) {
        const std::string value = IniReadValue(section, kKey, i);
        const auto field = [&](int n) { return GetField(value, n, ',', 0); };
        files.push_back({field(0), TextToLong(field(1)), TextToLong(field(2)), field(3)});
    }
    return files;
}

std::string FindChangedDataFile(const std::string& folder, std::string_view description) {
    for (const InterchangeFileCheck& recorded : ReadFileCheckSection(description)) {
        const std::optional<InterchangeFileCheck> found =
            MeasureDataFile(folder + "/" + recorded.name, recorded.name);
        const std::string file = "数据文件“" + recorded.name + "”";
        if (!found) return file + "不存在或不能读，不能导入！";
        if (*found == recorded) continue;
        return file + "与格式文件中记下的不符（记下" + std::to_string(recorded.lines) + "行" +
               std::to_string(recorded.bytes) + "字节，现有" + std::to_string(found->lines) + "行" +
               std::to_string(found->bytes) +
               "字节），文件不完整或已被改动，不能导入！若是有意改动了数据文件，请删去格式文件中的[" +
               kFileCheckSection + "]段后再导入。";
    }
    return {};
}
