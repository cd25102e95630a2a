#pragma once

#include <QString>

// The nearest folder that exists on the way up from path (path itself when it
// is one): the system's volume queries need an existing path, while the
// program asks about files and folders it is about to make.
QString NearestExistingFolder(const QString &path);
