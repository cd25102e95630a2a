/*
 * Decodes a three-part text into identifiers, requests the course, then polls the window with a
 * repeating timer until the item's row exists and opens it once.
 */
#include "OpenAtStart.h"

#include "SCourse.h"
#include "WSide.h"
#include "Win.h"

#include <QTimer>

namespace {
constexpr int kLookMs = 20;
}

void OpenAtStart(Win *win, const QString &path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() != 3)
        return;
    // fromHex skips characters that are not hex digits, so a part without any comes out empty and
    // ends the call below.
    const QByteArray lid = QByteArray::fromHex(parts.at(0).toLatin1());
    const QByteArray cid = QByteArray::fromHex(parts.at(1).toLatin1());
    const QByteArray id = QByteArray::fromHex(parts.at(2).toLatin1());
    if (lid.isEmpty() || cid.isEmpty() || id.isEmpty())
        return;
    win->Course(lid, cid);
    // The course screen is built when the course service has answered (or
    // failed); the row is looked for until then.
    auto *look = new QTimer(win);
    QObject::connect(look, &QTimer::timeout, win, [win, look, lid, cid, id] {
        // The sidebar is disabled while a course opens, so its rows are not searched before that
        // has finished.
        if (!win->CourseOpen() || win->Lid() != lid || win->Cid() != cid || !win->Sidebar()->isEnabled())
            return;
        if (WContent *item = win->Sidebar()->CourseScreen()->FindItem(id)) {
            look->stop();
            look->deleteLater();
            win->OpenItem(item);
        }
    });
    look->start(kLookMs);
}
