#pragma once

#include <QString>
#include <QVariant>

// The first value of one statement on a program's database file, on a
// connection of its own that is closed again at once, so that the program
// may go on using the file meanwhile.
QVariant QueryProgramDatabase(const QString &file, const QString &sql);
