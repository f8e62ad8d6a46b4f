#pragma once
#include "collect/collect_context.h"
#include "collect/interaction.h"
#include "collect/list_job.h"
#include "platform/file_system.h"
#include "platform/volumes.h"
#include "settings/settings_block.h"
#include "writer/list_destination.h"

namespace kartevo {

// What the writer works with: the finished run, the options and the platform services.
struct WriterContext {
    ListJob& job;
    SettingsBlock& settings;
    const BasicPageOptions& page;
    FileSystem& fs;
    Volumes& volumes;
    Interaction& ui;
    const ListDestination& destination;
    // The command line's -C: the HTML body colour for this list only; empty otherwise.
    std::u16string_view backColorOverride = {};
};

enum class WriteResult {
    Written,
    NotWritten,  // the person declined or cancelled; nothing is wrong
    Failed,      // the list could not be written; the person was told
};

// The message shown when a list file cannot be created or written.
void reportWriteFailure(Interaction& ui);

}  // namespace kartevo
