/*
 * Shows one course as a card with its name, its description and, once something was watched, its
 * progress, and carries out the commands of the card's menu. The lid and cid together select the
 * course's row in the courses table and form its web addresses. Changes to the storage folder, the
 * files or the row are handed to MainWindow::ChangeCourseFiles as a callback, while the two
 * deletions first pass through a question in Confirm.
 */
#include "WCourse.h"

#include "AccessibleRole.h"
#include "BookmarkStore.h"
#include "CourseDocuments.h"
#include "CourseFiles.h"
#include "Deployment.h"
#include "JsonText.h"
#include "Links.h"
#include "MainWindow.h"
#include "Platform.h"
#include "RowLook.h"
#include "TextPictures.h"
#include "WAction.h"
#include "WDialog.h"
#include "CourseProgress.h"
#include "DeferredLabel.h"
#include "WProgressLine.h"

#include <QDir>
#include <QGestureEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QSqlQuery>
#include <QTapAndHoldGesture>
#include <QVBoxLayout>

namespace {
// The characters a description shows: its text without its markup.
int ShownCharacters(const QString &html)
{
    // A plain scan for angle brackets, not an HTML parser: "<b>Hi</b> all" counts 6, the space
    // included. An entity counts with each of its characters, and nothing counts after a '<' that
    // is never closed.
    int count = 0;
    bool inTag = false;
    for (const QChar c : html) {
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (!inTag)
            ++count;
    }
    return count;
}

// Two lowercase digits per byte: the bytes 0x0A 0xFF give "0aff".
QString Hex(const QByteArray &id)
{
    return QString::fromLatin1(id.toHex());
}

// Asks a question in the program's dialog; action runs only while the card
// still exists (the list may have been rebuilt meanwhile).
void Confirm(WCourse *card, const QString &text, const QString &yes, void (WCourse::*action)())
{
    // The dialog is given the window, not the card, so it need not go away with the card.
    auto *dialog = new WDialog(card->window());
    dialog->AddButton(WCourse::tr("Cancel"));
    QPointer<WCourse> guard(card);
    dialog->AddButton(yes, [guard, action] {
        if (guard)
            (guard.data()->*action)();
    });
    dialog->SetText(text, true);
}
}

void WCourse::SetProgress(const CourseProgress &progress)
{
    // The label and the line are made at the first progress above zero, so a card never watched
    // has neither. If the progress later falls back to zero they are only hidden, ready for the
    // next call.
    const bool shown = progress.watchedSeconds > 0;
    if (!shown && !m_progressLine)
        return;
    if (!m_progressLine) {
        m_progressLabel = new QLabel(this);
        m_progressLabel->setObjectName("time");
        m_progressLine = new WProgressLine(this);
        auto *column = static_cast<QVBoxLayout *>(layout());
        // The name is at index 0 and the description after it, so the label and then the line go
        // between the two.
        column->insertWidget(1, m_progressLabel);
        column->insertWidget(2, m_progressLine);
    }
    m_progressLabel->setText(DirectionMark() + tr("Watched %1%.").arg(progress.Percent()));
    m_progressLine->SetFraction(progress.Fraction());
    m_progressLabel->setVisible(shown);
    m_progressLine->setVisible(shown);
}

WCourse::WCourse(MainWindow *win, const QByteArray &lid, const QByteArray &cid, const QString &path,
                 const QString &info, QWidget *parent)
    : QWidget(parent), m_win(win), m_path(path), m_lid(lid), m_cid(cid)
{
    setObjectName("course");
    setFocusPolicy(Qt::TabFocus);
    // A field that is missing or not a string gives an empty text, so the card is still built.
    const QJsonObject document = ParseJson(info.toUtf8()).object();
    const QString name = document.value("name").toString();
    const QString description = document.value("desc").toString();
    m_nameKey = name.toLower();
    m_descriptionKey = description.toLower();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);

    auto *nameLabel = new QLabel(DirectionMark() + ElideName(name), this);
    nameLabel->setObjectName("name");
    nameLabel->setCursor(Qt::PointingHandCursor);
    nameLabel->setToolTip(m_nameKey);
    nameLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(nameLabel);

    // The characters are counted on the description as it came: the wrapping div and the direction
    // mark are not part of the count.
    auto *descriptionLabel = new DeferredLabel(
        QStringLiteral("<div style='line-height: 1.1;'>") + DirectionMark() + WithoutPictures(description)
            + QStringLiteral("</div>"),
        ShownCharacters(description), this);
    m_description = descriptionLabel;
    descriptionLabel->setObjectName("desc");
    descriptionLabel->setTextFormat(Qt::RichText);
    descriptionLabel->setFrameShape(QFrame::NoFrame);
    descriptionLabel->setContentsMargins(0, 0, 0, 0);
    descriptionLabel->setWordWrap(true);
    // Descriptions come from outside: their links may only lead to web pages
    // or mail, and they load no pictures.
    descriptionLabel->setOpenExternalLinks(false);
    // With external opening off, a click on a link arrives as linkActivated, and OpenCourseLink is
    // handed the address.
    descriptionLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(descriptionLabel, &QLabel::linkActivated, this,
            [](const QString &link) { OpenCourseLink(QUrl(link)); });
    layout->addWidget(descriptionLabel);

    // Without this, Qt would send no tap-and-hold gesture to event() and the menu could not be
    // opened by touch.
    grabGesture(Qt::TapAndHoldGesture);
    // A reader says the name, and how much was watched once the card shows it.
    SetAccessibleRole(this, QAccessible::ListItem, [this, name] {
        // isHidden asks for the label's own state: a card on a screen that is not showing still
        // reports its progress, which a test of isVisible would leave out.
        if (!m_progressLabel || m_progressLabel->isHidden())
            return name;
        return name + QStringLiteral(", ") + SpokenText(m_progressLabel->text());
    });
}

bool WCourse::DescriptionMeasured() const
{
    return m_description->Measured();
}

void WCourse::MeasureDescription()
{
    m_description->Measure();
}

void WCourse::DeferDescription()
{
    m_description->Defer();
}

void WCourse::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isEnabled())
        return;
    if (event->button() == Qt::LeftButton)
        Activate();
    else if (event->button() == Qt::RightButton)
        Menu(event->globalPos());
    else
        QWidget::mouseReleaseEvent(event);
}

void WCourse::Activate()
{
    // Tested here as well, so that a caller other than the mouse handler cannot open a disabled
    // card.
    if (isEnabled())
        m_win->Course(m_lid, m_cid);
}

bool WCourse::event(QEvent *event)
{
    // Gestures have no handler of their own in QWidget and come through here. One hold sends
    // several events; only its start opens the menu, so the menu comes up once, but the later ones
    // are reported as handled too.
    if (event->type() == QEvent::Gesture && isEnabled()) {
        auto *gestures = static_cast<QGestureEvent *>(event);
        if (auto *hold = static_cast<QTapAndHoldGesture *>(gestures->gesture(Qt::TapAndHoldGesture))) {
            if (hold->state() == Qt::GestureStarted)
                Menu(hold->position().toPoint());
            return true;
        }
    }
    return QWidget::event(event);
}

void WCourse::Menu(const QPoint &globalPos)
{
    QMenu menu(this);
    // Entries appear in the order of this table, each with the method it runs; a new command needs
    // only a row here.
    const struct {
        QString text;
        void (WCourse::*run)();
    } entries[] = {
        {tr("Support Page"), &WCourse::OpenSupportPage},
        {tr("Download Page"), &WCourse::OpenDownloadPage},
        {tr("Show Storage Location"), &WCourse::ShowStorageLocation},
        {tr("Change Storage Location"), &WCourse::ChangeStorageLocation},
        {tr("Delete Files"), &WCourse::AskDeleteFiles},
        {tr("Delete Course"), &WCourse::AskDeleteCourse},
    };
    for (const auto &entry : entries) {
        auto *action = new WAction(entry.text, &menu);
        connect(action, &QAction::triggered, this, entry.run);
        menu.addAction(action);
    }
    // Blocks until the menu closes; the method of the chosen entry runs before this returns.
    menu.exec(globalPos);
}

void WCourse::OpenSupportPage()
{
    // Hex keeps arbitrary id bytes from being read as part of the address: a lid of 0x01 and a cid
    // of 0x02 give the path "/01/02".
    Platform::Get().OpenUrl(
        QUrl(QStringLiteral("https://") + Deployment::Get().webHost + '/' + Hex(m_lid) + '/' + Hex(m_cid)));
}

void WCourse::OpenDownloadPage()
{
    Platform::Get().OpenUrl(QUrl(QStringLiteral("https://") + Deployment::Get().webHost + QStringLiteral("/download/") +
                                 Hex(m_lid) + '/' + Hex(m_cid)));
}

void WCourse::ShowStorageLocation()
{
    // A file URL, so that "#", "?" or "%" in a folder name stay part of the path.
    if (Platform::Get().OpenUrl(QUrl::fromLocalFile(m_path)))
        return;
    // Reached only when the platform could not open the folder: the path is shown instead, to be
    // copied by hand.
    auto *dialog = new WDialog(window());
    // The button captures a copy of the path, so it does not depend on the card still existing.
    const QString path = m_path;
    dialog->AddButton(tr("Copy"), [path] { Platform::Get().CopyToClipboard(path); });
    dialog->SetText(m_path.toHtmlEscaped(), true);
}

void WCourse::ChangeStorageLocation()
{
    // An empty answer means that no folder was chosen, and nothing changes.
    const QString folder = Platform::Get().ChooseFolder(window(), tr("Choose New Location"), m_path);
    if (folder.isEmpty())
        return;
    // Set before the call below, because the callback reads m_path when it runs and stores that
    // value in the row.
    m_path = folder;
    // A download of the course goes on in the new folder.
    m_win->ChangeCourseFiles(m_lid, m_cid, [this] {
        QSqlQuery query;
        // The placeholders are filled by position, so the values must be bound in the order path,
        // lid, cid.
        query.prepare(QStringLiteral("UPDATE courses SET path = ? WHERE lid = ? AND cid = ?"));
        query.addBindValue(m_path);
        query.addBindValue(m_lid);
        query.addBindValue(m_cid);
        query.exec();
    });
}

void WCourse::AskDeleteFiles()
{
    // The name comes from the course document, so it is escaped to keep a "<" or "&" in it from
    // being read as markup.
    Confirm(this, tr("Delete %1 Files?").arg(m_nameKey.toHtmlEscaped()), tr("Delete Files"), &WCourse::DeleteFiles);
}

void WCourse::AskDeleteCourse()
{
    Confirm(this, tr("Delete %1 Course?").arg(m_nameKey.toHtmlEscaped()), tr("Delete Course"),
            &WCourse::DeleteCourse);
}

void WCourse::DeleteFiles()
{
    // The folder may be one the user chose for other things too.
    const QString path = m_path;
    // The path is captured by value, so the callback needs nothing of the card. The course's row
    // stays, and with it the course in the library.
    m_win->ChangeCourseFiles(m_lid, m_cid, [path] { DeleteCourseFiles(path); });
}

// The media items of the course row (lid, cid), from its data document.
static QVector<QByteArray> CourseMediaIds(const QByteArray &lid, const QByteArray &cid)
{
    // The list is empty when the query fails or no row matches, just as for a course without
    // media, so callers cannot tell these cases apart.
    QVector<QByteArray> ids;
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT data FROM courses WHERE lid=? AND cid=?"));
    query.addBindValue(lid);
    query.addBindValue(cid);
    if (!query.exec() || !query.next())
        return ids;
    for (const QJsonValue &value : ParseArray(query.value(0).toByteArray())) {
        const ContentEntry entry = ReadEntry(value.toObject());
        if (entry.IsMedia())
            ids.append(entry.id);
    }
    return ids;
}

// The order matters: CourseMediaIds reads the ids from the course's row, so it must run before the
// callback deletes that row. Afterwards it would find nothing, and the bookmarks would stay
// behind.
void WCourse::DeleteCourse()
{
    // The bookmarks go with the course; the files' deletion keeps them.
    BookmarkStore::RemoveItems(CourseMediaIds(m_lid, m_cid));
    // A download of the course stops: its folder is no longer known.
    m_win->ChangeCourseFiles(m_lid, m_cid, [this] {
        QSqlQuery query;
        query.prepare(QStringLiteral("DELETE FROM courses WHERE lid=? AND cid=?"));
        query.addBindValue(m_lid);
        query.addBindValue(m_cid);
        query.exec();
    });
    // Emitted last, when the card no longer needs its members, since a receiver may rebuild the
    // list that holds it.
    emit Deleted();
}
