#pragma once

#include "Answer.h"

#include <QByteArray>
#include <QString>

// The control endpoint under "/_dev/" on the service host: tests read and
// replace the fault rules and read the request log while the server runs.
namespace devserver {

class FaultSet;
class RequestLog;

constexpr char kControlPrefix[] = "/_dev/";

Answer AnswerControl(FaultSet &faults, RequestLog &log, const QByteArray &method, const QString &path,
                     const QByteArray &body);

} // namespace devserver
