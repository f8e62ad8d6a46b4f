/*
 * Runs one whole update check on the calling thread, with all file, network, lock and dialogue
 * work going through the injected Services. run fetches the definition under a fresh name and
 * reads the installed record. Only when a file is newer does it ask, take the lock and walk the
 * downloaded slots. Each slot goes through replaceSlotFile to download and placeVerifiedFile to
 * check its ".sig" before the file takes its final name. Slots that failed keep their installed
 * lines in the rewritten record, so the next check offers them again.
 */
#include "update/update_check.h"

#include <array>
#include <cstdio>

#include "update/signature_check.h"
#include "update/slot_table.h"
#include "update/update_texts.h"
#include "update/version_number.h"

namespace kartevo::update {
namespace {

// The first snprintf, given no buffer, only measures: "%s ok" with "a.bin" gives 8, so a buffer of
// 9 takes the text and its terminator, and the resize drops the terminator again.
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
    for (const auto& line : config_.refused) {
        ui.showMessage(formatted(texts::kTimeoutRefused, line), texts::kQuestionCaption,
                       MessageIcon::Warning);
    }
    // A definition left by an earlier check must not stand in for one this check could not
    // fetch: it goes before the fetch, and only a definition that arrived whole takes its name.
    services_.files.removeFile(path(kUpdateDefinitionName));
    const DownloadResult fetched =
        services_.exchange.fetch(config_.downloadFolderUrl + kUpdateDefinitionName, downloadLimit_);
    InstalledVersions installed = readInstalled();

    bool haveDefinition = false;
    // The temporary file becomes the definition only when both the fetch and the rename succeed;
    // otherwise any leftover temporary file is removed.
    if (fetched.ok && services_.files.renameFile(fetched.tempPath, path(kUpdateDefinitionName))) {
        haveDefinition = true;
    } else if (!fetched.tempPath.empty()) {
        services_.files.removeFile(fetched.tempPath);
    }
    UpdateDefinition definition;
    if (haveDefinition) {
        // A definition that was placed but cannot be read back counts as missing, so the check
        // stops below as if none had arrived.
        if (const auto text = services_.files.readFile(path(kUpdateDefinitionName))) {
            definition = VersionFile::fromText(*text);
        } else {
            haveDefinition = false;
        }
    }
    ui.showVersionLines(versionLinesAfterFetch(installed, definition));
    if (!haveDefinition) {
        ui.showMessage(texts::kDefinitionMissing, texts::kQuestionCaption, MessageIcon::Error);
        return Outcome::DefinitionMissing;
    }

    std::array<bool, kSlotCount> failed{};
    bool anyFailed = false;
    // With nothing newer there is no question and no lock, and the record is still rewritten from
    // the definition below, ending as Completed.
    if (updateNeeded(installed, definition)) {
        // Every file is checked against the publisher's key; without one nothing can be.
        if (!config_.publisherKey) {
            ui.showMessage(texts::kNoPublisherKey, texts::kQuestionCaption, MessageIcon::Error);
            return Outcome::NoPublisherKey;
        }
        if (!ui.askYesNo(texts::kAskUpdate, texts::kQuestionCaption)) return Outcome::Declined;

        // The lock is taken only after Yes. HeldElsewhere stops the check only when the main
        // program's or the earlier edition's slot would change; other slots are still replaced.
        const LockResult lock = services_.lock.acquire();
        if (lock == LockResult::Failed) {
            ui.showMessage(std::string(texts::kLockFailed) + "\n" + services_.lock.failure(),
                           texts::kQuestionCaption, MessageIcon::Error);
            return Outcome::LockFailed;
        }
        // `kartevo` cannot be left running while its own file or the earlier edition's is
        // replaced: it would go on running the old program beside the new files.
        if (lock == LockResult::HeldElsewhere &&
            (slotNeedsUpdate(installed, definition, kEarlierProgramSlot) ||
             slotNeedsUpdate(installed, definition, kMainProgramSlot))) {
            ui.showMessage(texts::kProgramRunning, texts::kQuestionCaption, MessageIcon::Error);
            return Outcome::ProgramRunning;
        }

        // One failed slot does not stop the loop; it only marks that slot and anyFailed.
        for (int slot = kFirstDownloadedSlot; slot < kSlotCount; ++slot) {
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
    // Example: if slot 2 failed, written keeps the installed line for slot 2 and the definition's
    // lines for the rest, so slot 2 still reads as older next time.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (failed[slot]) written.lines[slot] = installed.lines[slot];
    }
    // A record that could not be written is told: the files stay offered next time.
    const bool recorded = services_.files.writeFile(path(kInstalledVersionsName), written.toText());
    // Only a record that was written moves the in-memory numbers forward; otherwise the second
    // display still shows the old installed numbers.
    if (recorded) {
        for (int slot = kFirstDownloadedSlot; slot < kSlotCount; ++slot) {
            installed.numbers[slot] = parseVersion(written.lines[slot]);
        }
    }
    ui.showVersionLines(versionLinesAfterFetch(installed, definition));
    ui.showStatus("");
    // A failed write is reported even when every file was replaced; both cases return SomeFailed,
    // with the updater note appended when it applies.
    if (anyFailed || !recorded) {
        std::string text = recorded ? texts::kSomeFailed : texts::kVersionsNotWritten;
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
    // A download saved under a local name other than the published one counts as failed, just like
    // a failed fetch.
    if (!download.ok || download.localName != published) {
        if (!download.tempPath.empty()) services_.files.removeFile(download.tempPath);
        services_.ui.showMessage(formatted(texts::kDownloadFailed, published),
                                 texts::kQuestionCaption, MessageIcon::Error);
        return false;
    }
    return placeVerifiedFile(slot, download);
}

bool UpdateCheck::placeVerifiedFile(int slot, const DownloadResult& download) {
    const std::string published = slotPublishedName(slot);
    const DownloadResult signature =
        services_.exchange.fetch(config_.downloadFolderUrl + published + ".sig", downloadLimit_);
    std::optional<std::string> signatureBytes;
    // The signature is read before its temporary file is removed; a missing signature, an
    // unreadable file and a failed check all reach the same removal and message.
    if (signature.ok) signatureBytes = services_.files.readFile(signature.tempPath);
    if (!signature.tempPath.empty()) services_.files.removeFile(signature.tempPath);
    const auto fileBytes = services_.files.readFile(download.tempPath);

    const bool valid = signatureBytes && fileBytes &&
                       signatureValid(*fileBytes, *signatureBytes, config_.publisherKey);
    // Program slots must also be made executable, and the rename comes last, so no file takes its
    // final name before its signature held; a failure in either step drops the file like a bad
    // signature.
    if (valid &&
        (!slotTable()[slot].program || services_.files.makeExecutable(download.tempPath)) &&
        services_.files.renameFile(download.tempPath, path(published))) {
        return true;
    }
    services_.files.removeFile(download.tempPath);
    services_.ui.showMessage(formatted(texts::kSignatureInvalid, published),
                             texts::kQuestionCaption, MessageIcon::Error);
    return false;
}

}  // namespace kartevo::update
