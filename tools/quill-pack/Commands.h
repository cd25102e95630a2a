#pragma once

#include <QStringList>

// The two jobs of quill-pack. Each takes the full argument list (program name
// first, without the "overlay" word) and returns the process exit code.
namespace quillpack {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // the work could not be done
constexpr int kExitUsage = 2;   // the command line is wrong

enum class CommandLine { Ok, Help, Wrong };

int RunPack(const QStringList &arguments);
int RunOverlay(const QStringList &arguments);

// Prints "quill-pack: message" to the error stream.
void Complain(const QString &message);

} // namespace quillpack
