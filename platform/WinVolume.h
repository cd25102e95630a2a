#pragma once

#include <QString>

// The volume that holds a path on Windows, asked of the system directly so
// that quotas, mounted folders and drives without a label come out as
// Explorer shows them. The path need not exist yet.

// Bytes this user may still write there; -1 if the volume cannot be asked.
qint64 WinFreeSpace(const QString &path);
// Its label, or its root ("D:\") when it has none; empty if unknown.
QString WinVolumeName(const QString &path);
