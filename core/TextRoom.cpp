#include "TextRoom.h"

#include <QLabel>

QSize TextRoom(QLabel *label, const QStringList &texts, QSize least)
{
    label->ensurePolished();
    // Each text measured as the label measures its own for its size hint.
    const QString shown = label->text();
    QSize room = least;
    for (const QString &text : texts) {
        label->setText(text);
        room = room.expandedTo(label->sizeHint());
    }
    label->setText(shown);
    return room;
}
