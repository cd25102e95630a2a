#pragma once

#include "WSPane.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVector>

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
};
