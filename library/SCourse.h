#pragma once

#include "WSPane.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVector>

class BButton;
class DownloadList;
class MainWindow;
class QVBoxLayout;
class WContent;
class WSearch;

// The course screen: the open course's title over its content tree.
class SCourse : public WSPane
{
    Q_OBJECT

public:
    // downloads may be null while there is no download list; adding to it
    // then does nothing.
    SCourse(MainWindow *win, DownloadList *downloads, QWidget *parent = nullptr);

    // Replaces the content tree with the course's (the previous rows are
    // deleted later) and shows the screen.
    void Build(const QString &courseFolder, const QJsonObject &info, const QJsonArray &data,
               const QJsonObject &user);
    void Search(const QString &text) override;

    // Hides the lessons watched through (and segments left empty), together
    // with the search; the head's toggle switches it.
    void SetUnwatchedOnly(bool on);
    bool UnwatchedOnly() const { return m_unwatchedOnly; }
    BButton *UnwatchedButton() const { return m_unwatchedButton; }

    MainWindow *Window() const { return m_win; }
    DownloadList *Downloads() const { return m_downloads; }
    void SetDownloads(DownloadList *downloads) { m_downloads = downloads; }
    QString CourseFolder() const { return m_folder; }

    // The items of the current tree, in course order.
    const QVector<WContent *> &Items() const { return m_items; }
    // The rows directly under the tree: segments and items outside them.
    const QVector<WSearch *> &TopRows() const { return m_rows; }
    // The item with this 12-byte id, or null.
    WContent *FindItem(const QByteArray &id) const;

private:
    MainWindow *m_win;
    DownloadList *m_downloads;
    QString m_folder;
    QWidget *m_content = nullptr;
    QVector<WContent *> m_items;
    QVector<WSearch *> m_rows;
    BButton *m_unwatchedButton;
    bool m_unwatchedOnly = false;
    QString m_searchText;
};
