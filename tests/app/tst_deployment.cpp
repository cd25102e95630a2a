/*
 * Checks which addresses Deployment gives with and without its settings file, and what the Linux
 * platform reports about folders and volumes. Load replaces the shared settings and Get returns
 * them, so each test loads its own file before it looks. The platform test needs no settings.
 */
#include "Deployment.h"
#include "LinuxPlatform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestDeployment : public QObject
{
    Q_OBJECT

private slots:
    void productionDefaults()
    {
        // An absent file is no error; it leaves the built-in values.
        Deployment::Load(QStringLiteral("/nonexistent/deployment.ini"));
        const Deployment &d = Deployment::Get();
        QCOMPARE(d.ServiceAddress().toString(), QStringLiteral("https://api.quillmoret.com/?p=1&v=32&u="));
        // The "#" must stay the start of a fragment and not be escaped as part of the path.
        QCOMPARE(d.HelpPage(QStringLiteral("/player/help/#e12")).toString(),
                 QStringLiteral("https://api.quillmoret.com/player/help/#e12"));
        QVERIFY(d.proxy.isEmpty());
    }

    void fileOverrides()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("deployment.ini"));
        Write(path, "service=http://127.0.0.1:8123\nproxy=http://127.0.0.1:8124\nweb_host=web.test\n");
        Deployment::Load(path);
        const Deployment &d = Deployment::Get();
        // The service is given without a path, so "/" is added before the query.
        QCOMPARE(d.ServiceAddress().toString(), QStringLiteral("http://127.0.0.1:8123/?p=1&v=32&u="));
        QCOMPARE(d.helpHost, QStringLiteral("127.0.0.1")); // follows the service unless set
        QCOMPARE(d.webHost, QStringLiteral("web.test"));
        // Not named in the file, so it keeps its default.
        QCOMPARE(d.homeHost, QStringLiteral("quillmoret.com"));
        QCOMPARE(d.proxy, QStringLiteral("http://127.0.0.1:8124"));

        // A broken service address keeps the default; a later load starts afresh.
        Write(path, "service=::not a url::\n");
        Deployment::Load(path);
        QCOMPARE(Deployment::Get().service.host(), QStringLiteral("api.quillmoret.com"));
        QVERIFY(Deployment::Get().proxy.isEmpty());
    }

    void freeSpaceOfFolderNotYetCreated()
    {
        QTemporaryDir dir;
        LinuxPlatform platform;
        // Neither a nor b exists, so the search has to climb up to the temporary folder.
        const QString missing = dir.filePath(QStringLiteral("a/b/c.quill"));
        // The nearest existing folder decides the volume; other tests write
        // meanwhile, so the free bytes are compared loosely.
        QVERIFY(platform.FreeSpace(missing) > 0);
        // Allows a difference of up to 1 GiB.
        QVERIFY(qAbs(platform.FreeSpace(missing) - platform.FreeSpace(dir.path())) < 1024LL * 1024 * 1024);
        QVERIFY(!platform.VolumeName(missing).isEmpty());
        QCOMPARE(platform.VolumeName(missing), platform.VolumeName(dir.path()));
        QVERIFY(platform.DataFolder().endsWith(QStringLiteral("/Quillmoret")));
    }

private:
    static void Write(const QString &path, const QByteArray &text)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
};

QTEST_GUILESS_MAIN(TestDeployment)
#include "tst_deployment.moc"
