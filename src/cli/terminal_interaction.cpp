/*
 * Carries the Interaction calls to the terminal: messages and questions go to the error stream,
 * lists meant for the clipboard go to the output stream, and answers come from the input stream.
 * Whether input and errors are terminals is read once, at construction. showProgress redraws a
 * single progress line and records that it is showing. showMessage, askYesNo and endProgress first
 * erase that line through clearProgress, so their text starts on a clean line.
 */
#include "cli/terminal_interaction.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>

#include "platform/utf.h"

namespace kartevo {

TerminalInteraction::TerminalInteraction(std::FILE* input, std::FILE* errors, std::FILE* output)
    : input_(input),
      errors_(errors),
      output_(output),
      inputIsTerminal_(::isatty(::fileno(input)) != 0),
      errorsAreTerminal_(::isatty(::fileno(errors)) != 0) {}

void TerminalInteraction::clearProgress() {
    if (!progressShown_) return;
    // A carriage return followed by erase-to-end-of-line wipes the drawn progress line.
    std::fputs("\r\033[K", errors_);
    progressShown_ = false;
}

void TerminalInteraction::showMessage(std::u16string_view text, std::u16string_view caption,
                                      MessageIcon /*icon*/) {
    clearProgress();
    std::fprintf(errors_, "%s: %s\n", utf16ToUtf8(caption).c_str(), utf16ToUtf8(text).c_str());
    std::fflush(errors_);
}

bool TerminalInteraction::isYes(std::string answer) {
    while (!answer.empty() && std::isspace(static_cast<unsigned char>(answer.back())))
        answer.pop_back();
    size_t start = 0;
    while (start < answer.size() && std::isspace(static_cast<unsigned char>(answer[start])))
        ++start;
    answer.erase(0, start);
    // This is checked before lowercasing, which changes only ASCII bytes; " YES " also counts once
    // it is trimmed.
    if (answer == "はい") return true;
    for (auto& c : answer) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return answer == "y" || answer == "yes";
}

bool TerminalInteraction::askYesNo(std::u16string_view text, std::u16string_view caption) {
    clearProgress();
    std::fprintf(errors_, "%s: %s\n", utf16ToUtf8(caption).c_str(), utf16ToUtf8(text).c_str());
    // Without a terminal, the question is still shown and then answered No.
    if (!inputIsTerminal_) {
        std::fputs("(端末から答えられないため「いいえ」とします)\n", errors_);
        std::fflush(errors_);
        return false;
    }
    std::fputs("[y/N] ", errors_);
    std::fflush(errors_);
    std::string answer;
    // Reads up to the newline; an empty answer or end of input gives No.
    for (int c = std::fgetc(input_); c != EOF && c != '\n'; c = std::fgetc(input_))
        answer.push_back(static_cast<char>(c));
    return isYes(answer);
}

std::u16string progressLine(const ProgressView& p) {
    char buffer[160];
    // With no expected count yet, the counting phase shows only the number of entries found.
    if (p.expectedCount == 0) {
        std::snprintf(buffer, sizeof buffer, "ファイル数獲得中... %u", p.entryCount);
    } else {
        // The last entry counts as complete: 50 of 101 expected gives 50/100, that is 50.00%, and
        // an expected count of 1 gives 100%.
        const double percent = p.expectedCount > 1
                                   ? static_cast<double>(p.entryCount) / (p.expectedCount - 1) * 100
                                   : 100.0;
        std::snprintf(buffer, sizeof buffer, "処理中 %3.2f%% (%u/%d)", percent, p.entryCount,
                      p.expectedCount);
    }
    std::u16string line = utf8ToUtf16(buffer);
    if (!p.digestProgressText.empty()) line += u"  " + p.digestProgressText;
    if (!p.statusText.empty()) line += u"  " + p.statusText;
    return line;
}

void TerminalInteraction::showProgress(const ProgressView& progress) {
    // Error output that is not a terminal gets no progress, so redirected logs hold no
    // carriage-return lines.
    if (!errorsAreTerminal_) return;
    std::fprintf(errors_, "\r\033[K%s", utf16ToUtf8(progressLine(progress)).c_str());
    std::fflush(errors_);
    progressShown_ = true;
}

void TerminalInteraction::endProgress() {
    clearProgress();
}

bool TerminalInteraction::putOnClipboard(std::u16string_view text) {
    const std::string bytes = utf16ToUtf8(text);
    // True only when every byte was written and the flush succeeded.
    return std::fwrite(bytes.data(), 1, bytes.size(), output_) == bytes.size() &&
           std::fflush(output_) == 0;
}

}  // namespace kartevo
