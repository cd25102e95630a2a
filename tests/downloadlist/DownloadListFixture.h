#pragma once

#include "Config.h"
#include "Database.h"
#include "LinuxPlatform.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

// Records the pages the screen asks the desktop to open, and plays the
// system's notice that it woke from sleep.
class RecordingPlatform : public LinuxPlatform
{
public:
    bool OpenUrl(const QUrl &url) override
    {
        urls << url;
        return true;
    }
    void WatchWake(QObject *owner, std::function<void()> woke) override { m_wakes.append({owner, std::move(woke)}); }
    void Wake()
    {
        for (const auto &wake : qAsConst(m_wakes))
            if (wake.first)
                wake.second();
    }
    QList<QUrl> urls;

private:
    QList<QPair<QPointer<QObject>, std::function<void()>>> m_wakes;
};

// A fresh database in a temporary data folder, the settings object and a
// desktop that records instead of opening.
class DownloadListFixture
{
public:
    static constexpr char kSegment[] = "0123456789abcdef0123456789abcdef";
    static constexpr char kDomain[] = "cdn.quill.test";

    bool Open()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        if (!OpenDatabase(m_dir->filePath("profile")))
            return false;
        m_config.reset();
        m_config = std::make_unique<Config>();
        Platform::Install(&platform);
        return true;
    }

    QString Path(const QString &name) const { return m_dir->filePath(name); }

    // Puts a course into the library; its group knows the content domain
    // unless groupInfo says otherwise.
    static void AddCourse(const QByteArray &lid, const QByteArray &cid, const QString &folder,
                          const QJsonObject &groupInfo = {{"dom", QStringLiteral(".%1/").arg(kDomain)},
                                                          {"path", kSegment}})
    {
        if (!folder.isEmpty())
            QDir().mkpath(folder);
        QSqlQuery query;
        query.prepare("INSERT OR REPLACE INTO licenses (lid, user, info) VALUES (?, '{}', ?)");
        query.addBindValue(lid);
        query.addBindValue(QString::fromUtf8(QJsonDocument(groupInfo).toJson(QJsonDocument::Compact)));
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        query.prepare("INSERT INTO courses (lid, cid, info, path, last) VALUES (?, ?, '{}', ?, 0)");
        query.addBindValue(lid);
        query.addBindValue(cid);
        query.addBindValue(folder);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    }

    static int TableRows()
    {
        QSqlQuery query("SELECT COUNT(*) FROM downloads");
        return query.next() ? query.value(0).toInt() : -1;
    }

    RecordingPlatform platform;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Config> m_config;
};
