#pragma once

#include <QJsonArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QNetworkAccessManager;

// Every picture name a data document gives, in the order FetchAll fetches
// them: for each element, the names of its "items" first, then "img", then
// each of "imgs". Names are as written; Fetch refuses the unusable ones.
QStringList PictureNames(const QJsonArray &data);

// Makes sure the pictures a course names exist in its "data" folder,
// downloading the missing ones from the course service. All downloads run at
// once on the shared network access manager. A picture is written to a
// temporary file beside its place and renamed into place only when the whole
// body arrived and was written, so a failed download or write leaves nothing
// and is tried again next time. A picture beyond a sane size is never stored,
// and one found on disk beyond it does not count. Interface thread only.
class PictureFetcher : public QObject
{
    Q_OBJECT

public:
    explicit PictureFetcher(QNetworkAccessManager &network, QObject *parent = nullptr);

    // Makes sure picture `name` is in `folder`, then runs done (which may be
    // empty). Names that are not plain file names are never requested.
    void Fetch(const QString &folder, const QString &name, std::function<void()> done = {});
    // Every picture of PictureNames(data); each one's fetch ends with
    // done(folder, name) when done is given.
    void FetchAll(const QString &folder, const QJsonArray &data,
                  const std::function<void(const QString &folder, const QString &name)> &done = {});

    // Downloads still running.
    int Pending() const { return m_pending; }

private:
    QNetworkAccessManager &m_network;
    int m_pending = 0;
};
