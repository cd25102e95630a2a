// The real window against the real devserver at the device scale that
// QT_SCALE_FACTOR sets (CTest runs this at 1.5 and at 2): on every screen,
// in each interface language, every shown text fits its widget and every
// icon has as many pixels as the screen gives its place.
// With QL_SCREENSHOTS=<absolute folder>, a run at 2 saves the pictures of
// the docs there, in English and in Farsi.

#include "Config.h"
#include "FitProblems.h"
#include "Languages.h"
#include "ScreenWalk.h"
#include "ServiceTestbed.h"
#include "Startup.h"
#include "Win.h"

#include <QApplication>
#include <QDir>
#include <QTranslator>
#include <QtTest>

namespace {
// The screens the docs show, by the file names of their pictures.
const QHash<QString, QString> kPictured{{QStringLiteral("courses list"), QStringLiteral("courses")},
                                        {QStringLiteral("player"), QStringLiteral("playing")},
                                        {QStringLiteral("exam, before the start"), QStringLiteral("exam")}};

void SaveScreenshot(Win &win, const QString &screen, const QString &language)
{
    const QString folder = qEnvironmentVariable("QL_SCREENSHOTS");
    if (folder.isEmpty() || !kPictured.contains(screen) || !qFuzzyCompare(win.devicePixelRatioF(), 2)
        || (language != QLatin1String("English") && language != QLatin1String("Farsi")))
        return;
    const QString name =
        QStringLiteral("scale200-%1-%2.png").arg(kPictured.value(screen), language.toLower());
    QVERIFY(win.grab().save(QDir(folder).filePath(name)));
}
} // namespace

class TestScaledScreens : public QObject
{
    Q_OBJECT

private:
    ServiceTestbed m_bed;
    QByteArray m_clip;

private slots:
    void initTestCase()
    {
        // Without a scale above 1 nothing here would be tested.
        QVERIFY2(qApp->devicePixelRatio() > 1, "run with QT_SCALE_FACTOR above 1");
        PrepareApplication();
        QVERIFY2(m_bed.Start(), qPrintable(m_bed.Error()));
        m_clip = ServiceTestbed::ClipFile(4, QStringLiteral("160x120"));
        QVERIFY(!m_clip.isEmpty());
    }

    void everyScreenFits_data()
    {
        QTest::addColumn<QString>("language");
        for (const QString &language : InterfaceLanguages())
            QTest::newRow(qPrintable(language)) << language;
    }
    void everyScreenFits()
    {
        QFETCH(QString, language);
        m_bed.Reset();
        QVERIFY(m_bed.AddLearnerCourse(m_clip, 4));
        Config config;
        QTranslator translator;
        config.ltr = LoadTranslation(translator, language);
        QVERIFY(!translator.isEmpty());
        QApplication::installTranslator(&translator);
        const auto removeTranslator = qScopeGuard([&] { QApplication::removeTranslator(&translator); });

        ScreenProblems problems;
        Win win;
        WalkEveryScreen(win, [&](const QString &screen) {
            for (QWidget *widget : ShownWidgets())
                for (const QString &problem : FitProblems(widget))
                    problems.Add(WidgetPath(widget) + ": " + problem, screen);
            SaveScreenshot(win, screen, language);
        });
        if (QTest::currentTestFailed())
            return;
        const int count = problems.Report();
        QVERIFY2(count == 0, qPrintable(QStringLiteral("%1 texts or icons that do not fit, listed above").arg(count)));
    }
};

int main(int argc, char *argv[])
{
    // The program's own toolkit set-up, which must come before the application.
    PrepareToolkit();
    QApplication app(argc, argv);
    TestScaledScreens test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scaledscreens.moc"
