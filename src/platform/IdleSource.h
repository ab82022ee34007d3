#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// One place the latest keyboard or mouse input can be learnt from. A source answers with the
// milliseconds since that input, or with nothing when it could not answer this time: it has
// not been asked for the last time, and may answer at the next reading.
class IdleSource {
public:
    virtual ~IdleSource() = default;

    // The name the about window shows.
    virtual QString name() const = 0;
    virtual std::optional<quint64> idleMilliseconds() = 0;
};
