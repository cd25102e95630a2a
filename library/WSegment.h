#pragma once

#include "WSearch.h"

struct ContentEntry;
class QVBoxLayout;
class WContent;
class WSegHead;

// A collapsible segment of the content tree: a head and, below it while
// expanded, the description and the segment's items.
class WSegment : public WSearch
{
    Q_OBJECT

public:
    explicit WSegment(const ContentEntry &entry, QWidget *parent = nullptr);
    ~WSegment() override;

    void AddItem(WContent *item);
    bool Search(const QString &text) override;
    // With it on, an empty search shows the segment only while one of its
    // items shows.
    void SetUnwatchedOnly(bool on) { m_unwatchedOnly = on; }

    bool Expanded() const { return m_expanded; }
    // Shows or hides the body and turns the arrow.
    void SetExpanded(bool expanded);
    // Set while one of its items is the open one (see WContent::SetCurrent).
    bool HoldsOpenItem() const { return m_holdsOpenItem; }
    void SetHoldsOpenItem(bool holds) { m_holdsOpenItem = holds; }

    QString Name() const { return m_name; }
    QString Desc() const { return m_desc; }
    WSegHead *Head() const { return m_head; }
    QWidget *Body() const { return m_body; }
    // Whether the body has been placed below the head (on first expanding).
    bool BodyPlaced() const { return m_bodyPlaced; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_name;
    QString m_desc;
    bool m_expanded = false;
    bool m_holdsOpenItem = false;
    bool m_bodyPlaced = false;
    bool m_unwatchedOnly = false;
    WSegHead *m_head;
    QWidget *m_body;
    QVBoxLayout *m_bodyLayout;
};
