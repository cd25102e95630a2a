// The settings screen on a real database: each control stores its key (read
// back through a fresh settings object), the night window reaches the
// download list, the two dialogs, the device list built off the interface
// thread, and the database reset.
#include "BButton.h"
#include "Config.h"
#include "Database.h"
#include "LinuxPlatform.h"
#include "ProgramEnd.h"
#include "SDownloads.h"
#include "SSettings.h"
#include "WDialog.h"
#include "WSlider.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QWheelEvent>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// Records what the screen asks of the desktop instead of doing it.
class RecordingPlatform : public LinuxPlatform
{
public:
    // Returning true tells the caller the address was opened, so the screen carries on as on a
    // working desktop while the test looks at urls.
    bool OpenUrl(const QUrl &url) override
    {
        urls << url;
        return true;
    }
    // Counts the request and launches nothing. The order of a restart can be checked because a
    // callback that runs earlier still reads the old count.
    bool StartDetachedSelf() override
    {
        ++starts;
        return true;
    }
    QList<QUrl> urls;
    int starts = 0;
};

// Stored values as a fresh settings object reads them, by key.
QString Stored(Config &config, const QString &key)
{
    // The three text settings are answered first, since the table below holds only numbers.
    // Everything comes back as a string so that one data column can describe both kinds.
    if (key == "adevice")
        return config.AudioDevice();
    if (key == "asample")
        return config.SampleType();
    if (key == "plang")
        return config.plang;
    // The table is filled anew on every call, so the numbers are those of the object passed in at
    // that moment.
    const std::pair<const char *, int> values[] = {
        {"pcont", config.pcont}, {"ppause", config.ppause}, {"vlow", config.vlow}, {"vgpu", config.vgpu},
        {"vquality", config.vquality}, {"pcache", config.pcache}, {"dlfrom", config.dlfrom},
        {"dltill", config.dltill}, {"arate", config.arate}, {"amono", config.amono}, {"aamp", config.aamp},
    };
    for (const auto &[name, value] : values)
        if (key == QLatin1String(name))
            return QString::number(value);
    // This text equals no expected value, so a mistyped key in a data row fails with the key named
    // in the message.
    return QStringLiteral("unknown key ") + key;
}

// Keeps the order of the box, so comparing the result with a list checks the order of the entries
// as well as their texts.
QStringList Entries(const QComboBox *box)
{
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries << box->itemText(i);
    return entries;
}

// The date is fixed, so the outcome of the window tests does not depend on the day or hour they
// are run.
QDateTime At(int hour, int minute)
{
    return QDateTime(QDate(2026, 3, 10), QTime(hour, minute));
}

// The dialog the screen has open, if any.
WDialog *OpenDialog(QWidget *screen)
{
    // The search takes in dialogs that are closed but not yet deleted, so only a visible one
    // counts as open.
    for (WDialog *dialog : screen->findChildren<WDialog *>())
        if (dialog->isVisible())
            return dialog;
    return nullptr;
}

// The label texts are joined without a separator, in the order the labels are found, so callers
// look for a part of the result and do not compare the whole.
QString DialogText(WDialog *dialog)
{
    QString text;
    for (QLabel *label : dialog->findChildren<QLabel *>())
        text += label->text();
    return text;
}

// The order is that in which the buttons are found among the dialog's children, and the tests
// compare it as well as the texts.
QStringList ButtonTexts(WDialog *dialog)
{
    QStringList texts;
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
        texts << button->text();
    return texts;
}

// The text has to match exactly, and null means there is no such button. The tests compare
// ButtonTexts on their first dialog before they press anything through this.
QPushButton *Button(WDialog *dialog, const QString &text)
{
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
        if (button->text() == text)
            return button;
    return nullptr;
}

} // namespace

// Each test gets a new database from init, stores its starting values, calls Build, works the
// controls and then compares what Reloaded reads back. Values have to be stored before Build when
// the test is about what the screen shows at the start. The members are declared so that the
// screen is destroyed before the download list it was given, and both before the settings.
class TestSettingsScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Config> m_config;
    RecordingPlatform m_platform;
    std::unique_ptr<SDownloads> m_downloads;
    std::unique_ptr<SSettings> m_screen;

    // The settings as stored now; the fresh object becomes the one in force.
    Config &Reloaded()
    {
        // The new object is constructed before the old one is destroyed. A reference from an
        // earlier call, or one kept from Config::Get(), must not be used after this.
        m_config = std::make_unique<Config>();
        return *m_config;
    }

    // Sets both the field of the object in force, which a screen built next can read, and the
    // stored value, which Reloaded reads. The key and the field have to belong together, as in
    // "dlfrom" with &Config::dlfrom.
    void StoreInt(const QString &key, std::atomic<int> Config::*field, int value)
    {
        Config::Get().*field = value;
        Config::Get().SaveInt(key, value);
    }

    // The map is made on each call because Build replaces the screen and with it the boxes. An
    // unknown key gives null, which checkAndRadioStore catches before it clicks.
    QCheckBox *FlagBox(const QString &key) const
    {
        const QMap<QString, QCheckBox *> boxes{
            {"pcont", m_screen->ContinueBox()}, {"ppause", m_screen->PauseOnFocusBox()},
            {"vlow", m_screen->LowComplexityBox()}, {"vgpu", m_screen->GpuBox()},
            {"amono", m_screen->MonoBox()}, {"aamp", m_screen->AmplifyBox()},
        };
        return boxes.value(key);
    }

    // The screen over a download list whose clock reads now.
    void Build(const QDateTime &now = At(12, 0))
    {
        // The list comes first because the screen is given a pointer to it, and its clock is set
        // before the screen exists so that a window applied during construction is already judged
        // by the test's time. The clock stands still at now.
        m_downloads = std::make_unique<SDownloads>();
        m_downloads->SetClock([now] { return now; });
        m_screen = std::make_unique<SSettings>(m_downloads.get());
        // An empty lister keeps the tests off the machine's real audio devices. The device test
        // puts its own in place after Build.
        m_screen->SetDeviceLister([] { return QStringList(); });
    }

private slots:
    // The database is opened before the settings object is made, so that object starts from the
    // new, empty profile. A failed open stops the test before its body runs.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(OpenDatabase(m_dir->filePath("profile")));
        m_config = std::make_unique<Config>();
        Platform::Install(&m_platform);
        // Assigning over the member clears the urls and starts of the previous test while its
        // address, the one just installed, stays the same.
        m_platform = RecordingPlatform();
    }

    // The screen goes before the download list it points to, and the settings go last so that a
    // settings object is still in force while the two are torn down.
    void cleanup()
    {
        m_screen.reset();
        m_downloads.reset();
        m_config.reset();
    }

    void layoutAndHelp()
    {
        Build();
        QStringList sections;
        // The section titles are picked out by their object name, and the comparison below also
        // fixes their order on the screen.
        for (QLabel *label : m_screen->findChildren<QLabel *>())
            if (label->objectName() == "sect")
                sections << label->text();
        QCOMPARE(sections, (QStringList{"General Settings", "Night Download", "Network Settings", "Video Settings",
                                        "Audio Settings"}));
        QCOMPARE(Entries(m_screen->LanguageBox()), (QStringList{"Arabic", "English", "Farsi", "Kurdi"}));
        QCOMPARE(Entries(m_screen->SampleTypeBox()), (QStringList{"Auto", "Float", "Int16", "Int32", "UInt8"}));
        QCOMPARE(Entries(m_screen->SampleRateBox()).size(), 10);
        // The checked quality button and the 2MB buffer are what a new database gives, as nothing
        // was stored before Build.
        QCOMPARE(m_screen->QualityButtons()->checkedId(), 1);
        QCOMPARE(m_screen->ResetButton()->objectName(), QString("reset"));
        QCOMPARE(m_screen->BufferLabel()->text(), QString("Buffer 2MB"));
        // The casts give both entries one type, without which the braced list could not be deduced
        // from a box and a slider.
        for (QWidget *field : {static_cast<QWidget *>(m_screen->LanguageBox()),
                               static_cast<QWidget *>(m_screen->BufferSlider())})
            QCOMPARE(field->layoutDirection(), Qt::LeftToRight);

        QCOMPARE(m_screen->HelpButton()->toolTip(), QString("Settings Help"));
        m_screen->HelpButton()->click();
        QCOMPARE(m_platform.urls.size(), 1);
        // Only the end of the address is compared, so the test does not depend on the host.
        QVERIFY2(m_platform.urls[0].toString().endsWith("/player/help/setting"), qPrintable(m_platform.urls[0].toString()));
    }

    // While the from box holds an hour, the till box offers the hours from the next one up to 24,
    // and a till outside that range moves to its first entry. Only -1 means off, so 0 is a real
    // starting hour.
    void nightWindow_data()
    {
        QTest::addColumn<int>("storedFrom");
        QTest::addColumn<int>("storedTill");
        QTest::addColumn<QString>("choose"); // empty: as built
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("tillEnabled");
        QTest::addColumn<QStringList>("tillEnds"); // first and last entry
        QTest::addColumn<QString>("till");
        QTest::addColumn<int>("savedFrom");
        QTest::addColumn<int>("savedTill");

        // Till 0 is not among 23 and 24, so the screen moves it to 23 and stores that while it is
        // being built, with no choice made by the user.
        QTest::newRow("stored 22 and 0") << 22 << 0 << "" << "22" << true << QStringList{"23", "24"} << "23" << 22 << 23;
        // Choosing 5 shortens the till list to 6 up to 24. The 3 shown before is gone from it, so
        // 6 is selected and stored.
        QTest::newRow("from 5 while till shows 3")
            << 2 << 3 << "5" << "5" << true << QStringList{"6", "24"} << "6" << 5 << 6;
        // Till 8 is still within 4 up to 24, so it survives the new starting hour.
        QTest::newRow("from 3 keeps a later till")
            << 1 << 8 << "3" << "3" << true << QStringList{"4", "24"} << "8" << 3 << 8;
        // Switching off stores -1 for from only. The till box is disabled but keeps its entries
        // and its 24, unlike the next row, where a screen built while off offers nothing but
        // "Off".
        QTest::newRow("from off") << 22 << 24 << "Off" << "Off" << false << QStringList{"23", "24"} << "24" << -1 << 24;
        QTest::newRow("stored off") << -1 << 0 << "" << "Off" << false << QStringList{"Off", "Off"} << "Off" << -1 << 0;
        QTest::newRow("from 0") << -1 << 0 << "0" << "0" << true << QStringList{"1", "24"} << "1" << 0 << 1;
    }

    void nightWindow()
    {
        QFETCH(int, storedFrom);
        QFETCH(int, storedTill);
        QFETCH(QString, choose);
        QFETCH(QString, from);
        QFETCH(bool, tillEnabled);
        QFETCH(QStringList, tillEnds);
        QFETCH(QString, till);
        QFETCH(int, savedFrom);
        QFETCH(int, savedTill);

        StoreInt("dlfrom", &Config::dlfrom, storedFrom);
        StoreInt("dltill", &Config::dltill, storedTill);
        // Half past the first hour the screen ends up with: inside the window when it is on.
        Build(At(qMax(savedFrom, 0), 30));
        // With an empty choose the row checks what construction alone did to the boxes and the
        // stored hours.
        if (!choose.isEmpty())
            m_screen->FromBox()->setCurrentText(choose);

        QCOMPARE(m_screen->FromBox()->currentText(), from);
        QCOMPARE(m_screen->TillBox()->isEnabled(), tillEnabled);
        QCOMPARE(m_screen->TillBox()->itemText(0), tillEnds[0]);
        QCOMPARE(m_screen->TillBox()->itemText(m_screen->TillBox()->count() - 1), tillEnds[1]);
        QCOMPARE(m_screen->TillBox()->currentText(), till);
        Config &stored = Reloaded();
        QCOMPARE(stored.dlfrom.load(), savedFrom);
        QCOMPARE(stored.dltill.load(), savedTill);

        // What the download list was told: off, or open now and closing at the till hour.
        QCOMPARE(m_downloads->OffNotice()->isHidden(), savedFrom != -1);
        QCOMPARE(m_downloads->WindowOpen(), savedFrom != -1);
        if (savedFrom != -1) {
            // For the row with 22 and 23 the clock reads 22:30, which leaves 1800000 ms, so the
            // timer is expected at 1801000. The till hour is added to midnight as seconds because
            // QTime has no hour 24.
            const qint64 untilClose = At(qMax(savedFrom, 0), 30).msecsTo(At(0, 0).addSecs(savedTill * 3600));
            QCOMPARE(qint64(m_downloads->WindowTimerInterval()), untilClose + 1000);
        }
    }

    // At 3:00 a window from 1 to 2 is closed. Moving only the till hour to 5 puts the clock inside
    // it, so the list has to open at once without a change to the from box.
    void tillChangeMovesTheWindow()
    {
        StoreInt("dlfrom", &Config::dlfrom, 1);
        StoreInt("dltill", &Config::dltill, 2);
        Build(At(3, 0));
        QVERIFY(!m_downloads->WindowOpen());
        m_screen->TillBox()->setCurrentText("5");
        QVERIFY(m_downloads->WindowOpen());
        QCOMPARE(Reloaded().dltill.load(), 5);
    }

    void comboStores_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");

        // The two automatic choices are stored differently: the rate as the number 0, the type as
        // the word "Auto".
        QTest::newRow("sample rate auto") << "rate" << "Auto" << "arate" << "0";
        QTest::newRow("sample rate 44100") << "rate" << "44100" << "arate" << "44100";
        QTest::newRow("sample type Int32") << "type" << "Int32" << "asample" << "Int32";
        QTest::newRow("sample type back to auto") << "type" << "Auto" << "asample" << "Auto";
    }

    void comboStores()
    {
        QFETCH(QString, box);
        QFETCH(QString, choice);
        QFETCH(QString, key);
        QFETCH(QString, stored);

        // Start away from every choice so that each one is a change.
        StoreInt("arate", &Config::arate, 8000);
        Config::Get().SetSampleType("UInt8");
        Build();
        QComboBox *combo = box == "rate" ? m_screen->SampleRateBox() : m_screen->SampleTypeBox();
        // Makes sure the box starts on the stored value. If it already stood on the choice,
        // setting it would be no change and the test would prove nothing.
        QCOMPARE(combo->currentText(), box == "rate" ? QString("8000") : QString("UInt8"));
        combo->setCurrentText(choice);
        QCOMPARE(Stored(Reloaded(), key), stored);
    }

    // The before column is the value a new database gives, and it is compared only for the check
    // boxes. The quality rows rely on level 1 being the one checked at the start.
    void checkAndRadioStore_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("click"); // quality level, 0 for the key's check box
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");

        QTest::newRow("pcont") << "pcont" << 0 << "1" << "0";
        QTest::newRow("ppause") << "ppause" << 0 << "0" << "1";
        QTest::newRow("vlow") << "vlow" << 0 << "0" << "1";
        QTest::newRow("vgpu") << "vgpu" << 0 << "0" << "1";
        QTest::newRow("amono") << "amono" << 0 << "0" << "1";
        QTest::newRow("aamp") << "aamp" << 0 << "0" << "1";
        QTest::newRow("quality low") << "vquality" << 3 << "1" << "3";
        QTest::newRow("quality medium") << "vquality" << 2 << "1" << "2";
        // Clicking the button that is already checked must leave it checked and the stored level
        // at 1.
        QTest::newRow("quality high again") << "vquality" << 1 << "1" << "1";
    }

    void checkAndRadioStore()
    {
        QFETCH(QString, key);
        QFETCH(int, click);
        QFETCH(QString, before);
        QFETCH(QString, after);

        Build();
        QAbstractButton *button = click ? m_screen->QualityButtons()->button(click) : FlagBox(key);
        QVERIFY(button);
        // For a quality row only level 1 may be checked beforehand, so click 3 expects false here.
        // For a check box the before column decides.
        QCOMPARE(button->isChecked(), click ? click == 1 : before == "1");
        button->click();
        QCOMPARE(Stored(Reloaded(), key), after);

        // A screen built anew shows the stored value.
        m_screen.reset();
        // The old screen had to go first, because Build replaces the download list that screen was
        // given.
        Build();
        if (click)
            QCOMPARE(m_screen->QualityButtons()->checkedId(), click);
        else
            QCOMPARE(FlagBox(key)->isChecked(), after == "1");
    }

    void bufferSavesOnRelease()
    {
        Build();
        // The mouse positions below are fractions of the slider's width, so the screen needs a
        // real size and has to be on display before they are worked out.
        m_screen->resize(350, 900);
        m_screen->show();
        WSlider *slider = m_screen->BufferSlider();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
        const int y = slider->height() / 2;
        // The press alone already moves the value, to about a quarter of the range, which is why
        // the label is read before the drag as well.
        QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(slider->width() / 4, y));
        const QString pressed = m_screen->BufferLabel()->text();
        // A move with the button held, as a drag sends it.
        QMouseEvent drag(QEvent::MouseMove, QPointF(slider->width() / 2, y), Qt::NoButton, Qt::LeftButton, {});
        // sendEvent returns only when the slider has handled the move, so the label can be read on
        // the next line.
        QApplication::sendEvent(slider, &drag);
        const QString moved = m_screen->BufferLabel()->text();
        QVERIFY2(pressed != "Buffer 2MB" && moved != pressed, qPrintable(pressed + " / " + moved));
        QCOMPARE(moved, QString("Buffer %1MB").arg(slider->value()));
        // Nothing stored while the handle is held.
        QCOMPARE(Reloaded().pcache.load(), 2);
        // The release is at the same place as the last move, so it stores the value without
        // changing it again.
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() / 2, y));
        QCOMPARE(Reloaded().pcache.load(), slider->value());

        // A step without a drag (a key, the wheel) has no release: stored at once.
        const int dragged = slider->value();
        slider->setFocus();
        // One key press is one step of 1MB. The drag ended near the middle, which leaves room for
        // a step to the right.
        QTest::keyClick(slider, Qt::Key_Right);
        QCOMPARE(slider->value(), dragged + 1);
        QCOMPARE(m_screen->BufferLabel()->text(), QString("Buffer %1MB").arg(dragged + 1));
        QCOMPARE(Reloaded().pcache.load(), dragged + 1);
    }

    // The wheel over a box or the slider changes nothing until it has the
    // focus (that the screen scrolls instead is seen with the real program).
    void wheelScrollsPastFields()
    {
        // English has entries on both sides of it in the list, so a wheel step that got through
        // would be seen as another language.
        Config::Get().SetLanguage("English");
        Build();
        m_screen->resize(350, 300);
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
        const auto wheel = [](QWidget *field) {
            // The event is aimed at the middle of the field and turns the wheel down by one notch,
            // which is 120 in Qt's units.
            const QPoint at(field->width() / 2, field->height() / 2);
            QWheelEvent event(at, field->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(field, &event);
        };
        wheel(m_screen->LanguageBox());
        wheel(m_screen->BufferSlider());
        QCOMPARE(m_screen->LanguageBox()->currentText(), QString("English"));
        QCOMPARE(m_screen->BufferSlider()->value(), 2);
        // A changed language would have opened the restart dialog, so its absence confirms that
        // the box did not react.
        QVERIFY(!OpenDialog(m_screen.get()));

        m_screen->SampleRateBox()->setFocus();
        // The focus arrives only once the window system has made the window active, so it is
        // waited for.
        QTRY_VERIFY(m_screen->SampleRateBox()->hasFocus());
        wheel(m_screen->SampleRateBox());
        // The same notch that did nothing above now moves the box by one entry, which shows that
        // the event itself is a working one.
        QCOMPARE(m_screen->SampleRateBox()->currentText(), QString("48000"));
    }

    void languageDialog()
    {
        Config::Get().SetLanguage("English");
        Build();
        QCOMPARE(m_screen->LanguageBox()->currentText(), QString("English"));
        // Choosing the language already selected is no change for the box, so no restart may be
        // offered.
        m_screen->LanguageBox()->setCurrentText("English");
        QVERIFY(!OpenDialog(m_screen.get()));

        m_screen->LanguageBox()->setCurrentText("Farsi");
        WDialog *dialog = OpenDialog(m_screen.get());
        QVERIFY(dialog);
        QCOMPARE(ButtonTexts(dialog), (QStringList{"Later", "Restart"}));
        QVERIFY(DialogText(dialog).contains("Language Change Restart."));
        // The language is stored as soon as it is chosen, before either button is pressed. "Later"
        // puts off only the restart.
        QCOMPARE(Reloaded().plang, QString("Farsi"));
        Button(dialog, "Later")->click();
        QTRY_VERIFY(!OpenDialog(m_screen.get()));
        QCOMPARE(m_platform.starts, 0);

        // The restart ends as closing the window does, before the new copy starts.
        int startsAtEnd = -1;
        // The callback notes how many starts there had been when the end ran. A remaining -1 would
        // mean it never ran, and 1 that the new copy was started first.
        ProgramEnd::SetOrderlyEnd([&] { startsAtEnd = m_platform.starts; });
        m_screen->LanguageBox()->setCurrentText("Kurdi");
        dialog = OpenDialog(m_screen.get());
        QVERIFY(dialog);
        Button(dialog, "Restart")->click();
        QCOMPARE(m_platform.starts, 1);
        QCOMPARE(startsAtEnd, 0);
        QCOMPARE(Reloaded().plang, QString("Kurdi"));
    }

    void deviceListOffTheInterfaceThread()
    {
        Config::Get().SetAudioDevice("Out B");
        Build();
        // The list and the thread note are shared pointers copied into the lister, so they stay
        // alive for a worker that is still running when this function returns.
        auto outputs = std::make_shared<QStringList>(QStringList{"Out A", "Out B"});
        // Written by the worker and read here, hence atomic.
        auto listedOn = std::make_shared<std::atomic<QThread *>>(nullptr);
        m_screen->SetDeviceLister([outputs, listedOn] {
            *listedOn = QThread::currentThread();
            return *outputs;
        });
        QComboBox *box = m_screen->DeviceBox();
        // Until the screen is shown only the default entry is there, even though another device is
        // stored.
        QCOMPARE(Entries(box), QStringList{"Default Output Device"});

        m_screen->show();
        // The list arrives from another thread, so the test keeps the event loop running until it
        // does, for at most 20 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(Entries(box), (QStringList{"Default Output Device", "Out A", "Out B"}), 20000);
        QCOMPARE(box->currentText(), QString("Out B"));
        QVERIFY(listedOn->load() && listedOn->load() != QThread::currentThread());
        // Filling the box stored nothing.
        QCOMPARE(Reloaded().AudioDevice(), QString("Out B"));

        // A device plugged in later appears when the screen is shown again.
        QTRY_VERIFY_WITH_TIMEOUT(!m_screen->ListingDevices(), 20000);
        *outputs << "Out C";
        // The shared list may be changed only while no worker reads it, which the wait for
        // ListingDevices ensures. Showing the screen again then starts a new listing.
        m_screen->hide();
        m_screen->show();
        // Four entries are the default and the three outputs, so the second listing replaced the
        // first and did not add to it.
        QTRY_COMPARE_WITH_TIMEOUT(box->count(), 4, 20000);
        QCOMPARE(box->currentText(), QString("Out B"));

        box->setCurrentText("Out A");
        QCOMPARE(Reloaded().AudioDevice(), QString("Out A"));
        box->setCurrentText("Default Output Device");
        // The default is stored under its own entry text, not as an empty name.
        QCOMPARE(Reloaded().AudioDevice(), QString("Default Output Device"));
    }

    // Last: the database is gone afterwards.
    void resetDatabase()
    {
        Build();
        // The file lies in the profile folder that init opened, so the reset touches only the
        // temporary directory.
        const QString file = m_dir->filePath("profile/ql5.db");
        QVERIFY(QFile::exists(file));

        m_screen->ResetButton()->click();
        WDialog *dialog = OpenDialog(m_screen.get());
        QVERIFY(dialog);
        QCOMPARE(ButtonTexts(dialog), (QStringList{"Cancel", "Reset DB"}));
        QVERIFY(DialogText(dialog).contains("Reset Database?"));
        // Cancelling must leave both the file and the running program as they were.
        Button(dialog, "Cancel")->click();
        QTRY_VERIFY(!OpenDialog(m_screen.get()));
        QVERIFY(QFile::exists(file));
        QCOMPARE(m_platform.starts, 0);

        m_screen->ResetButton()->click();
        dialog = OpenDialog(m_screen.get());
        QVERIFY(dialog);
        bool endedWithTheFile = false;
        // The orderly end has to run while the database file still exists. The flag starts as
        // false, so the last check fails both when the end never ran and when it ran after the
        // deletion.
        ProgramEnd::SetOrderlyEnd([&] { endedWithTheFile = QFile::exists(file); });
        Button(dialog, "Reset DB")->click();
        // There is no waiting here: the click itself has to end the program's work, delete the
        // file and ask for the new start before it returns.
        QVERIFY(!QFile::exists(file));
        QCOMPARE(m_platform.starts, 1);
        QVERIFY(endedWithTheFile);
    }
};

// The macro creates the application object that the widgets need and runs the private slots as
// tests.
QTEST_MAIN(TestSettingsScreen)
#include "tst_ssettings.moc"
