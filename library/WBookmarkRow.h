#pragma once

#include "BookmarkStore.h"
#include "KeyRow.h"

#include <QWidget>

class QMenu;

// One bookmark in the list under a lesson's row: its time and note. A left
// click asks to jump there; a right click brings up Rename and Delete.
class WBookmarkRow : public QWidget, public KeyRow
{
    Q_OBJECT

public:
    WBookmarkRow(const Bookmark &bookmark, QWidget *parent = nullptr);

    const Bookmark &Mark() const { return m_bookmark; }
    // The time and the note as shown.
    QString Text() const;
    // Adds Rename and Delete to menu, wired to the signals.
    void FillMenu(QMenu *menu);

    // Asks to jump, as a click does.
    void Activate() override { emit Jump(m_bookmark.second); }
    void OpenMenu(const QPoint &globalPos) override;

signals:
    void Jump(int second);
    void RenameAsked(qint64 key);
    void DeleteAsked(qint64 key);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Bookmark m_bookmark;
};
