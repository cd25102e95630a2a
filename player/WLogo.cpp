/*
 * Stacks logo, name and version in a centred column on a black ground, all set up once in the
 * constructor.
 */
#include "WLogo.h"

#include "SVGIconEngine.h"
#include "TextRoom.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kLogoSize = 110;
constexpr int kNameHeight = 32;
}

WLogo::WLogo(QWidget *parent)
    : QWidget(parent)
{
    // A QWidget subclass paints its style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("background: #000"));

    auto *logo = new QLabel;
    QFile svg(QStringLiteral(":/skin/logo"));
    svg.open(QIODevice::ReadOnly);
    // The temporary icon owns the engine and deletes it after this statement; the label keeps just
    // the rendered pixmap.
    logo->setPixmap(QIcon(new SVGIconEngine(svg.readAll())).pixmap(kLogoSize, kLogoSize));
    logo->setAlignment(Qt::AlignCenter);
    auto *name = new QLabel(QApplication::applicationName());
    name->setStyleSheet(QStringLiteral("font-size: 32px; font-weight:bold; height: 5px"));
    name->setAlignment(Qt::AlignCenter);
    auto *version = new QLabel(QStringLiteral("Version ") + QApplication::applicationVersion());
    version->setStyleSheet(QStringLiteral("font-size: 15px"));
    version->setAlignment(Qt::AlignCenter);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // This stretch and the one at the end share the spare height, which centres the column.
    column->addStretch();
    column->addWidget(logo);
    column->addSpacing(10);
    column->addWidget(name);
    // Measured after addWidget, when the label is already a child and takes on this widget's
    // style.
    name->setFixedHeight(TextRoom(name, {name->text()}, QSize(0, kNameHeight)).height());
    column->addWidget(version);
    column->addStretch();
}
