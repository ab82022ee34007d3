#pragma once

#include <QString>

// The full path of the data file; fileName is "/data.twd".
QString GetDataPath(const QString& fileName);
