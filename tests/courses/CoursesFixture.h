/*
 * Replaces the main window and the desktop with recorders, and works menus and dialogs as a user
 * would, so that tests can watch what the course screens ask for. The recorders keep the requests
 * in public members read afterwards, and the platform one answers with values a test sets
 * beforehand. A typical test fills the open database with AddCourse, builds a screen, picks an
 * entry with ChooseMenuEntry, then finds the dialog with OnlyDialog and presses a button with
 * Answer.
 */
#pragma once

#include "LinuxPlatform.h"
#include "MainWindow.h"
#include "WDialog.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QUrl>
#include <QtTest>

// The test's own main window: records what the screens ask of it.
class RecordingWindow : public MainWindow
{
public:
    void Course(const QByteArray &lid, const QByteArray &cid) override { opened << lid + '/' + cid; }
    void OpenItem(WContent *) override {}
    void OpenMediaAt(WMedia *, int) override {}
    void BookmarksChanged(WMedia *) override {}
    void DeleteMediaFiles(WMedia *) override {}
    void ChangeCourseFiles(const QByteArray &, const QByteArray &, const std::function<void()> &change) override
    {
        // Runs the change at once, so it has been carried out when the caller goes on.
        change();
    }
    void CloseCourse(int code, int detail, const QString &text) override
    {
        closed << QStringLiteral("%1,%2,%3").arg(code).arg(detail).arg(text);
    }
    bool DbError(const QSqlError &error) override
    {
        // An error of type NoError counts as success: it is not recorded and the answer is false.
        if (error.type() == QSqlError::NoError)
            return false;
        dbErrors << error.text();
        return true;
    }
    QByteArray Lid() const override { return {}; }
    QByteArray Cid() const override { return {}; }
    void ShowStartView() override { ++startViews; }

    QList<QByteArray> opened;
    QStringList closed, dbErrors;
    int startViews = 0;
};

// Records what the screens ask of the desktop instead of asking it.
class RecordingPlatform : public LinuxPlatform
{
public:
    bool OpenUrl(const QUrl &url) override
    {
        urls << url;
        return openerWorks;
    }
    QString ChooseFolder(QWidget *, const QString &title, const QString &start) override
    {
        chooserTitle = title;
        chooserStart = start;
        return chosenFolder;
    }
    void CopyToClipboard(const QString &text) override { clipboard = text; }

    QList<QUrl> urls;
    bool openerWorks = true;
    // An empty chosenFolder stands for a cancelled chooser.
    QString chosenFolder, chooserTitle, chooserStart, clipboard;
};

inline void AddCourse(const QByteArray &lid, const QByteArray &cid, const QString &info, const QString &path,
                      qint64 last)
{
    QSqlQuery query;
    // Courses of one licence share its row: a second call with the same lid leaves the first row
    // as it is.
    query.prepare("INSERT OR IGNORE INTO licenses (lid, user, info) VALUES (?, '{}', '{}')");
    query.addBindValue(lid);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    query.prepare("INSERT INTO courses (lid, cid, info, path, last) VALUES (?, ?, ?, ?, ?)");
    query.addBindValue(lid);
    query.addBindValue(cid);
    query.addBindValue(info);
    query.addBindValue(path);
    query.addBindValue(last);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
}

// Opens the context menu of widget with a right click and picks entry;
// false when the menu had no such entry.
inline bool ChooseMenuEntry(QWidget *widget, const QString &entry)
{
    bool found = false;
    // Armed before the click, because found is read as soon as the click returns: the timer has to
    // fire inside the menu's own event loop. The menu is closed even without a match, or it would
    // stay open.
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions())
            if (action->text() == entry) {
                found = true;
                action->trigger();
            }
        menu->close();
    });
    QTest::mouseClick(widget, Qt::RightButton);
    return found;
}

// The one open dialog under parent: its text, or a count when not exactly one.
inline WDialog *OnlyDialog(QWidget *parent)
{
    // The search goes through all descendants, and null stands for none as well as for several.
    const auto dialogs = parent->findChildren<WDialog *>();
    return dialogs.size() == 1 ? dialogs.first() : nullptr;
}

inline QString DialogText(WDialog *dialog)
{
    auto *label = qobject_cast<QLabel *>(dialog->Content());
    return label ? label->text() : QString();
}

// Clicks the dialog's button with text; false when it has none.
inline bool Answer(WDialog *dialog, const QString &button)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == button) {
            b->click();
            // A dialog deleted with deleteLater() would wait for the event loop; deleting it now
            // keeps it out of the next OnlyDialog().
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return true;
        }
    return false;
}
