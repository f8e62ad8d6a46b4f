/*
 * Shows the profile rows as a tab-separated table on one stream and reads the chosen number as one
 * line from another. readNumber checks the typed line, and the number is returned only when it
 * matches a listed row.
 */
#include "cli/profile_picker_terminal.h"

#include <cctype>
#include <string>

#include "platform/utf.h"

namespace kartevo {

namespace {

std::optional<int> readNumber(const std::string& line) {
    size_t i = 0;
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    size_t end = i;
    while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
    // Accepts one to nine digits only, so std::stoi cannot overflow: "  12 " gives 12, while "1 2"
    // or an empty line gives nothing.
    if (end == i || end - i > 9) return std::nullopt;
    for (size_t j = end; j < line.size(); ++j)
        if (!std::isspace(static_cast<unsigned char>(line[j]))) return std::nullopt;
    return std::stoi(line.substr(i, end - i));
}

}  // namespace

const char* noProfileChosenText() {
    return "kartevo: プロファイルが選ばれませんでした。\n";
}

std::optional<int> pickProfileOnTerminal(const std::vector<ProfileRow>& rows, std::FILE* in,
                                         bool inIsTerminal, std::FILE* out) {
    if (!inIsTerminal || rows.empty()) return std::nullopt;
    std::fputs("No.\tプロファイル名\t最終更新\n", out);
    for (const ProfileRow& row : rows)
        std::fprintf(out, "%d\t%s\t%s\n", row.number, utf16ToUtf8(row.name).c_str(),
                     utf16ToUtf8(row.lastSaved).c_str());
    std::fputs("使用するプロファイルの番号を入力してください: ", out);
    // Flushed so the prompt shows before the read blocks.
    std::fflush(out);
    std::string line;
    for (int c; (c = std::fgetc(in)) != EOF && c != '\n';) line.push_back(static_cast<char>(c));
    // End of input with nothing typed means no choice.
    if (line.empty() && std::feof(in)) return std::nullopt;
    const auto number = readNumber(line);
    if (!number) return std::nullopt;
    for (const ProfileRow& row : rows)
        if (row.number == *number) return number;
    return std::nullopt;
}

}  // namespace kartevo
