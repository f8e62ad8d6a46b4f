/*
 * Gives the trace its socket error names. errorName looks a code up in a fixed table of Winsock
 * numbers, and socketErrorCode first turns a Linux errno into such a number. Both tables are
 * function-local statics, built once on the first call. Used together, they turn ECONNREFUSED into
 * 10061 and then into "WSAECONNREFUSED".
 */
#include "update/error_name.h"

#include <cerrno>
#include <map>

namespace kartevo::update {

std::string errorName(int code) {
    // The keys are ascending socket codes; gaps such as 10072 to 10090 have no name and fall
    // through to the unknown text.
    static const std::map<int, const char*> names{
        {0, "(scceeded)"},          {10000, "WSABASEERR"},         {10004, "WSAEINTR"},
        {10009, "WSAEBADF"},        {10013, "WSAEACCES"},          {10014, "WSAEFAULT"},
        {10022, "WSAEINVAL"},       {10024, "WSAEMFILE"},          {10035, "WSAEWOULDBLOCK"},
        {10036, "WSAEINPROGRESS"},  {10037, "WSAEALREADY"},        {10038, "WSAENOTSOCK"},
        {10039, "WSAEDESTADDRREQ"}, {10040, "WSAEMSGSIZE"},        {10041, "WSAEPROTOTYPE"},
        {10042, "WSAENOPROTOOPT"},  {10043, "WSAEPROTONOSUPPORT"}, {10044, "WSAESOCKTNOSUPPORT"},
        {10045, "WSAEOPNOTSUPP"},   {10046, "WSAEPFNOSUPPORT"},    {10047, "WSAEAFNOSUPPORT"},
        {10048, "WSAEADDRINUSE"},   {10049, "WSAEADDRNOTAVAIL"},   {10050, "WSAENETDOWN"},
        {10051, "WSAENETUNREACH"},  {10052, "WSAENETRESET"},       {10053, "WSAECONNABORTED"},
        {10054, "WSAECONNRESET"},   {10055, "WSAENOBUFS"},         {10056, "WSAEISCONN"},
        {10057, "WSAENOTCONN"},     {10058, "WSAESHUTDOWN"},       {10059, "WSAETOOMANYREFS"},
        {10060, "WSAETIMEDOUT"},    {10061, "WSAECONNREFUSED"},    {10062, "WSAELOOP"},
        {10063, "WSAENAMETOOLONG"}, {10064, "WSAEHOSTDOWN"},       {10065, "WSAEHOSTUNREACH"},
        {10066, "WSAENOTEMPTY"},    {10067, "WSAEPROCLIM"},        {10068, "WSAEUSERS"},
        {10069, "WSAEDQUOT"},       {10070, "WSAESTALE"},          {10071, "WSAEREMOTE"},
        {10091, "WSASYSNOTREADY"},  {10092, "WSAVERNOTSUPPORTED"}, {10093, "WSANOTINITIALISED"},
        {10101, "WSAEDISCON"},
    };
    const auto it = names.find(code);
    // The result is a new std::string built from the table's literal, so callers may keep it.
    return it == names.end() ? "?????" : it->second;
}

int socketErrorCode(int errnoValue) {
    // Several errno values can share one code: EPIPE and ESHUTDOWN both give 10058. EAGAIN stands
    // for the would-block case; on Linux EWOULDBLOCK has the same value, so it needs no entry of
    // its own.
    static const std::map<int, int> codes{
        {EINTR, 10004},           {EBADF, 10009},        {EACCES, 10013},
        {EFAULT, 10014},          {EINVAL, 10022},       {EMFILE, 10024},
        {EAGAIN, 10035},          {EINPROGRESS, 10036},  {EALREADY, 10037},
        {ENOTSOCK, 10038},        {EDESTADDRREQ, 10039}, {EMSGSIZE, 10040},
        {EPROTOTYPE, 10041},      {ENOPROTOOPT, 10042},  {EPROTONOSUPPORT, 10043},
        {ESOCKTNOSUPPORT, 10044}, {EOPNOTSUPP, 10045},   {EPFNOSUPPORT, 10046},
        {EAFNOSUPPORT, 10047},    {EADDRINUSE, 10048},   {EADDRNOTAVAIL, 10049},
        {ENETDOWN, 10050},        {ENETUNREACH, 10051},  {ENETRESET, 10052},
        {ECONNABORTED, 10053},    {ECONNRESET, 10054},   {ENOBUFS, 10055},
        {EISCONN, 10056},         {ENOTCONN, 10057},     {ESHUTDOWN, 10058},
        {EPIPE, 10058},           {ETOOMANYREFS, 10059}, {ETIMEDOUT, 10060},
        {ECONNREFUSED, 10061},    {ELOOP, 10062},        {ENAMETOOLONG, 10063},
        {EHOSTDOWN, 10064},       {EHOSTUNREACH, 10065}, {ENOTEMPTY, 10066},
        {EUSERS, 10068},          {EDQUOT, 10069},       {ESTALE, 10070},
        {EREMOTE, 10071},
    };
    // Zero is handled first because it is not a key of the table and would otherwise become 20000.
    if (errnoValue == 0) return 0;
    const auto it = codes.find(errnoValue);
    return it == codes.end() ? 20000 + errnoValue : it->second;
}

}  // namespace kartevo::update
