#pragma once

#include "WSPane.h"

#include <QHash>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QVector>

class BUploads;
class MainWindow;
class UploadQueue;
class WCourse;

// The courses list: one card per course of the library, the most recently
// opened first, with a search and the way to the downloads and settings
// screens.
class SCourses : public WSPane
{
    Q_OBJECT

public:
    explicit SCourses(MainWindow *win, QWidget *parent = nullptr);

    // Rebuilds the cards from the database and shows the screen, with a
    // notice on how to add a course when the library is empty; true when
    // the library has at least one course. False, and nothing shown, when
    // the database fails.
    bool Reload();
    void Search(const QString &text) override;
    // A course is being opened: the list steps aside until the next Reload.
    void Leave();
    // Adds the courses of a package file to the library and rebuilds the list.
    void ImportFile(const QString &file);

    BButton *DownloadsButton() const { return m_downloads; }
    BButton *SettingsButton() const { return m_settings; }
    BButton *AddCourseButton() const { return m_addCourse; }
    // Puts the mark of the records waiting in queue into the head.
    void WatchUploads(UploadQueue &queue);
    // Null until WatchUploads.
    BUploads *UploadsMark() const { return m_uploadsMark; }
    // The cards made so far: a long list makes those out of view while idle.
    QList<WCourse *> Cards() const;
    // True until every card is made and laid out.
    bool Settling() const;
    // The notice shown in place of the cards of an empty library; null otherwise.
    QLabel *EmptyNotice() const { return m_emptyNotice; }

signals:
    // A card removed its course from the library; emitted once its menu and
    // dialog have closed.
    void CourseDeleted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void AskForFile();
    // The cards of the next count rows, shown as the current search says.
    void MakeCards(int count);
    static bool Matches(const WCourse *card, const QString &text);
    // The descriptions of the first cards the list shows.
    void MeasureFirstShown();
    // The next few cards, or else descriptions, in order, while idle.
    void MeasureNext();
    // Those the user scrolled to before their turn.
    void MeasureInView();

    MainWindow *m_win;
    BButton *m_addCourse;
    BButton *m_downloads;
    BButton *m_settings;
    BUploads *m_uploadsMark = nullptr;
    struct CourseRow
    {
        QByteArray lid;
        QByteArray cid;
        QString path;
        QString info;
        QByteArray data;
    };
    // The library's rows, of which the first m_made have their cards.
    QVector<CourseRow> m_rows;
    // The watched units of every media item, for the cards' progress.
    QHash<QByteArray, QByteArray> m_watched;
    int m_made = 0;
    QString m_filter;
    QPointer<QWidget> m_content;
    QList<QPointer<WCourse>> m_cards;
    QPointer<QLabel> m_emptyNotice;
    QTimer m_measuring;
    int m_nextToMeasure = 0;
};
