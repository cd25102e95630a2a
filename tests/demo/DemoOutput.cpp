/*
 * Nothing is cached, so a folder that is made again is seen by the next call. The package document
 * gives the group and course ids, the ids give the folders under the server root, and from those
 * come the JSON documents and the media copies. No error is reported: an unreadable or malformed
 * document comes back as an empty object, array or string, which the caller has to check.
 */
#include "DemoOutput.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int HeaderLength(const QByteArray &file)
{
    if (file.isEmpty())
        return 0;
    // Even versions have the longer header. An empty file and an unknown version both give 0, so
    // callers can test for one value.
    switch (quint8(file[0])) {
    case 0: case 2: return 186;
    case 1: case 3: return 184;
    default: return 0;
    }
}

QList<int> ServersOf(int mask)
{
    // Bit k stands for server k, in ascending order: mask 10 (binary 1010) gives servers 1 and 3.
    // Bits from 10 up are ignored, so 1024 gives an empty list.
    QList<int> servers;
    for (int k = 0; k < 10; ++k)
        if (mask & (1 << k))
            servers << k;
    return servers;
}

QJsonObject DemoOutput::Package() const
{
    return QJsonDocument::fromJson(ReadFile(PackagePath())).object();
}

QString DemoOutput::Lid() const
{
    return Package().value(QLatin1String("group"))["lid"].toString();
}

QStringList DemoOutput::Cids() const
{
    QStringList cids;
    for (const QJsonValue &course : Package().value(QLatin1String("courses")).toArray())
        cids << course["cid"].toString();
    return cids;
}

QString DemoOutput::GroupDir() const
{
    return Server() + QStringLiteral("/groups/") + Lid();
}

QString DemoOutput::CourseDir(const QString &cid) const
{
    return GroupDir() + QStringLiteral("/courses/") + cid;
}

QJsonObject DemoOutput::Json(const QString &path) const
{
    return QJsonDocument::fromJson(ReadFile(path)).object();
}

QJsonArray DemoOutput::Data(const QString &cid) const
{
    return QJsonDocument::fromJson(ReadFile(CourseDir(cid) + QStringLiteral("/data.json"))).array();
}

QList<DemoOutput::MediaFile> DemoOutput::MediaFiles() const
{
    QList<MediaFile> files;
    for (const QString &cid : Cids()) {
        for (const QJsonValue &entry : Data(cid)) {
            const QString type = entry["type"].toString();
            const QJsonArray cdn = entry["cdn"].toArray();
            if ((type != QLatin1String("vid") && type != QLatin1String("aud")) || cdn.isEmpty())
                continue;
            for (int variant = 0; variant < 2; ++variant) {
                // Read as a double because toInt() gives 0 for a number beyond the range of int.
                const qint64 size = qint64(entry["size"][variant].toDouble());
                // Size 0 means that the entry has no "L" variant. Variant 0 is listed even with
                // size 0, so that a check on the list can notice it.
                if (variant == 1 && size == 0)
                    continue;
                const QString file = entry["_id"].toString() + (variant ? QStringLiteral("L.quill") : QStringLiteral(".quill"));
                files.append({cid, file, type, size, qMax(1, cdn[variant].toInt()), entry["time"].toInt(),
                              entry["items"].toArray()});
            }
        }
    }
    return files;
}

QString DemoOutput::ServerCopy(const QString &cid, int server, const QString &file) const
{
    const QString media = CourseDir(cid) + QStringLiteral("/media/");
    for (const QString &path : {media + QStringLiteral("s%1/").arg(server) + file, media + file})
        if (QFile::exists(path))
            return path;
    return {};
}

QString DemoOutput::Domain() const
{
    QString dom = Json(GroupDir() + QStringLiteral("/info.json"))["dom"].toString();
    if (dom.startsWith(QLatin1Char('.')))
        dom.remove(0, 1);
    if (dom.endsWith(QLatin1Char('/')))
        dom.chop(1);
    return dom;
}
