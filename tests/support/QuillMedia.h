#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A media file as content servers hold it: the 184-byte header of version 3,
// then a container that ffmpeg makes from `arguments` (inputs and codecs)
// into `folder` under `name`. Empty when ffmpeg fails.
QByteArray MakeQuillMedia(const QString &folder, const QString &name, const QStringList &arguments);
