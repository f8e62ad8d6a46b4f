#pragma once
// `UpdaterApp`: what the updater does with its command line, and the two further starts of
// itself ("up1", "up2") by which a newly downloaded updater takes the place of the old one.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/process_starter.h"
#include "update/file_ops.h"
#include "update/sleeper.h"

namespace kartevo::update {

class UpdaterApp {
  public:
    // Everything after the program name, compared as a whole and exactly ("List" is not "list").
    enum class StartMode { Window, List, Up1, Up2 };
    static StartMode startMode(const std::vector<std::string>& args);

    struct Services {
        FileOps& files;
        ProcessStarter& starter;
        Sleeper& sleeper;
    };
    // How long the chain waits for the program that started it to end.
    struct ChainWaits {
        std::chrono::milliseconds up1{1000};
        std::chrono::milliseconds up2{100};
    };

    UpdaterApp(std::string programFolder, Services services, ChainWaits waits);

    // At the end of a run that received a newer updater: starts "_update up1".
    bool startReplacement();
    // "up1", run by the new copy as "_update": puts a copy of itself in the place of
    // "update" (kept executable) and starts "update up2". False, with the old updater left in
    // place and nothing started, when the copy fails.
    bool runUp1();
    // "up2", run by the replaced "update": removes "_update", reports through `report`, and
    // starts "update" once more without arguments.
    void runUp2(const std::function<void(const std::string&)>& report);

    static constexpr const char* kUpdaterName = "update";
    static constexpr const char* kNewUpdaterName = "_update";

  private:
    std::string path(const char* name) const { return folder_ + "/" + name; }

    std::string folder_;
    Services services_;
    ChainWaits waits_;
};

}  // namespace kartevo::update
