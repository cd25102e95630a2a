// The error overlay for every row of the code table: message through the
// English catalogue, placeholders, visible buttons, help caption and address,
// icon; hiding with code 0; the action buttons' signals; covering its parent.

#include "Deployment.h"
#include "ErrorCodes.h"
#include "Languages.h"
#include "LinuxPlatform.h"
#include "MError.h"
#include "Resources.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

namespace {

// Records the addresses the overlay asks the system browser to open.
class RecordingPlatform : public LinuxPlatform
{
public:
    // Nothing is launched; returning true tells the caller that the address was opened.
    bool OpenUrl(const QUrl &url) override
    {
        opened << url;
        return true;
    }
    // Grows with each call until a row clears it, so comparing the whole list also proves that one
    // click opens exactly one address.
    QList<QUrl> opened;
};

// Renders the expected picture for an exact comparison with the label's pixmap, so the 80x80 size
// and the transparent background are part of what is checked.
QImage Icon(const char *file)
{
    QPixmap pixmap(80, 80);
    // A new pixmap has undefined contents; unfilled, the pixels the drawing leaves untouched could
    // differ from run to run.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QSvgRenderer(QLatin1String(file)).render(&painter);
    painter.end();
    return pixmap.toImage();
}

// The left-to-right mark, invisible in print; the "14 space" row expects it to survive between the
// drive name and the full stop.
const QString kLrm = QString(QChar(0x200E));

} // namespace

class TestMError : public QObject
{
    Q_OBJECT

private:
    // Finds a button by caption, or returns null. isHidden() looks at the button's own state only,
    // so a button inside a hidden container would still be found here, though VisibleButtons()
    // would leave it out.
    QPushButton *Button(const QString &text) const
    {
        for (QPushButton *b : m_error->findChildren<QPushButton *>())
            if (b->text() == text && !b->isHidden())
                return b;
        return nullptr;
    }
    // Visibility is judged relative to the overlay, so the list stays meaningful while the overlay
    // itself is hidden. The order is that of findChildren(), and the rows compare it as well as
    // the captions.
    QStringList VisibleButtons() const
    {
        QStringList texts;
        for (QPushButton *b : m_error->findChildren<QPushButton *>())
            if (b->isVisibleTo(m_error.get()))
                texts << b->text();
        return texts;
    }
    QString Message() const { return m_error->findChild<QLabel *>(QStringLiteral("Message"))->text(); }

    QTemporaryDir m_dir;
    QTranslator m_english;
    // Platform::Install() is given the address of this member, so it is uninstalled in
    // cleanupTestCase() before the test object goes away.
    RecordingPlatform m_platform;
    std::unique_ptr<MError> m_error; // one overlay for all rows: each row replaces the one before

private slots:
    void initTestCase()
    {
        // Resources, catalogue, platform and deployment are all set up before the overlay is
        // constructed, so whatever it reads at that point already comes from the test.
        InitResources();
        QVERIFY(LoadTranslation(m_english, QStringLiteral("English")));
        QApplication::installTranslator(&m_english);
        Platform::Install(&m_platform);
        QVERIFY(m_dir.isValid());
        QFile ini(m_dir.filePath(QStringLiteral("deployment.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // Only a host name is given for help; the rows expect the https scheme and the
        // /player/help/ path to be added to it.
        ini.write("service=https://api.example.test\nhelp_host=help.example.test\n");
        // Closing flushes the buffered text, which Load() then reads through the file name.
        ini.close();
        Deployment::Load(ini.fileName());
        m_error = std::make_unique<MError>();
        m_error->resize(640, 360);
    }
    void cleanupTestCase()
    {
        // The overlay goes first, while the platform it calls is still installed.
        m_error.reset();
        Platform::Install(nullptr);
    }

    void rows_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("helpAddress"); // empty: no help button
        QTest::addColumn<bool>("notice");

        const QString help = QStringLiteral("https://help.example.test/player/help/");
        const QString download = help + QStringLiteral("../#p1");
        const QStringList retry{"Retry"};
        // The only row expecting the notice icon; 550 offers the same download button but must
        // show the error icon.
        QTest::newRow("1 update available") << 1 << 0 << QString() << "A new version of the app is available."
                                            << QStringList{"Download New Version"} << download << true;
        QTest::newRow("4 audio") << 4 << 31 << QString() << "Error31 in playing audio."
                                 << QStringList{"Error Help"} << help + "settings#aud-err" << false;
        QTest::newRow("11 open") << 11 << 2 << QString() << "Error 2 occured while openning the file."
                                 << (retry + QStringList{"Error Help"}) << help + "errors#fopen" << false;
        // Row 11 left Retry and Error Help visible on the shared overlay, so this row fails unless
        // Show() hides the buttons of the previous code.
        QTest::newRow("5 after 11: only the exam button")
            << 5 << 0 << QString() << "You have not passed the prerequisite test for this part."
            << QStringList{"Go to Exam"} << QString() << false;
        QTest::newRow("12 read") << 12 << 99 << QString() << "Error 99 occured while reading the file."
                                 << (retry + QStringList{"Error Help"}) << help + "errors#fread" << false;
        QTest::newRow("13 write") << 13 << 5 << QString() << "Error 5 occured while writing the file."
                                  << (retry + QStringList{"Error Help"}) << help + "errors#fwrite" << false;
        QTest::newRow("14 space") << 14 << 120 << "Data" + kLrm
                                  << "Free up at least 120 MB of space on drive Data" + kLrm + "."
                                  << (retry + QStringList{"Error Help"}) << help + "errors#fspace" << false;
        // The name contains a placeholder of its own and must come out verbatim, so text already
        // filled in may not be substituted again.
        QTest::newRow("14 volume named like a placeholder")
            << 14 << 7 << QStringLiteral("%2 disk") << "Free up at least 7 MB of space on drive %2 disk."
            << (retry + QStringList{"Error Help"}) << help + "errors#fspace" << false;
        QTest::newRow("550 update required")
            << 550 << 0 << QString()
            << "This version of the app is no longer supported, please download and instal the new version."
            << QStringList{"Download New Version"} << download << false;
        QTest::newRow("580 unknown media") << 580 << 0 << QString()
                                           << "This file is not uploaded or removed from the server by the publisher."
                                           << QStringList() << QString() << false;
        QTest::newRow("581 media needs newer app")
            << 581 << 0 << QString() << "This file requires a newer version of the app to be played."
            << QStringList{"Download New Version"} << download << false;
        QTest::newRow("582 incomplete") << 582 << 0 << QString() << "This file is not completely uploaded yet."
                                        << QStringList() << QString() << false;
        // The dash is the minus sign of the value: 600 followed by -12 reads 600-12, not 600--12.
        QTest::newRow("600 first playback code") << 600 << -12 << QString() << "Error 600-12 occured while playing the file."
                                                 << QStringList{"Redownload", "Retry"} << QString() << false;
        QTest::newRow("613 opening the video decoder")
            << 613 << -22 << QString() << "Error 613-22 occured while playing the file."
            << QStringList{"Redownload", "Retry"} << QString() << false;
        QTest::newRow("716 creating format") << 716 << -12 << QString() << "Error 716-12 occured while playing the file."
                                             << QStringList{"Redownload", "Retry"} << QString() << false;
        // A given text replaces the whole message: markup and %1 stay as they are, and the value 3
        // appears nowhere.
        QTest::newRow("9 with text, shown as given") << 9 << 3 << QStringLiteral("<b>Disk</b> gone %1")
                                                     << "<b>Disk</b> gone %1" << QStringList() << QString() << false;
        // Here the dash belongs to the message, since the value 3 is positive.
        QTest::newRow("9 without text") << 9 << 3 << QString() << "Unknown error 9-3 occured." << QStringList()
                                        << QString() << false;
        QTest::newRow("404 from the service") << 404 << 0 << QString() << "Unknown error 404-0 occured."
                                              << QStringList() << QString() << false;
        QTest::newRow("599 unlisted status") << 599 << 0 << QString() << "Unknown error 599-0 occured."
                                             << QStringList() << QString() << false;
        // Only zero hides the overlay; a negative code is shown as an unknown error.
        QTest::newRow("-3 negative code") << -3 << 1 << QString() << "Unknown error -3-1 occured." << QStringList()
                                          << QString() << false;
    }
    void rows()
    {
        QFETCH(int, code);
        QFETCH(int, value);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QStringList, buttons);
        QFETCH(QString, helpAddress);
        QFETCH(bool, notice);

        m_error->Show(code, value, text);
        QVERIFY(m_error->isVisible());
        QCOMPARE(Message(), message);
        QCOMPARE(VisibleButtons(), buttons);
        // The button row must vanish as a whole when a code has no buttons.
        QCOMPARE(m_error->findChild<QWidget *>(QStringLiteral("Foot"))->isVisibleTo(m_error.get()), !buttons.isEmpty());

        const QImage shown = m_error->findChild<QLabel *>(QStringLiteral("Icon"))->pixmap(Qt::ReturnByValue).toImage();
        QCOMPARE(shown, Icon(notice ? ":/img/errory.svg" : ":/img/error.svg"));
        // Guards the comparison above: if both files drew the same picture, or neither drew
        // anything, the wrong icon would pass.
        QVERIFY(Icon(":/img/errory.svg") != Icon(":/img/error.svg"));

        if (!helpAddress.isEmpty()) {
            m_platform.opened.clear();
            // Rows with an address list the button that opens it last, as in Retry, Error Help.
            QPushButton *help = Button(buttons.last());
            QVERIFY(help);
            help->click();
            QCOMPARE(m_platform.opened, QList<QUrl>{QUrl(helpAddress)});
            QCOMPARE(m_platform.opened.first().toString(), helpAddress);
        }
    }

    // After code 0 the message and buttons of code 11 must still be in place, and the text passed
    // along with 0 must not appear.
    void codeZeroHidesAndChangesNothingElse()
    {
        m_error->Show(11, 2);
        const QString before = Message();
        m_error->Show(0, 5, QStringLiteral("ignored"));
        QVERIFY(m_error->isHidden());
        QCOMPARE(Message(), before);
        QCOMPARE(VisibleButtons(), (QStringList{"Retry", "Error Help"}));
    }

    // The counts are read after all three clicks, so a button that also emitted another's signal
    // would push that count to 2.
    void actionButtonsReportTheirAction()
    {
        QSignalSpy redownload(m_error.get(), &MError::Redownload);
        QSignalSpy retry(m_error.get(), &MError::Retry);
        QSignalSpy exam(m_error.get(), &MError::GoToExam);
        m_error->Show(613, -22);
        Button(QStringLiteral("Redownload"))->click();
        Button(QStringLiteral("Retry"))->click();
        m_error->Show(5);
        Button(QStringLiteral("Go to Exam"))->click();
        QCOMPARE(redownload.count(), 1);
        QCOMPARE(retry.count(), 1);
        QCOMPARE(exam.count(), 1);
    }

    void coversItsParentWithACentredCard()
    {
        QWidget area;
        area.resize(800, 450);
        area.show();
        // Owned by area, which deletes it at the end of the function.
        auto *overlay = new MError(&area);
        QVERIFY(overlay->isHidden());
        overlay->Show(11, 2);
        QCOMPARE(overlay->geometry(), area.rect());
        area.resize(500, 300);
        // Resizing a visible widget delivers the resize event at once, so the overlay must have
        // followed without a wait.
        QCOMPARE(overlay->geometry(), area.rect());
        QWidget *card = overlay->findChild<QLabel *>(QStringLiteral("Message"))->parentWidget();
        QTRY_VERIFY(card->isVisible());
        QVERIFY(card->width() <= 350 && card->height() <= 210);
        // With a 500 pixel wide overlay the centre is 249; a card 350 wide must then span 75 to
        // 424.
        QCOMPARE(card->geometry().center().x(), overlay->rect().center().x());
    }
};

QTEST_MAIN(TestMError)
#include "tst_merror.moc"
