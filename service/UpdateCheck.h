#pragma once

#include <QByteArray>

#include <functional>

class QNetworkAccessManager;
class QObject;

// What an update-check answer "M-L" (minimum supported build, latest build)
// means for the build `build`: 0 nothing to say, the "update available" code
// or the "update required" code. Anything but two numbers joined by "-" is 0.
int UpdateCode(const QByteArray &answer, int build);

// Asks the course service once which builds exist; report receives the code
// for this build (0 also when the service cannot be reached). Runs nothing
// once `context` is gone.
void CheckForUpdate(QNetworkAccessManager &network, QObject *context, std::function<void(int code)> report);
