#include "update/updater_app.h"

#include "update/update_texts.h"

namespace kartevo::update {

UpdaterApp::StartMode UpdaterApp::startMode(const std::vector<std::string>& args) {
    std::string line;
    for (const auto& arg : args) line += (line.empty() ? "" : " ") + arg;
    if (args.size() == 1 && line == "list") return StartMode::List;
    if (args.size() == 1 && line == "up1") return StartMode::Up1;
    if (args.size() == 1 && line == "up2") return StartMode::Up2;
    return StartMode::Window;
}

UpdaterApp::UpdaterApp(std::string programFolder, Services services, ChainWaits waits)
    : folder_(std::move(programFolder)), services_(services), waits_(waits) {}

bool UpdaterApp::startReplacement() {
    return services_.starter.start(path(kNewUpdaterName), {"up1"});
}

bool UpdaterApp::runUp1() {
    services_.sleeper.sleepFor(waits_.up1);
    // Copied under a temporary name and renamed over the old file, so "update" is at every
    // moment either the old or the complete new program.
    if (!services_.files.copyFile(path(kNewUpdaterName), path(kUpdaterName), true)) return false;
    return services_.starter.start(path(kUpdaterName), {"up2"});
}

void UpdaterApp::runUp2(const std::function<void(const std::string&)>& report) {
    services_.sleeper.sleepFor(waits_.up2);
    services_.files.removeFile(path(kNewUpdaterName));
    report(texts::kUpdaterReplaced);
    services_.starter.start(path(kUpdaterName), {});
}

}  // namespace kartevo::update
