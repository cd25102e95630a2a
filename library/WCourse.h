#pragma once

#include "KeyRow.h"

#include <QByteArray>
#include <QWidget>

class DeferredLabel;
class MainWindow;
class QLabel;
class WProgressLine;
struct CourseProgress;

// One course of the library in the courses list: its name over its
// description. A left click opens the course; a right click or a long touch
// opens the card's menu.
class WCourse : public QWidget, public KeyRow
{
    Q_OBJECT

public:
    // info: the course info document's text; one that does not parse gives
    // an empty name and description.
    WCourse(MainWindow *win, const QByteArray &lid, const QByteArray &cid, const QString &path,
            const QString &info, QWidget *parent = nullptr);

    // Runs the card's menu modally at a screen position.
    void Menu(const QPoint &globalPos);
    // Opens the course, as a click does.
    void Activate() override;
    void OpenMenu(const QPoint &globalPos) override { Menu(globalPos); }

    // The description is laid out only once asked to (or once painted); until
    // then the card's height is an estimate.
    bool DescriptionMeasured() const;
    void MeasureDescription();
    // Back to estimates for the widths not measured yet.
    void DeferDescription();

    // Shows how much of the course was watched, under the name; nothing
    // while none of it was.
    void SetProgress(const CourseProgress &progress);
    // Null until something was watched.
    WProgressLine *ProgressLine() const { return m_progressLine; }
    QLabel *ProgressLabel() const { return m_progressLabel; }

    QString NameKey() const { return m_nameKey; }
    QString DescriptionKey() const { return m_descriptionKey; }
    QString Path() const { return m_path; }
    QByteArray Lid() const { return m_lid; }
    QByteArray Cid() const { return m_cid; }

signals:
    // The course row was removed from the library.
    void Deleted();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void OpenSupportPage();
    void OpenDownloadPage();
    void ShowStorageLocation();
    void ChangeStorageLocation();
    void AskDeleteFiles();
    void AskDeleteCourse();
    void DeleteFiles();
    void DeleteCourse();

    MainWindow *m_win;
    QString m_nameKey;
    QString m_descriptionKey;
    QString m_path;
    QByteArray m_lid;
    QByteArray m_cid;
    DeferredLabel *m_description;
    WProgressLine *m_progressLine = nullptr;
    QLabel *m_progressLabel = nullptr;
};
