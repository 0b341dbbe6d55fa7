#pragma once

#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QString>

namespace velkfuzz {

// A scratch folder for the whole run; each input is written into it as
// the file the reader expects.
QString scratchFolder();
// Writes the input to name in the scratch folder and answers the path.
QString writeInput(const QString &name, const uint8_t *data, size_t size);
// Stops the run with a message when a property of the input fails.
[[noreturn]] void fail(const char *what);

} // namespace velkfuzz
