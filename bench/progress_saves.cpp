// One hour of a lesson as the progress saves see it: a position report every
// second and a save every ten, on a database in the folder given (default: a
// temporary folder). Prints the statements run and what the process wrote,
// from /proc/self/io; run it under `strace -c -e trace=fsync,fdatasync,pwrite64`
// for the system calls (docs/performance.md).

#include "Config.h"
#include "Database.h"
#include "PlaybackPositions.h"
#include "ProgressSaves.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kHourSeconds = 3600;
constexpr int kSaveEverySeconds = ProgressSaves::kSaveEveryMs / 1000;

// A field of /proc/self/io ("wchar", "syscw", "write_bytes").
qint64 ProcessIo(const char *field)
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith(QByteArray(field) + ':'))
            return line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) + QStringLiteral("/progress-XXXXXX") : QString());
    if (!dir.isValid() || !OpenDatabase(dir.path()))
        return 1;
    Config config;
    PlaybackPositions positions;
    ProgressSaves saves(positions);
    const QByteArray id = QByteArray::fromHex("5f00000000000000000000e1");
    saves.Begin(id);
    positions.OnPosition(PlaybackPositions::kItemStarts, false);

    const qint64 wchar = ProcessIo("wchar"), syscw = ProcessIo("syscw"), written = ProcessIo("write_bytes");
    int statements = 0;
    for (int second = 0; second <= kHourSeconds; ++second) {
        positions.OnPosition(second, false);
        if (second > 0 && second % kSaveEverySeconds == 0) {
            saves.Save();
            ++statements;
        }
    }
    std::printf("%d saves in an hour of playing: %lld bytes handed to write calls in %lld calls, "
                "%lld bytes reached the block layer; database file %lld bytes\n",
                statements, ProcessIo("wchar") - wchar, ProcessIo("syscw") - syscw,
                ProcessIo("write_bytes") - written, QFileInfo(dir.filePath(QStringLiteral("ql5.db"))).size());
    return 0;
}
