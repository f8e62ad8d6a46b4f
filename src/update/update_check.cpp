#include "update/update_check.h"

#include <array>
#include <cstdio>

#include "update/signature_check.h"
#include "update/slot_table.h"
#include "update/update_texts.h"
#include "update/version_number.h"

namespace kartevo::update {
namespace {

std::string formatted(const char* pattern, const std::string& value) {
    const int size = std::snprintf(nullptr, 0, pattern, value.c_str());
    std::string text(static_cast<size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), pattern, value.c_str());
    text.resize(static_cast<size_t>(size));
    return text;
}

}  // namespace

UpdateCheck::UpdateCheck(std::string programFolder, const UpdateConfig& config, Services services,
                         std::chrono::milliseconds downloadLimit)
    : folder_(std::move(programFolder)),
      config_(config),
      services_(services),
      downloadLimit_(downloadLimit) {}

InstalledVersions UpdateCheck::readInstalled() {
    const auto text = services_.files.readFile(path(kInstalledVersionsName));
    return text ? VersionFile::fromText(*text) : VersionFile{};
}

UpdateCheck::Outcome UpdateCheck::run() {
    auto& ui = services_.ui;
    const DownloadResult fetched =
        services_.exchange.fetch(config_.downloadFolderUrl + kUpdateDefinitionName, downloadLimit_);
    InstalledVersions installed = readInstalled();

    // Only a definition that arrived whole is read; a failed fetch is reported as such
    // rather than as an up-to-date installation.
    bool haveDefinition = false;
    if (fetched.ok && services_.files.renameFile(fetched.tempPath, path(kUpdateDefinitionName))) {
        haveDefinition = true;
    } else if (!fetched.tempPath.empty()) {
        services_.files.removeFile(fetched.tempPath);
    }
    UpdateDefinition definition;
    if (haveDefinition) {
        if (const auto text = services_.files.readFile(path(kUpdateDefinitionName))) {
            definition = VersionFile::fromText(*text);
        }
    }
    ui.showVersionLines(versionLinesAfterFetch(installed, definition));
    if (!haveDefinition) {
        ui.showMessage(texts::kDefinitionMissing, texts::kQuestionCaption, MessageIcon::Error);
        return Outcome::DefinitionMissing;
    }

    std::array<bool, kSlotCount> failed{};
    bool anyFailed = false;
    if (updateNeeded(installed, definition)) {
        if (!ui.askYesNo(texts::kAskUpdate, texts::kQuestionCaption)) return Outcome::Declined;

        const auto lock = services_.lock.tryAcquire();
        if (lock == ProgramLock::Result::Failed) return Outcome::LockFailed;
        // `kartevo` cannot be left running while its own file or the earlier edition's is
        // replaced: it would go on running the old program beside the new files.
        if (lock == ProgramLock::Result::HeldElsewhere &&
            (slotNeedsUpdate(installed, definition, 0) ||
             slotNeedsUpdate(installed, definition, kMainProgramSlot))) {
            ui.showMessage(texts::kProgramRunning, texts::kQuestionCaption, MessageIcon::Error);
            return Outcome::ProgramRunning;
        }

        for (int slot = 1; slot < kSlotCount; ++slot) {
            if (!slotNeedsUpdate(installed, definition, slot)) continue;
            ui.showStatus(formatted(texts::kDownloading, slotTable()[slot].nameField));
            failed[slot] = !replaceSlotFile(slot);
            anyFailed = anyFailed || failed[slot];
            if (slot == kUpdaterSlot && !failed[slot]) updaterReplaced_ = true;
        }
    }

    // The definition's lines, except that a slot whose file was not replaced keeps its
    // installed line, so that the update is offered again.
    VersionFile written = definition;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (failed[slot]) written.lines[slot] = installed.lines[slot];
    }
    services_.files.writeFile(path(kInstalledVersionsName), written.toText());
    for (int slot = 1; slot < kSlotCount; ++slot) {
        installed.numbers[slot] = parseVersion(written.lines[slot]);
    }
    ui.showVersionLines(versionLinesAfterFetch(installed, definition));
    ui.showStatus("");
    if (anyFailed) {
        std::string text = texts::kSomeFailed;
        if (updaterReplaced_) text += texts::kUpdaterAlsoReplaced;
        ui.showMessage(text, texts::kDoneCaption, MessageIcon::Warning);
        return Outcome::SomeFailed;
    }
    ui.showMessage(updaterReplaced_ ? texts::kDoneWithUpdater : texts::kDone, texts::kDoneCaption,
                   MessageIcon::Information);
    return Outcome::Completed;
}

bool UpdateCheck::replaceSlotFile(int slot) {
    const std::string published = slotPublishedName(slot);
    const DownloadResult download =
        services_.exchange.fetch(config_.downloadFolderUrl + published, downloadLimit_);
    if (!download.ok || download.localName != published) {
        if (!download.tempPath.empty()) services_.files.removeFile(download.tempPath);
        services_.ui.showMessage(formatted(texts::kDownloadFailed, published),
                                 texts::kQuestionCaption, MessageIcon::Error);
        return false;
    }
    if (slotTable()[slot].program) return placeProgramFile(slot, download);
    if (services_.files.renameFile(download.tempPath, path(published))) return true;
    services_.files.removeFile(download.tempPath);
    services_.ui.showMessage(formatted(texts::kDownloadFailed, published), texts::kQuestionCaption,
                             MessageIcon::Error);
    return false;
}

bool UpdateCheck::placeProgramFile(int slot, const DownloadResult& download) {
    const std::string published = slotPublishedName(slot);
    const DownloadResult signature =
        services_.exchange.fetch(config_.downloadFolderUrl + published + ".sig", downloadLimit_);
    std::optional<std::string> signatureBytes;
    if (signature.ok) signatureBytes = services_.files.readFile(signature.tempPath);
    if (!signature.tempPath.empty()) services_.files.removeFile(signature.tempPath);
    const auto fileBytes = services_.files.readFile(download.tempPath);

    const bool valid = signatureBytes && fileBytes &&
                       signatureValid(*fileBytes, *signatureBytes, config_.publisherKey);
    if (valid && services_.files.makeExecutable(download.tempPath) &&
        services_.files.renameFile(download.tempPath, path(published))) {
        return true;
    }
    services_.files.removeFile(download.tempPath);
    services_.ui.showMessage(formatted(texts::kSignatureInvalid, published),
                             texts::kQuestionCaption, MessageIcon::Error);
    return false;
}

}  // namespace kartevo::update
