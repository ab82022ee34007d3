#include "TestSupport.h"

#include "platform/Registry.h"

FakeClock::FakeClock() {
    setCurrentClock(this);
}

FakeClock::~FakeClock() {
    setCurrentClock(nullptr);
}

void FakeClock::advance(quint32 ms) {
    tick += ms;
    now = now.addMSecs(ms);
}

bool FakeClock::GetLastInputInfo(quint32& t) {
    if (lastInputFails)
        return false;
    t = lastInput;
    return true;
}

TempRegistry::TempRegistry() : m_previous(qgetenv("TICKWELL_REGISTRY_DIR")) {
    qputenv("TICKWELL_REGISTRY_DIR", m_dir.path().toLocal8Bit());
}

TempRegistry::~TempRegistry() {
    if (m_previous.isEmpty())
        qunsetenv("TICKWELL_REGISTRY_DIR");
    else
        qputenv("TICKWELL_REGISTRY_DIR", m_previous);
}

QString TempRegistry::userHive() const {
    return RegHiveFilePath(HKEY_CURRENT_USER);
}
