/*
 * Builds the control bar and keeps its time, title, chapter and slider in step with the item being
 * played. Setup comes first for each item: it copies the chapters and resets the displays.
 * ShowPosition then takes each position report, moves the slider unless the user holds it, and
 * changes the chapter label only when another chapter begins. Signals of the position slider are
 * blocked during these updates, so that only the user's own moves are reported as seeks.
 */
#include "WFoot.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "BButton.h"
#include "LTime.h"
#include "TextRoom.h"
#include "WGain.h"
#include "WRate.h"
#include "WSlider.h"

namespace {
constexpr int LabelWidth = 300;  // title and chapter are cut at this width
// U+200F is a strong right-to-left character: put first, it makes the text count as right-to-left
// even when it starts with Latin letters.
const QChar RightToLeftMark(0x200F);
constexpr QSize kTimeSize{110, 18};
// 35999 seconds, so the text to make room for is "-9:59:59/9:59:59".
constexpr int kLongestDuration = 10 * 3600 - 1;

QString Elided(const QLabel *label, const QString &text)
{
    return label->fontMetrics().elidedText(RightToLeftMark + text, Qt::ElideRight, LabelWidth);
}
}

WFoot::WFoot(QWidget *parent) : QFrame(parent)
{
    setFixedHeight(125);
    setStyleSheet(QStringLiteral("WFoot {background: QLinearGradient(x1: 0, y1: 0, x2: 0, y2: 1, "
                                 "stop: 0 rgba(0, 0, 0, 0), stop: 1 rgba(0, 0, 0, 0.8));}"));

    m_time = new LTime(this);
    m_time->setContentsMargins(0, 0, 0, 0);
    m_time->setStyleSheet(QStringLiteral("font-size: 14px"));
    m_time->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    // Room for the longest time it shows, the remaining time of a long lesson.
    m_time->setFixedSize(TextRoom(m_time, {TimeText(kLongestDuration, 0, true)}, kTimeSize));

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold"));
    m_chapterLabel = new QLabel(this);
    m_chapterLabel->setObjectName(QStringLiteral("chapter"));
    m_chapterLabel->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: bold"));
    m_chapterLabel->hide();

    // It has no length yet; Setup sets the range to the duration of the item.
    m_position = new WSlider(0, 0, 0, this);
    // Seek once, when the handle is let go or the groove clicked.
    m_position->setTracking(false);
    // ShowPosition reads the flag that these two connections keep.
    connect(m_position, &QSlider::sliderPressed, this, [this] { m_sliderPressed = true; });
    connect(m_position, &QSlider::sliderReleased, this, [this] { m_sliderPressed = false; });

    m_play = new BButton(QStringLiteral("play"), tr("Play/Pause"), 20, 42, 0, 14, this);
    m_gain = new WGain(this);
    m_rate = new WRate(14, this);
    m_bookmark = new BButton(QStringLiteral("bookmark"), tr("Add Bookmark"), 20, 42, 0, 14, this);
    m_side = new BButton(QStringLiteral("side_on"), tr("Open Sidebar"), 22, 42, 0, 14, this);

    auto *names = new QVBoxLayout;
    names->setContentsMargins(0, 0, 0, 0);
    names->setSpacing(0);
    names->addWidget(m_title);
    names->addWidget(m_chapterLabel);

    auto *info = new QHBoxLayout;
    info->setContentsMargins(10, 0, 10, 5);
    info->addWidget(m_time, 0, Qt::AlignBottom);
    info->addLayout(names);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    buttons->addWidget(m_play);
    buttons->addWidget(m_gain);
    buttons->addStretch();
    buttons->addWidget(m_bookmark);
    buttons->addWidget(m_rate);
    buttons->addSpacing(5);
    buttons->addWidget(m_side);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(0);
    // The stretch takes up the spare height and holds the rows at the bottom edge.
    layout->addStretch();
    layout->addLayout(info);
    layout->addWidget(m_position);
    layout->addLayout(buttons);
}

void WFoot::Setup(const MediaItem &item)
{
    // The slider keeps a pointer to this member from an earlier Setup, so the member must live as
    // long as the slider uses it.
    m_chapters = item.chapters;
    // No chapter is shown yet. With -1 here, the first report inside chapter 0 counts as a change
    // and shows its name.
    m_chapter = -1;
    {
        // A new range or value would emit valueChanged, which the main window takes as a seek.
        const QSignalBlocker blocker(m_position);
        m_position->setRange(0, item.duration);
        m_position->setValue(0);
        m_position->SetDownloaded(0);
        m_position->SetChapters(&m_chapters);
    }
    // The style sheet font must be in force before Elided measures the text, or the cut would be
    // made for another font.
    m_title->ensurePolished();
    m_title->setText(Elided(m_title, item.title));
    m_chapterLabel->hide();
    m_time->SetDuration(item.duration);
    m_time->SetPosition(0);
    // The text is read back from the time label, so both of its values have to be set first.
    m_position->setAccessibleName(tr("Position %1.").arg(m_time->text()));
}

void WFoot::ShowPosition(int seconds)
{
    // While the user holds the handle the report must not move it.
    if (!m_sliderPressed) {
        // Without the blocker each position report would come back as a seek.
        const QSignalBlocker blocker(m_position);
        m_position->setValue(seconds);
    }
    m_time->SetPosition(seconds);
    m_position->setAccessibleName(tr("Position %1.").arg(m_time->text()));
    if (m_chapters.isEmpty())
        return;
    int current = -1;
    // The last match wins, which relies on chapters sorted by start. With starts 0, 60 and 180,
    // second 75 gives index 1; before the first start the result stays -1.
    for (int i = 0; i < m_chapters.size(); ++i) {
        if (m_chapters[i].start <= seconds)
            current = i;
    }
    if (current != m_chapter)
        ShowChapter(current);
}

void WFoot::ShowChapter(int index)
{
    m_chapter = index;
    // A negative index means that the position lies before the first chapter.
    if (index < 0) {
        m_chapterLabel->hide();
        return;
    }
    m_chapterLabel->ensurePolished();
    m_chapterLabel->setText(Elided(m_chapterLabel, m_chapters[index].name));
    m_chapterLabel->show();
}

void WFoot::ShowPlaying(bool playing)
{
    // The icon shows what a click will do, not the current state.
    m_play->SetIcon(playing ? QStringLiteral("pause") : QStringLiteral("play"));
}

WSlider *WFoot::Position() const
{
    return m_position;
}

BButton *WFoot::PlayButton() const
{
    return m_play;
}

WGain *WFoot::Gain() const
{
    return m_gain;
}

WRate *WFoot::Rate() const
{
    return m_rate;
}

BButton *WFoot::SideButton() const
{
    return m_side;
}
