/*
 * Supplies the direction mark, the name cutting and the icons that rows share. The font metrics
 * and the icon table are built on first use and kept in function statics, so later calls only look
 * them up; both need the application object to exist by then.
 */
#include "RowLook.h"

#include "Config.h"

#include <QApplication>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QTransform>

#include <cmath>

bool InterfaceLeftToRight()
{
    return Config::Get().ltr;
}

QChar DirectionMark()
{
    return InterfaceLeftToRight() ? QChar(0x200E) : QChar(0x200F);
}

const QFontMetrics &ElisionMetrics()
{
    static const QFontMetrics metrics = [] {
        QFont probe(QStringLiteral("qlfont"));
        probe.setPointSize(100);
        const double x = QFontMetricsF(probe).xHeight();
        QFont font(QStringLiteral("qlfont"));
        // The probe at 100 points gives the x-height to scale from: if it is 80, 78 / 80 * 100 is
        // 97.5, floored to 97 points. A font reporting no x-height keeps 100, which avoids
        // dividing by zero.
        font.setPointSize(x > 0 ? int(std::floor(78 / x * 100)) : 100);
        return QFontMetrics(font);
    }();
    return metrics;
}

QString ElideName(const QString &text)
{
    return ElisionMetrics().elidedText(text, Qt::ElideRight, 2300);
}

QPixmap ItemIcon(const QString &key)
{
    static const QHash<QString, QPixmap> icons = [] {
        QHash<QString, QPixmap> table;
        const auto load = [](const QString &name, int side) {
            return QIcon(QStringLiteral(":/img/") + name + QStringLiteral(".svg")).pixmap(side, side);
        };
        for (const char *name : {"vid", "aud", "exm", "txt", "dls"})
            table.insert(QString::fromLatin1(name), load(QString::fromLatin1(name), 13));
        table.insert(QStringLiteral("uw"), load(QStringLiteral("arrow"), 15));
        table.insert(QStringLiteral("ub"), load(QStringLiteral("arrow_b"), 15));
        // The down arrows are the up arrows turned by 180 degrees, so the up ones must already be
        // in the table.
        const QTransform turn = QTransform().rotate(180);
        table.insert(QStringLiteral("dw"), table.value(QStringLiteral("uw")).transformed(turn));
        table.insert(QStringLiteral("db"), table.value(QStringLiteral("ub")).transformed(turn));
        return table;
    }();
    return icons.value(key);
}
