#pragma once

#include <QString>
#include <cstring>
#include <stdexcept>

namespace platform {

// A trapped error: where it was raised (the component or part of the program) and what went
// wrong, as the platform or the component says it. Handlers show both in the error box.
class Error : public std::runtime_error {
public:
    Error(QString source, QString description)
        : std::runtime_error(description.toStdString())
        , source_(std::move(source))
        , description_(std::move(description)) {}

    const QString& source() const noexcept { return source_; }
    const QString& description() const noexcept { return description_; }

private:
    QString source_;
    QString description_;
};

// The system's own words for the error number `error` ("No space left on device").
inline QString systemErrorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The description of a caught error, as a box that shows only the description gives it: a
// platform::Error's own description, else the exception's what() text.
inline QString Description(const std::exception& e) {
    const auto* error = dynamic_cast<const Error*>(&e);
    return error ? error->description() : QString::fromLocal8Bit(e.what());
}

} // namespace platform
