/*
 * Joins a mute button and a volume slider in one widget that changes its width. The slider holds
 * the volume: Mute and SetValue only set its value, and its valueChanged signal makes ShowVolume
 * redraw the button's picture. Hover and keyboard focus open the slider, and CloseUnlessUsed
 * decides when it goes away again.
 */
#include "WGain.h"

#include <QApplication>
#include <QFile>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLocale>
#include <QRegularExpression>
#include <QTimer>

#include "BButton.h"
#include "SVGIconEngine.h"
#include "WSlider.h"

namespace {
constexpr int RestWidth = 42;
constexpr int HoverWidth = 170;
constexpr int UnmuteVolume = 50;

QByteArray Opacity(double value)
{
    // QByteArray::number writes a decimal point whatever the locale, as SVG needs: 0.5 gives
    // "opacity: 0.5;".
    return "opacity: " + QByteArray::number(value, 'g', QLocale::FloatingPointShortest) + ';';
}
}

QByteArray GainSvg(const QByteArray &svg, int volume)
{
    // One pass over the original text: replacing one attribute after the
    // other would rewrite a value the first replacement just wrote.
    static const QRegularExpression attribute(QStringLiteral("opacity: ([01]);"));
    const QString text = QString::fromUtf8(svg);
    QByteArray result;
    // The end of the last match. Text between matches is copied as it stands, so an SVG without a
    // match comes back unchanged.
    int done = 0;
    auto match = attribute.globalMatch(text);
    while (match.hasNext()) {
        const QRegularExpressionMatch found = match.next();
        result += text.mid(done, found.capturedStart() - done).toUtf8();
        const bool inner = found.captured(1) == QLatin1String("1");
        // Volume 75 gives 1.5 for the inner wave and 0.5 for the outer; volume 25 gives 0.5 and
        // -0.5.
        result += Opacity(inner ? volume / 50.0 : (volume - 50) / 50.0);
        done = found.capturedEnd();
    }
    result += text.mid(done).toUtf8();
    return result;
}

WGain::WGain(QWidget *parent) : QWidget(parent)
{
    QFile file(QStringLiteral(":/img/volume.svg"));
    // If the file does not open, m_svg stays empty and ShowVolume leaves the button with the icon
    // it was built with.
    if (file.open(QIODevice::ReadOnly))
        m_svg = file.readAll();

    m_button = new BButton(QStringLiteral("volume"), tr("Mute/Unmute"), 24, 42, 0, 14, this);
    m_slider = new WSlider(0, 100, 50, this);
    m_slider->setAccessibleName(tr("Volume"));
    m_slider->setFixedHeight(28);
    m_slider->hide();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_button);
    layout->addWidget(m_slider, 0, Qt::AlignTop);
    setFixedSize(RestWidth, 42);

    // The focus goes to these two children, not to this widget, so their focus events have to be
    // watched from here.
    m_button->installEventFilter(this);
    m_slider->installEventFilter(this);
    connect(m_button, &QPushButton::clicked, this, &WGain::Mute);
    connect(m_slider, &QSlider::valueChanged, this, &WGain::ShowVolume);
    // No valueChanged has reached the new connection yet, so the first picture is drawn by hand.
    ShowVolume(m_slider->value());
}

void WGain::SetValue(int v, bool relative)
{
    // The slider keeps the value within its range: 95 plus a relative 10 ends at 100.
    m_slider->setValue(relative ? m_slider->value() + v : v);
}

void WGain::enterEvent(QEvent *)
{
    Open();
}

void WGain::leaveEvent(QEvent *)
{
    CloseUnlessUsed();
}

bool WGain::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Focus that comes another way, such as by a click or a window becoming active, does not
        // open the slider.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            Open();
    }
    else if (event->type() == QEvent::FocusOut)
        // Once the focus has settled: it may be moving from the button to the slider.
        QTimer::singleShot(0, this, &WGain::CloseUnlessUsed);
    // False lets the button and the slider still handle the event themselves.
    return false;
}

void WGain::Open()
{
    setFixedWidth(HoverWidth);
    m_slider->show();
}

void WGain::CloseUnlessUsed()
{
    // With no focus widget the second test is false, and the pointer alone decides.
    if (underMouse() || isAncestorOf(QApplication::focusWidget()))
        return;
    m_slider->hide();
    setFixedWidth(RestWidth);
}

void WGain::Mute()
{
    // Unmuting goes to a fixed level, not back to the level before muting.
    m_slider->setValue(m_slider->value() <= 0 ? UnmuteVolume : 0);
}

void WGain::ShowVolume(int volume)
{
    // The QIcon takes ownership of the engine.
    if (!m_svg.isEmpty())
        m_button->setIcon(QIcon(new SVGIconEngine(GainSvg(m_svg, volume))));
}
