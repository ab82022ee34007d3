#include "modDataPath.h"

// Not written yet: no data file is located, so the path is always empty.
QString GetDataPath(const QString& /*fileName*/) {
    return {};
}
