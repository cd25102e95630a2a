#pragma once

#include "KeyRow.h"
#include "WSearch.h"

#include <QByteArray>

struct ContentEntry;
struct RowFacts;
class QLabel;
class SCourse;
class WExam;
class WSegment;

// A content item of the course: one row with its number, name, time and
// type icon, and a description shown while it is the open item. In a
// segment, the row's widgets are made when the segment is first expanded:
// the items of segments never expanded cost one widget each.
class WContent : public WSearch, public KeyRow
{
    Q_OBJECT

public:
    enum class Kind { Media = 0, Text = 1, Exam = 2 };

    // seconds: the item's time (0: none); prerequisite: the last
    // prerequisite exam before the item; segment: the segment holding it.
    WContent(Kind kind, const ContentEntry &entry, int number, qint64 seconds, WSegment *segment,
             WExam *prerequisite, SCourse *course, QWidget *parent = nullptr);

    QByteArray Id() const { return m_id; }
    Kind ItemKind() const { return m_kind; }
    int Seconds() const { return m_seconds; }
    int Number() const { return m_number; }
    // "name" unaltered.
    QString Title() const { return m_title; }
    WExam *Prerequisite() const { return m_prerequisite; }
    WSegment *Segment() const { return m_segment; }
    SCourse *Course() const { return m_course; }
    // Null when the description shows nothing. Made on first use: most
    // items of a long course are never opened.
    QLabel *DescriptionLabel();
    // Makes the row's widgets unless they exist.
    void EnsureRow();
    bool HasRow() const { return m_nameLabel; }
    // The row's labels, made on first use. The time label is null when the
    // item has no time.
    QLabel *NameLabel();
    QLabel *TimeLabel();

    // Marks or unmarks the open item; its segment stays expanded meanwhile.
    void SetCurrent(bool on);
    bool Search(const QString &text) override;
    // Whether the last search shows the row, and the row shown or hidden so.
    bool SearchShows() const { return m_searchShows; }
    void ApplySearch() { SetShown(m_searchShows); }
    // Opens the item, as a click on its row does.
    void Activate() override { Open(); }
    // What the row says to a screen reader (RowAnnouncement).
    RowFacts Facts() const;

protected:
    // The row's widgets were just made; not called when the constructor
    // makes them (a row outside any segment), as it cannot reach a subclass.
    virtual void OnRowMade() {}
    // Whether a filter other than the search text hides the row.
    virtual bool FilteredOut() const { return false; }
    // Asks the main window to open this item.
    void Open();
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    QByteArray m_id;
    Kind m_kind;
    int m_seconds;
    int m_number;
    QString m_title;
    WExam *m_prerequisite;
    WSegment *m_segment;
    SCourse *m_course;
    QString m_desc;
    QString m_typeName;
    bool m_searchShows = true;
    bool m_current = false;
    bool m_descMade = false;
    QLabel *m_descLabel = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_timeLabel = nullptr;
};
