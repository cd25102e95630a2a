/*
 * Asks the service for two build numbers and turns them into one code for the caller. A failed,
 * cut-off or oversized answer is logged and reported as no error, so a broken check never looks
 * like an update.
 */
#include "UpdateCheck.h"

#include "Deployment.h"
#include "ErrorCodes.h"
#include "ServiceLog.h"
#include "ServiceNetwork.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
// The answer is two small numbers.
constexpr qint64 kMaxAnswerBytes = 4096;
}

int UpdateCode(const QByteArray &answer, int build)
{
    const QList<QByteArray> parts = answer.split('-');
    if (parts.size() != 2)
        return kNoError;
    // Unparsable numbers read as 0.
    const int minimum = parts.at(0).trimmed().toInt(nullptr, 10);
    const int latest = parts.at(1).trimmed().toInt(nullptr, 10);
    // For "120-150", build 150 needs nothing, build 130 gets an available update and build 110 a
    // required one.
    if (latest <= build)
        return kNoError;
    return minimum > build ? kUpdateRequired : kUpdateAvailable;
}

void CheckForUpdate(QNetworkAccessManager &network, QObject *context, std::function<void(int code)> report)
{
    QNetworkReply *reply = network.get(QNetworkRequest(UpdateCheckAddress()));
    AbortWhenLarger(reply, kMaxAnswerBytes);
    // With context as receiver, report is not run once that object is destroyed.
    QObject::connect(reply, &QNetworkReply::finished, context, [reply, report = std::move(report)] {
        int code = kNoError;
        const QByteArray answer = reply->readAll();
        if (Delivered(reply) && ReceivedWhole(reply, answer.size()) && answer.size() <= kMaxAnswerBytes)
            code = UpdateCode(answer, kBuildNumber);
        else
            qCInfo(lcService) << "update check failed:" << reply->errorString();
        report(code);
    });
}
