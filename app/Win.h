#pragma once

#include <QFrame>

class QGridLayout;
class QSizeGrip;
class QSqlError;

// The program's one top-level window: the player area and the sidebar.
// Interface thread only.
class Win : public QFrame
{
    Q_OBJECT

public:
    Win();
    ~Win() override;

    // The window of this run, or nullptr before it is built.
    static Win *Instance();

    // Reports a failed query; true when there was an error (the caller stops).
    bool DbError(const QSqlError &error);

    QWidget *PlayerArea() const { return m_main; }
    QWidget *Sidebar() const { return m_side; }
    bool Narrow() const { return m_narrow == 1; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildPlayerArea();
    void BuildSidebar();
    void PlaceSidebar();

    int m_narrow = -1;
    QGridLayout *m_layout;
    QWidget *m_main;
    QWidget *m_side;
    QSizeGrip *m_grip;
};
