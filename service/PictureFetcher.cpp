#include "PictureFetcher.h"

#include "CoursePicture.h"
#include "ServiceLog.h"
#include "ServiceNetwork.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>

#include <memory>

namespace {
// Course pictures are photographs and drawings of a few hundred kilobytes;
// a body far beyond that is broken and would only fill the disk.
constexpr qint64 kMaxPictureBytes = 16 * 1024 * 1024;

// A picture on disk counts only when it could have been stored here.
bool IsPresent(const QString &path)
{
    const QFileInfo file(path);
    return file.exists() && file.size() <= kMaxPictureBytes;
}

// One picture on its way: the temporary file beside its place and the bytes
// received so far.
struct Download
{
    explicit Download(const QString &path) : file(path) {}

    // A short or failed write cancels the file, so it can never be committed.
    void Append(const QByteArray &bytes)
    {
        received += bytes.size();
        if (received > kMaxPictureBytes) {
            file.cancelWriting();
            return;
        }
        if (!file.isOpen() && !file.open(QIODevice::WriteOnly))
            return;
        if (file.write(bytes) != bytes.size())
            file.cancelWriting();
    }

    QSaveFile file;
    qint64 received = 0;
};
}

PictureFetcher::PictureFetcher(QNetworkAccessManager &network, QObject *parent)
    : QObject(parent)
    , m_network(network)
{
}

void PictureFetcher::Fetch(const QString &folder, const QString &name, std::function<void()> done)
{
    if (!QDir::isAbsolutePath(folder) || !IsPlainFileName(name) || IsPresent(QDir(folder).filePath(name))) {
        if (!IsPlainFileName(name) && !name.isEmpty())
            qCInfo(lcService) << "not fetching a picture that is not a plain file name:" << name;
        if (done)
            done();
        return;
    }

    ++m_pending;
    QNetworkReply *reply = m_network.get(QNetworkRequest(PictureAddress(name)));
    AbortWhenLarger(reply, kMaxPictureBytes);
    auto download = std::make_shared<Download>(QDir(folder).filePath(name));
    // Body parts are written as they arrive, so a large picture is never held whole.
    connect(reply, &QNetworkReply::readyRead, this, [reply, download] {
        if (Delivered(reply))
            download->Append(reply->readAll());
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, download, name, done = std::move(done)] {
        --m_pending;
        bool written = false;
        if (Delivered(reply)) {
            download->Append(reply->readAll());
            written = ReceivedWhole(reply, download->received) && download->received <= kMaxPictureBytes
                      && download->file.isOpen() && download->file.commit();
        }
        if (!written) {
            download->file.cancelWriting();
            qCInfo(lcService) << "picture" << name << "not stored:" << reply->errorString()
                              << download->file.errorString();
        }
        if (done)
            done();
    });
}

void PictureFetcher::FetchAll(const QString &folder, const QJsonArray &data,
                              const std::function<void(const QString &folder, const QString &name)> &done)
{
    for (const QString &name : PictureNames(data)) {
        if (done)
            Fetch(folder, name, [done, folder, name] { done(folder, name); });
        else
            Fetch(folder, name);
    }
}

QStringList PictureNames(const QJsonArray &data)
{
    QStringList names;
    for (const QJsonValue &value : data) {
        const QJsonObject entry = value.toObject();
        if (entry.contains(QLatin1String("items")))
            names += PictureNames(entry.value(QLatin1String("items")).toArray());
        if (entry.contains(QLatin1String("img")))
            names.append(entry.value(QLatin1String("img")).toString());
        for (const QJsonValue &name : entry.value(QLatin1String("imgs")).toArray())
            names.append(name.toString());
    }
    return names;
}
