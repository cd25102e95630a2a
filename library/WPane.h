#pragma once

#include "BButton.h"

#include <QPointer>
#include <QWidget>

class QFrame;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// The base of every sidebar screen: a head with a back button and a title
// over a scrolling body. Created hidden; titles come translated.
class WPane : public QWidget
{
    Q_OBJECT

public:
    explicit WPane(const QString &title, QWidget *parent = nullptr);

    void SetTitle(const QString &title);
    BButton *BackButton() const { return m_back; }
    // Each screen puts its own content widget into the body.
    QScrollArea *Body() const { return m_body; }
    // Screens append their head buttons here.
    QHBoxLayout *TitleRow() const { return m_titleRowLayout; }
    // A new, empty content widget in place of the previous one, which is
    // deleted later. Both sit in one holder that stays in the body: taking
    // a widget out of a scroll area restyles every widget inside it, which
    // for a long list costs as much as building it.
    QWidget *NewContent();

signals:
    void Shown();

protected:
    void showEvent(QShowEvent *event) override;

    QVBoxLayout *m_layout;
    QFrame *m_head;
    QVBoxLayout *m_headLayout;
    QWidget *m_titleRow;
    QHBoxLayout *m_titleRowLayout;
    BButton *m_back;
    QLabel *m_title;
    QScrollArea *m_body;

private:
    QWidget *m_holder = nullptr;
    QVBoxLayout *m_holderLayout = nullptr;
    QPointer<QWidget> m_content;
};
