#include "WContent.h"

#include "AccessibleRole.h"
#include "Colors.h"
#include "ContentText.h"
#include "CourseDocuments.h"
#include "DescriptionLabel.h"
#include "MainWindow.h"
#include "RowAnnouncement.h"
#include "RowLook.h"
#include "SCourse.h"
#include "WExam.h"
#include "WMedia.h"
#include "WSegHead.h"
#include "WSegment.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {
// Opacity of the arrow of the segment holding the open item, and the one
// that restores it (an effect at full opacity would draw nothing different).
constexpr qreal kLockedArrowOpacity = 0.3;
constexpr qreal kFreeArrowOpacity = 0.999;
}

WContent::WContent(Kind kind, const ContentEntry &entry, int number, qint64 seconds, WSegment *segment,
                   WExam *prerequisite, SCourse *course, QWidget *parent)
    : WSearch(parent)
    , m_id(entry.id)
    , m_kind(kind)
    // Reading times in minutes can overflow once turned into seconds.
    , m_seconds(int(std::clamp<qint64>(seconds, INT_MIN, INT_MAX)))
    , m_number(number)
    , m_title(entry.name)
    , m_prerequisite(prerequisite)
    , m_segment(segment)
    , m_course(course)
{
    m_nameKey = entry.name.toLower();
    m_descKey = entry.desc.toLower();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 6, 15, 6);
    layout->setSpacing(0);
    m_desc = entry.desc;
    m_typeName = entry.typeName;
    if (!segment)
        EnsureRow();
}

void WContent::EnsureRow()
{
    if (m_nameLabel)
        return;
    auto *row = new QWidget(this);
    row->setCursor(Qt::PointingHandCursor);
    // The row line is what the keyboard reaches; the item stands behind it.
    row->setFocusPolicy(Qt::TabFocus);
    // Asked when read, so that a pass or the open item shows at once.
    SetAccessibleRole(row, QAccessible::ListItem, [this] { return RowAnnouncement(Facts()); });
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);
    m_nameLabel = new QLabel(DirectionMark() + ElideName(QString::number(m_number) + QStringLiteral(". ") + m_title), row);
    m_nameLabel->setObjectName(QStringLiteral("name"));
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setToolTip(m_title);
    rowLayout->addWidget(m_nameLabel);
    rowLayout->addStretch();
    if (m_seconds > 0) {
        m_timeLabel = new QLabel(TimeLabelText(m_seconds), row);
        m_timeLabel->setObjectName(QStringLiteral("time"));
        m_timeLabel->setContentsMargins(4, 3, 4, 0);
        rowLayout->addWidget(m_timeLabel);
    }
    auto *icon = new QLabel(row);
    icon->setPixmap(ItemIcon(m_typeName));
    rowLayout->addWidget(icon);
    // Above the description, when that was made first.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, row);
    OnRowMade();
}

QLabel *WContent::NameLabel()
{
    EnsureRow();
    return m_nameLabel;
}

QLabel *WContent::TimeLabel()
{
    EnsureRow();
    return m_timeLabel;
}

QLabel *WContent::DescriptionLabel()
{
    if (m_descMade)
        return m_descLabel;
    m_descMade = true;
    if (HasVisibleText(m_desc)) {
        m_descLabel = NewDescriptionLabel(DescriptionHtml(m_desc, DirectionMark()), this);
        m_descLabel->setContentsMargins(0, 5, 0, 0);
        m_descLabel->hide();
        layout()->addWidget(m_descLabel);
    }
    return m_descLabel;
}

RowFacts WContent::Facts() const
{
    RowFacts facts;
    facts.number = m_number;
    facts.title = m_title;
    facts.typeName = m_typeName;
    facts.seconds = m_seconds;
    facts.locked = m_prerequisite && !m_prerequisite->Passed();
    if (m_kind == Kind::Exam)
        facts.passed = static_cast<const WExam *>(this)->Passed();
    if (m_kind == Kind::Media) {
        const auto *media = static_cast<const WMedia *>(this);
        facts.watched = media->WatchedFraction();
        if (m_course && m_course->Downloads() && m_course->Window())
            facts.listed = int(m_course->Downloads()->ListingOf(m_course->Window()->Lid(), m_course->Window()->Cid(),
                                                                m_id, media->MenuLow()));
    }
    facts.open = m_current;
    return facts;
}

void WContent::SetCurrent(bool on)
{
    m_current = on;
    setStyleSheet(on ? QStringLiteral("WContent {background: ") + QLatin1String(Colors::Current().CurrentBackground)
                           + QStringLiteral("} #name {font-weight: bold} #desc, #time, #name {color: ")
                           + QLatin1String(Colors::Current().CurrentText) + QStringLiteral("}")
                     : QString());
    if (QLabel *desc = on ? DescriptionLabel() : m_descLabel)
        desc->setVisible(on);
    if (!m_segment)
        return;
    WSegHead *head = m_segment->Head();
    head->SetToggleEnabled(!on);
    head->SetArrowOpacity(on ? kLockedArrowOpacity : kFreeArrowOpacity);
    m_segment->SetHoldsOpenItem(on);
    if (on)
        m_segment->SetExpanded(true);
}

bool WContent::Search(const QString &text)
{
    m_searchShows = (text.isEmpty() || m_nameKey.contains(text) || m_descKey.contains(text)) && !FilteredOut();
    // A row of a segment never expanded takes the search when it is placed:
    // showing it now would polish it and every row like it.
    if (!m_segment || m_segment->BodyPlaced())
        ApplySearch();
    return m_searchShows;
}

void WContent::Open()
{
    if (m_course && m_course->Window())
        m_course->Window()->OpenItem(this);
}

bool WContent::event(QEvent *event)
{
    // Every widget asks to be polished once it is made; a row out of view
    // (in a collapsed segment) is polished when it is first shown instead.
    if (event->type() == QEvent::PolishRequest && !isVisible())
        return true;
    return WSearch::event(event);
}

void WContent::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Open();
    else
        WSearch::mouseReleaseEvent(event);
}
