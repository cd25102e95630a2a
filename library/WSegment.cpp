#include "WSegment.h"

#include "ContentText.h"
#include "CourseDocuments.h"
#include "DescriptionLabel.h"
#include "WContent.h"
#include "WSegHead.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

WSegment::WSegment(const ContentEntry &entry, QWidget *parent)
    : WSearch(parent)
    , m_name(entry.name)
    , m_desc(entry.desc)
{
    m_nameKey = m_name.toLower();
    m_descKey = m_desc.toLower();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_head = new WSegHead(this, m_name, this);
    // Without a parent until first expanded: a course of thousands of items
    // would otherwise have every row of every collapsed segment styled and
    // laid out when the tree is first shown.
    m_body = new QWidget;
    m_body->installEventFilter(this);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 7, 0, 7);
    m_bodyLayout->setSpacing(0);
    layout->addWidget(m_head);
}

WSegment::~WSegment()
{
    if (!m_bodyPlaced)
        delete m_body;
}

bool WSegment::eventFilter(QObject *watched, QEvent *event)
{
    // Polishing the body polishes its rows: it waits until it is placed.
    if (watched == m_body && event->type() == QEvent::PolishRequest && !m_bodyPlaced)
        return true;
    return WSearch::eventFilter(watched, event);
}

void WSegment::AddItem(WContent *item)
{
    m_bodyLayout->addWidget(item);
}

void WSegment::SetExpanded(bool expanded)
{
    m_expanded = expanded;
    if (expanded && !m_bodyPlaced) {
        m_bodyPlaced = true;
        // The description heads the body, above the items.
        if (HasVisibleText(m_desc)) {
            QLabel *desc = NewDescriptionLabel(DescriptionHtml(m_desc), m_body);
            desc->setContentsMargins(15, 0, 15, 7);
            m_bodyLayout->insertWidget(0, desc);
        }
        for (WContent *item : m_body->findChildren<WContent *>(QString(), Qt::FindDirectChildrenOnly)) {
            item->EnsureRow();
            item->ApplySearch();
        }
        m_body->setParent(this);
        layout()->addWidget(m_body);
    }
    m_body->setVisible(expanded);
    m_head->SetArrow(expanded);
}

bool WSegment::Search(const QString &text)
{
    bool anyItem = false;
    for (WSearch *row : m_body->findChildren<WSearch *>(QString(), Qt::FindDirectChildrenOnly))
        anyItem = row->Search(text) || anyItem;
    const bool titleShows = text.isEmpty() ? !m_unwatchedOnly : m_nameKey.contains(text) || m_descKey.contains(text);
    const bool visible = anyItem || titleShows;
    SetShown(visible);
    return visible;
}
