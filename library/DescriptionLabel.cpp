/*
 * Builds a rich-text label with its pictures stripped and routes activated links through
 * OpenCourseLink.
 */
#include "DescriptionLabel.h"

#include "Links.h"
#include "TextPictures.h"
#include "WrappedLabel.h"

#include <QLabel>
#include <QUrl>

QLabel *NewDescriptionLabel(const QString &html, QWidget *parent)
{
    auto *label = new WrappedLabel(parent);
    label->setObjectName(QStringLiteral("desc"));
    label->setTextFormat(Qt::RichText);
    label->setText(WithoutPictures(html));
    label->setWordWrap(true);
    // Must stay off: with it on, QLabel opens links itself and does not emit linkActivated, which
    // bypasses the scheme check.
    label->setOpenExternalLinks(false);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    QObject::connect(label, &QLabel::linkActivated, label,
                     [](const QString &link) { OpenCourseLink(QUrl(link)); });
    return label;
}
