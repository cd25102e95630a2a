// The menu of a media row: which entries it offers for the local file of
// the chosen quality, queueing a download, and deleting the files after the
// user confirms.

#include "ContentTestSupport.h"

#include "Config.h"
#include "ContentText.h"
#include "Database.h"
#include "Resources.h"
#include "RowAnnouncement.h"
#include "SCourse.h"
#include "WDialog.h"
#include "WMedia.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidgetAction>
#include <QtTest>

#include <memory>

namespace {

// The same id as in OneMedia(), which writes it with upper-case digits. Decoding makes the case
// irrelevant, so FindItem(kId) finds the row.
const QByteArray kId = QByteArray::fromHex("0123456789abcdef01234567");
const char *const kAdd = "Add to Download List";
const char *const kDelete = "Delete File";

// The full quality always has 1000 bytes; a lowSize of 0 stands for a medium without low quality.
// The angle brackets in the name are there to test that markup in titles is escaped.
QJsonArray OneMedia(int lowSize)
{
    return QJsonArray{QJsonObject{{"type", "vid"}, {"_id", "0123456789ABCDEF01234567"}, {"name", "Lesson <1>"},
                                  {"stat", 1}, {"size", QJsonArray{1000, lowSize}}, {"cdn", QJsonArray{1, 1}}}};
}

// Bytes: -1 no file, otherwise a file of that many bytes.
void PutFile(const QString &path, int bytes)
{
    // Removed first, so that the file of an earlier data row cannot linger. A size of 0 does
    // create a file, which the menu treats differently from none. A failed QVERIFY leaves only
    // this helper, and the calling test goes on.
    QFile::remove(path);
    if (bytes < 0)
        return;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(QByteArray(bytes, 'x')) == bytes);
}

// Null means that the menu does not offer the entry; entriesAndDownload() uses this to skip the
// download part.
QAction *ActionNamed(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Searches the top-level widgets, as the tests get no pointer to the dialog from the media row.
// Hidden dialogs are passed over, so one that is closed but not yet deleted is not taken for an
// open question.
WDialog *OpenDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<WDialog *>(widget);
        if (dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

QPushButton *ButtonNamed(QWidget *dialog, const QString &text)
{
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

// Each test writes the media files it needs, builds a local course from OneMedia() and works on
// its single row. Results are read from the recording window and the recording download list.
// Those two, the files in m_dir and the global Config outlive a test, so cleanup() resets the
// lists and the "vlow" setting after each data row, while PutFile() replaces the files.
class TestMediaMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        InitResources();
        QVERIFY(m_dir.isValid());
        QVERIFY(OpenDatabase(m_dir.path()));
        m_config = std::make_unique<Config>();
    }

    void cleanup()
    {
        Config::Get().vlow = false;
        m_downloads.requests.clear();
        m_win.deleted.clear();
        // Ends because a deleted widget drops out of the top-level list. A dialog left open would
        // be found by OpenDialog() in the next test.
        while (WDialog *dialog = OpenDialog())
            delete dialog;
    }

    void entriesAndDownload_data()
    {
        QTest::addColumn<bool>("vlow");
        QTest::addColumn<int>("lowSize");
        QTest::addColumn<int>("fullBytes");
        QTest::addColumn<int>("lowBytes");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("low"); // quality the menu works on
        const QStringList add{kAdd}, both{kAdd, kDelete}, del{kDelete};
        // The entries follow from the file size compared with the listed size: no file offers only
        // the download, fewer than 1000 bytes offer both entries, and the full 1000 only deleting.
        QTest::newRow("no file") << false << 400 << -1 << -1 << add << false;
        QTest::newRow("partial file") << false << 400 << 500 << -1 << both << false;
        // An empty file still exists, so it can be deleted as well as downloaded.
        QTest::newRow("empty file") << false << 400 << 0 << -1 << both << false;
        QTest::newRow("complete file") << false << 400 << 1000 << -1 << del << false;
        QTest::newRow("complete, low file ignored") << false << 400 << 1000 << 10 << del << false;
        // With "vlow" set and a low quality of 400 bytes the complete full file no longer counts:
        // the menu works on the missing low file.
        QTest::newRow("vlow, no low file") << true << 400 << 1000 << -1 << add << true;
        QTest::newRow("vlow, partial low file") << true << 400 << -1 << 100 << both << true;
        QTest::newRow("vlow, complete low file") << true << 400 << -1 << 400 << del << true;
        QTest::newRow("vlow without low quality, complete") << true << 0 << 1000 << -1 << del << false;
        // Without a low quality "vlow" has no effect. The menu looks for the full file, finds none
        // and ignores the empty low one.
        QTest::newRow("vlow without low quality, missing") << true << 0 << -1 << 0 << add << false;
    }

    void entriesAndDownload()
    {
        QFETCH(bool, vlow);
        QFETCH(int, lowSize);
        QFETCH(int, fullBytes);
        QFETCH(int, lowBytes);
        QFETCH(QStringList, entries);
        QFETCH(bool, low);
        // Both files are set for each row, also to "no file", because the directory is shared by
        // all rows.
        PutFile(MediaFilePath(m_dir.path(), kId, false), fullBytes);
        PutFile(MediaFilePath(m_dir.path(), kId, true), lowBytes);
        Config::Get().vlow = vlow;
        SCourse course(&m_win, &m_downloads);
        course.Build(m_dir.path(), {}, OneMedia(lowSize), {});
        auto *media = qobject_cast<WMedia *>(course.FindItem(kId));
        QVERIFY(media);

        QCOMPARE(media->MenuEntries(), entries);
        QMenu menu;
        media->FillMenu(&menu);
        QCOMPARE(menu.actions().size(), entries.size());
        for (QAction *action : menu.actions()) {
            auto *entry = qobject_cast<QWidgetAction *>(action);
            QVERIFY(entry);
            // The user sees the label, while the tests find entries by the text of the action, so
            // the two have to agree.
            QCOMPARE(qobject_cast<QLabel *>(entry->defaultWidget())->text(), action->text());
        }

        if (QAction *add = ActionNamed(&menu, kAdd)) {
            add->trigger();
            QCOMPARE(m_downloads.requests.size(), 1);
            const RecordingDownloads::Request &request = m_downloads.requests.at(0);
            QCOMPARE(request.lid, QByteArray("lid-1"));
            QCOMPARE(request.cid, QByteArray("cid-1"));
            QCOMPARE(request.mid, kId);
            QCOMPARE(request.low, low);
            // The size asked for belongs to the chosen quality: 400 for the low one in these rows,
            // otherwise 1000.
            QCOMPARE(request.size, qint64(low ? lowSize : 1000));
            QCOMPARE(request.title, QStringLiteral("Lesson <1>"));
            // The row says it is listed for the quality its menu works on.
            QCOMPARE(media->Facts().listed, int(Listing::Waiting));
            Config::Get().vlow = !vlow;
            // After the switch the row looks at the other quality. With a lowSize of 400 that one
            // was not requested, so nothing is listed; with 0 both settings mean the full file,
            // which is still waiting.
            QCOMPARE(media->Facts().listed, int(lowSize ? Listing::None : Listing::Waiting));
        }
    }

    void withoutDownloadListAddDoesNothing()
    {
        PutFile(MediaFilePath(m_dir.path(), kId, false), -1);
        SCourse course(&m_win, nullptr);
        course.Build(m_dir.path(), {}, OneMedia(0), {});
        auto *media = qobject_cast<WMedia *>(course.FindItem(kId));
        QCOMPARE(media->MenuEntries(), QStringList{kAdd});
        QMenu menu;
        media->FillMenu(&menu);
        ActionNamed(&menu, kAdd)->trigger(); // must not crash
        // The entry is offered even without a download list, but triggering it requests nothing.
        QVERIFY(m_downloads.requests.isEmpty());
    }

    void rightClickThenDeleteAfterConfirmation_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("cancel") << "Cancel";
        QTest::newRow("delete") << kDelete;
    }

    void rightClickThenDeleteAfterConfirmation()
    {
        QFETCH(QString, answer);
        PutFile(MediaFilePath(m_dir.path(), kId, false), 1000);
        SCourse course(&m_win, &m_downloads);
        course.Build(m_dir.path(), {}, OneMedia(0), {});
        course.resize(350, 600);
        course.show();
        auto *media = qobject_cast<WMedia *>(course.FindItem(kId));
        QVERIFY(QTest::qWaitForWindowExposed(&course));

        // The right click runs the menu; pick "Delete File" from it as it shows.
        QStringList shown;
        // Has to be set before the click: the click does not return while the menu is open, so the
        // timer fires inside the menu's own event loop.
        QTimer::singleShot(0, [&shown] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            // Without a popup the list stays empty, and the comparison after the click reports it.
            if (!menu)
                return;
            for (QAction *action : menu->actions())
                shown << action->text();
            if (QAction *remove = ActionNamed(menu, kDelete))
                remove->trigger();
            // Triggering an action from code does not close the menu. Without this call the click
            // would never return and the test would hang.
            menu->close();
        });
        QTest::mouseClick(media->NameLabel(), Qt::RightButton);
        QCOMPARE(shown, QStringList{kDelete});
        QVERIFY(m_win.opened.isEmpty()); // a right click does not open the item

        // The question does not block: control is back in the test while the dialog is still open.
        WDialog *dialog = OpenDialog();
        QVERIFY(dialog);
        QVERIFY(m_win.deleted.isEmpty()); // nothing happens before the answer
        const QLabel *message = qobject_cast<QLabel *>(dialog->Content());
        // The title is shown as text: its markup characters are escaped.
        QVERIFY(message && message->text().contains(QStringLiteral("Delete Lesson &lt;1&gt; File?")));
        QPushButton *button = ButtonNamed(dialog, answer);
        QVERIFY(button);
        button->click();
        if (answer == QLatin1String(kDelete))
            QCOMPARE(m_win.deleted, QList<WMedia *>{media});
        else
            QVERIFY(m_win.deleted.isEmpty());
    }

    void deleteAfterRebuildIsIgnored()
    {
        PutFile(MediaFilePath(m_dir.path(), kId, false), 1000);
        SCourse course(&m_win, &m_downloads);
        course.Build(m_dir.path(), {}, OneMedia(0), {});
        auto *media = qobject_cast<WMedia *>(course.FindItem(kId));
        {
            // The inner block destroys the menu before the rebuild, so the dialog has to live on
            // without it.
            QMenu menu;
            media->FillMenu(&menu);
            ActionNamed(&menu, kDelete)->trigger();
        }
        WDialog *dialog = OpenDialog();
        QVERIFY(dialog);
        // Another course opens while the question is still up.
        course.Build(m_dir.path(), {}, QJsonArray{}, {});
        // Deleting through deleteLater() takes effect only once its event is delivered. Both lines
        // make sure of that, so that the row is gone before the question is answered. The pointer
        // "media" must not be used from here on.
        QTest::qWait(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The dialog outlives the row it asked about, and confirming it now must not reach the
        // window.
        ButtonNamed(dialog, kDelete)->click();
        QVERIFY(m_win.deleted.isEmpty());
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Config> m_config;
    RecordingWindow m_win;
    RecordingDownloads m_downloads;
};

QTEST_MAIN(TestMediaMenu)
#include "tst_mediamenu.moc"
