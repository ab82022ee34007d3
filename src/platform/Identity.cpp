/*
 * Reads the effective user's login name from the passwd database and the host name, decoding each
 * from the local 8-bit encoding.
 */
#include "Identity.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <vector>

bool GetUserName(QString& name) {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return false;
    name = QString::fromLocal8Bit(found->pw_name);
    return true;
}

bool GetComputerName(QString& name) {
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host) != 0)
        return false;
    // A host name that fills the buffer may come back unterminated, so the last byte is set to end
    // it.
    host[HOST_NAME_MAX] = '\0';
    name = QString::fromLocal8Bit(host);
    return true;
}
