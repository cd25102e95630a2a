#pragma once

#include <QString>

// The part of the instance channel's name that both systems share:
// "quillmoret-" and a short hash of the library's folder, so that each
// library has its own channel.
QString InstanceChannelName(const QString &dataFolder);
