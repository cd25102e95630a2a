/*
 * Prints tab-separated records from two sources, an application-wide event filter for pointer
 * input and the focusChanged signal. One call sets up both, after the application object exists,
 * and both end with the window, which owns the filter and is the connection's context. Names and
 * values pass through Clean so that their tabs and line breaks cannot split a record.
 */
#include "FocusTrace.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>

namespace {

void Say(const QByteArray &line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    // Output to a pipe is usually block-buffered; without the flush a reader would get the lines
    // late.
    std::fflush(stdout);
}

QByteArray Clean(QString text)
{
    return text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8();
}

class PointerTrace : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            // Each event once, at the window it reaches first.
            if (watched->isWindowType())
                Say("pointer\t" + QByteArray::number(int(event->type())));
            break;
        default:
            break;
        }
        // The filter only observes: returning true would keep the event from its receiver.
        return false;
    }
};

} // namespace

void TraceFocusIfAsked(QWidget *window, QWidget *sidebar)
{
    if (!qEnvironmentVariableIsSet("QL_TRACE_FOCUS"))
        return;
    QCoreApplication::instance()->installEventFilter(new PointerTrace(window));
    QObject::connect(qApp, &QApplication::focusChanged, window, [window, sidebar](QWidget *, QWidget *now) {
        if (!now)
            return;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(now);
        // The sidebar is tested first, since widgets inside it can have the same window and would
        // count as player.
        const char *area = sidebar->isAncestorOf(now) ? "side" : now->window() == window ? "player" : "other";
        QAccessibleValueInterface *value = accessible ? accessible->valueInterface() : nullptr;
        // The role is written in base 16, so a role of 43 appears as 2b.
        Say(QByteArray("focus\t") + area + '\t' + QByteArray::number(accessible ? int(accessible->role()) : -1, 16)
            + '\t' + Clean(accessible ? accessible->text(QAccessible::Name) : QString()) + '\t'
            + Clean(value ? value->currentValue().toString() : QString()));
    });
}
