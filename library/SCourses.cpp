#include "SCourses.h"

#include "BButton.h"
#include "BUploads.h"
#include "CourseDocuments.h"
#include "CourseImport.h"
#include "CourseProgress.h"
#include "MainWindow.h"
#include "WCourse.h"
#include "WatchedStore.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Cards made and measured before the list is first painted: more than a
// screen holds.
constexpr int kCardsInView = 24;
// Cards made, and cards measured, each time the event loop is idle.
constexpr int kCardsMadePerPass = 50;
constexpr int kCardsPerPass = 20;
}

SCourses::SCourses(MainWindow *win, QWidget *parent) : WSPane(tr("Courses List"), parent), m_win(win)
{
    BackButton()->hide();
    m_addCourse = new BButton("plus", tr("Add Course"), 18, 30, 0, 0, this);
    m_downloads = new BButton("download", tr("Scheduled Downloads"), 18, 30, 0, 0, this);
    m_settings = new BButton("setting", tr("Settings"), 18, 30, 0, 0, this);
    TitleRow()->addWidget(m_addCourse);
    TitleRow()->addWidget(m_downloads);
    TitleRow()->addWidget(m_settings);
    connect(m_addCourse, &QPushButton::clicked, this, &SCourses::AskForFile);
    // The cards in view are made and laid out first, the others a few at a
    // time while the program is idle, so that a long list shows without
    // waiting for all.
    m_measuring.setInterval(0);
    connect(&m_measuring, &QTimer::timeout, this, &SCourses::MeasureNext);
    connect(Body()->verticalScrollBar(), &QScrollBar::valueChanged, this, &SCourses::MeasureInView);
    // The passes start once the list has painted: before, they would only
    // delay its first paint.
    Body()->viewport()->installEventFilter(this);
}

void SCourses::WatchUploads(UploadQueue &queue)
{
    delete m_uploadsMark;
    m_uploadsMark = new BUploads(queue, this);
    // Ahead of the head's buttons, next to the title.
    TitleRow()->insertWidget(TitleRow()->indexOf(SearchButton()), m_uploadsMark);
}

bool SCourses::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && Settling() && !m_measuring.isActive())
        m_measuring.start();
    return WSPane::eventFilter(watched, event);
}

bool SCourses::Settling() const
{
    return m_made < m_rows.size() || m_nextToMeasure < m_cards.size();
}

bool SCourses::Reload()
{
    CloseSearch();
    m_cards.clear();
    m_rows.clear();
    m_made = 0;
    m_filter.clear();
    m_measuring.stop();
    m_nextToMeasure = 0;
    m_emptyNotice = nullptr;
    m_content = NewContent();
    auto *layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(15, 15, 15, 15);
    layout->setSpacing(15);

    QSqlQuery query;
    if (!query.exec(QStringLiteral("SELECT courses.lid, courses.cid, courses.path, courses.info, licenses.info AS linfo, courses.data "
                                   "FROM courses JOIN licenses ON courses.lid = licenses.lid "
                                   "ORDER BY courses.last DESC"))) {
        m_win->DbError(query.lastError());
        return false;
    }
    while (query.next())
        m_rows.append({query.value(0).toByteArray(), query.value(1).toByteArray(), query.value(2).toString(),
                       query.value(3).toString(), query.value(5).toByteArray()});
    m_watched = WatchedStore::ReadAll();
    // An empty library keeps the screen and its head: its buttons are the only
    // way to add a course or to reach the settings.
    if (m_rows.isEmpty()) {
        m_emptyNotice = new QLabel(tr("Courses Empty."), m_content);
        m_emptyNotice->setObjectName("desc");
        m_emptyNotice->setTextFormat(Qt::RichText);
        m_emptyNotice->setWordWrap(true);
        layout->addWidget(m_emptyNotice);
    }
    layout->addStretch();
    // The first cards show with the list; the others are made while idle.
    MakeCards(kCardsInView);
    MeasureFirstShown();
    show();
    QCoreApplication::processEvents();
    setEnabled(true);
    return !m_rows.isEmpty();
}

void SCourses::MakeCards(int count)
{
    auto *layout = static_cast<QVBoxLayout *>(m_content->layout());
    for (const int end = std::min(m_made + count, int(m_rows.size())); m_made < end; ++m_made) {
        const CourseRow &row = m_rows[m_made];
        auto *card = new WCourse(m_win, row.lid, row.cid, row.path, row.info, m_content);
        card->SetProgress(MeasureCourseProgress(ParseArray(row.data), m_watched));
        // Deferred so that the card's menu and dialog have closed first.
        connect(card, &WCourse::Deleted, this, [this] { QTimer::singleShot(1, this, &SCourses::CourseDeleted); });
        card->setVisible(Matches(card, m_filter));
        layout->insertWidget(layout->count() - 1, card);
        m_cards << card;
    }
}

bool SCourses::Matches(const WCourse *card, const QString &text)
{
    return text.isEmpty() || card->NameKey().contains(text) || card->DescriptionKey().contains(text);
}

void SCourses::Search(const QString &text)
{
    m_filter = text;
    // The cards shown may meet a width they were not measured at (the list
    // with and without its scroll bar): those in view are measured at once,
    // the others again while idle.
    for (WCourse *card : Cards()) {
        card->setVisible(Matches(card, text));
        card->DeferDescription();
    }
    MeasureFirstShown();
    m_nextToMeasure = 0;
    m_measuring.start();
}

void SCourses::MeasureFirstShown()
{
    int shown = 0;
    for (int i = 0; i < m_cards.size() && shown < kCardsInView; ++i) {
        if (m_cards[i] && !m_cards[i]->isHidden()) {
            m_cards[i]->MeasureDescription();
            ++shown;
        }
    }
}

void SCourses::MeasureNext()
{
    // All cards are made before the descriptions out of view are measured:
    // a card's name can widen the whole column, and every description
    // measured before would be laid out again at the new width.
    if (m_made < m_rows.size() && m_content) {
        // Laid out once for the whole pass, not once for each card shown.
        QLayout *layout = m_content->layout();
        layout->setEnabled(false);
        MakeCards(kCardsMadePerPass);
        layout->setEnabled(true);
        layout->activate();
        return;
    }
    for (int measured = 0; m_nextToMeasure < m_cards.size() && measured < kCardsPerPass; ++m_nextToMeasure) {
        WCourse *card = m_cards[m_nextToMeasure];
        if (card && !card->isHidden() && !card->DescriptionMeasured()) {
            card->MeasureDescription();
            ++measured;
        }
    }
    if (m_nextToMeasure >= m_cards.size())
        m_measuring.stop();
}

void SCourses::MeasureInView()
{
    // Cards stand in order, so the first one below twice the view ends the walk.
    const int bottom = Body()->verticalScrollBar()->value() + 2 * Body()->viewport()->height();
    for (int i = m_nextToMeasure; i < m_cards.size(); ++i) {
        WCourse *card = m_cards[i];
        if (!card || card->isHidden())
            continue;
        if (card->y() > bottom)
            break;
        card->MeasureDescription();
    }
}

void SCourses::Leave()
{
    setEnabled(false);
    hide();
}

QList<WCourse *> SCourses::Cards() const
{
    QList<WCourse *> cards;
    for (const QPointer<WCourse> &card : m_cards)
        if (card)
            cards << card;
    return cards;
}

void SCourses::ImportFile(const QString &file)
{
    if (ImportCourseFile(window(), file) > 0)
        Reload();
}

void SCourses::AskForFile()
{
    const QString file = QFileDialog::getOpenFileName(window(), tr("Add Course"), QString(), "*.qlcourse");
    if (!file.isEmpty())
        ImportFile(file);
}
