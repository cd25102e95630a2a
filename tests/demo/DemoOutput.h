#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// What tools/make-demo.sh wrote into one folder, read the way the devserver
// and the player read it.
class DemoOutput
{
public:
    explicit DemoOutput(const QString &root) : root_(root) {}

    // One media file a media entry names: "<id>.quill" or "<id>L.quill".
    struct MediaFile
    {
        QString cid;
        QString file;
        QString type;   // "vid" or "aud"
        qint64 size;    // "size" element of the variant
        int mask;       // "cdn" element of the variant, as the player reads it (below 1: 1)
        int timeMs;
        QJsonArray chapters;
    };

    QString Root() const { return root_; }
    QString Server() const { return root_ + QStringLiteral("/server"); }
    QString Library() const { return root_ + QStringLiteral("/library"); }
    QString PackagePath() const { return root_ + QStringLiteral("/demo.qlcourse"); }
    QJsonObject Package() const;
    QString Lid() const;
    QStringList Cids() const;
    QString GroupDir() const;
    QString CourseDir(const QString &cid) const;
    QJsonObject Json(const QString &path) const;
    QJsonArray Data(const QString &cid) const;
    // Every variant of every media entry that some server holds.
    QList<MediaFile> MediaFiles() const;
    // Content server k's copy of a file: media/s<k>/<file> when that exists,
    // else media/<file>; empty when neither exists.
    QString ServerCopy(const QString &cid, int server, const QString &file) const;
    // The content domain without its leading "." and trailing "/".
    QString Domain() const;

private:
    QString root_;
};

QByteArray ReadFile(const QString &path);
// 184 or 186 by the version byte; 0 for a version above 3.
int HeaderLength(const QByteArray &file);
QList<int> ServersOf(int mask);
