/*
 * Sets the UTF-8 character locale, ignores SIGXFSZ and pins the local time zone, in that order.
 */
#include "cli/process_setup.h"

#include <clocale>
#include <csignal>

#include "platform/local_time.h"

namespace kartevo {

void setUpProcess() {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    std::signal(SIGXFSZ, SIG_IGN);
    pinLocalTimeZone();
}

}  // namespace kartevo
