/*
 * Tests how the settings choose a video output and when a change of settings calls for a new one.
 * Each test writes to the shared config, creates an output or a shader source from it, and checks
 * the outcome; init restores the defaults in between. The config needs an open database, so
 * initTestCase opens one in a temporary directory first.
 */
#include "Config.h"
#include "Database.h"
#include "MVideoC.h"
#include "MVideoG.h"
#include "MVideoShaders.h"
#include "VideoOutput.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestVideoOutput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(OpenDatabase(m_dir.path()));
        m_config = std::make_unique<Config>();
    }

    void init()
    {
        // Data rows change these settings, so each row starts from the painter and quality 1.
        m_config->vgpu = false;
        m_config->vquality = 1;
    }

    void createdBySetting_data()
    {
        QTest::addColumn<bool>("gpu");
        QTest::newRow("painter") << false;
        QTest::newRow("OpenGL") << true;
    }
    void createdBySetting()
    {
        QFETCH(bool, gpu);
        m_config->vgpu = gpu;
        QWidget area;
        // Added before the output, so the output has to move itself beneath an existing sibling.
        new QLabel(QStringLiteral("overlay"), &area);
        area.show();

        // Declared after the area and so destroyed first. The other way round the area would
        // delete its child widget and this pointer would delete it again.
        std::unique_ptr<MVideo> output(CreateVideoOutput(&area));
        QWidget *widget = output->Widget();
        QCOMPARE(dynamic_cast<MVideoG *>(output.get()) != nullptr, gpu);
        QCOMPARE(dynamic_cast<MVideoC *>(output.get()) != nullptr, !gpu);
        QCOMPARE(widget->parentWidget(), &area);
        QVERIFY(widget->isHidden());
        QCOMPARE(area.children().indexOf(widget), 0); // stacked below the overlay

        output.reset();
        // Only the label is left, which proves that destroying the output removed its widget from
        // the area.
        QCOMPARE(area.findChildren<QWidget *>().size(), 1);
    }

    void outdated_data()
    {
        QTest::addColumn<bool>("hasOutput");
        QTest::addColumn<bool>("gpu");
        QTest::addColumn<int>("quality");
        QTest::addColumn<bool>("outdated");
        // The settings match here, so the missing output alone makes it outdated.
        QTest::newRow("no output yet") << false << false << 1 << true;
        QTest::newRow("unchanged") << true << false << 1 << false;
        QTest::newRow("GPU switched on") << true << true << 1 << true;
        QTest::newRow("quality changed") << true << false << 3 << true;
    }
    void outdated()
    {
        QFETCH(bool, hasOutput);
        QFETCH(bool, gpu);
        QFETCH(int, quality);
        QFETCH(bool, outdated);
        QWidget area;
        std::unique_ptr<MVideo> output(hasOutput ? CreateVideoOutput(&area) : nullptr);
        // Taken before the settings change below, so it stands for what the output was made with.
        const VideoOutputSettings recorded = VideoOutputSettings::Current();
        QCOMPARE(recorded.hardwareDecoding, 0);

        m_config->vgpu = gpu;
        m_config->vquality = quality;
        QCOMPARE(VideoOutputOutdated(output.get(), recorded), outdated);
    }

    void fragmentPrecision_data()
    {
        QTest::addColumn<bool>("openGLES");
        QTest::addColumn<int>("quality");
        QTest::addColumn<QString>("prefix");
        // Desktop shaders get no precision line, whatever the quality.
        QTest::newRow("desktop") << false << 3 << QString();
        QTest::newRow("ES, high") << true << 1 << QStringLiteral("precision highp float;");
        QTest::newRow("ES, medium") << true << 2 << QStringLiteral("precision mediump float;");
        QTest::newRow("ES, low") << true << 3 << QStringLiteral("precision lowp float;");
    }
    void fragmentPrecision()
    {
        QFETCH(bool, openGLES);
        QFETCH(int, quality);
        QFETCH(QString, prefix);
        const QString source = videoshaders::Fragment(openGLES, quality);
        // Cuts out what stands before the first "varying". If that word were missing, left(-1)
        // would return the whole source and the comparison would fail.
        QCOMPARE(source.left(source.indexOf(QLatin1String("varying"))), prefix);
        // The placeholder for the precision must have been filled in, even when it is filled with
        // nothing.
        QVERIFY(!source.contains(QLatin1String("%1")));
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Config> m_config;
};

QTEST_MAIN(TestVideoOutput)
#include "tst_video_output.moc"
