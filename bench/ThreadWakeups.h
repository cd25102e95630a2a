#pragma once

#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>

#include <cstdio>

// Context switches of every thread of this process (/proc/self/task): a
// thread that sleeps and wakes up switches out once per wake-up.
struct ThreadWakeups
{
    QMap<QString, qint64> byThread; // "name/tid"

    static ThreadWakeups Now()
    {
        ThreadWakeups now;
        const QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
            QFile status(tasks.filePath(tid + QStringLiteral("/status")));
            if (!comm.open(QIODevice::ReadOnly) || !status.open(QIODevice::ReadOnly))
                continue;
            qint64 switches = 0;
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.contains("ctxt_switches:"))
                    switches += line.split(':').value(1).trimmed().toLongLong();
            now.byThread.insert(QString::fromUtf8(comm.readAll().trimmed()) + '/' + tid, switches);
        }
        return now;
    }

    // Wake-ups per minute of each thread that woke up since before.
    void PrintSince(const ThreadWakeups &before, double perMinute) const
    {
        qint64 total = 0;
        for (auto it = byThread.cbegin(); it != byThread.cend(); ++it) {
            const qint64 woke = it.value() - before.byThread.value(it.key(), 0);
            total += woke;
            if (woke > 0)
                std::printf("  wake-ups/min %8.0f  %s\n", woke * perMinute, qPrintable(it.key()));
        }
        std::printf("  wake-ups/min %8.0f  all threads\n", total * perMinute);
    }
};
