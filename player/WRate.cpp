/*
 * Converts slider steps to rates and shows a label that makes room for a slider while the pointer
 * is over it. Moving the slider does not touch the label here: the owner has to turn the step into
 * text and pass it to SetLabel.
 */
#include "WRate.h"

#include <QHBoxLayout>
#include <QLabel>

#include "TextRoom.h"
#include "WSlider.h"

namespace {
constexpr QSize LabelSize{36, 16};
constexpr int Height = 40;
constexpr int MaxStep = 35;
constexpr int HoverWidth = 170;
}

// Step 0 gives 0.5, step 5 gives 1.0 and the last step, 35, gives 4.0.
double StepRate(int step)
{
    return (step + 5) / 10.0;
}

QString RateLabel(double rate)
{
    return QString::asprintf("%01.1fx", rate);
}

WRate::WRate(int bottomMargin, QWidget *parent) : QWidget(parent)
{
    m_slider = new WSlider(0, MaxStep, 5, this);
    m_slider->setAccessibleName(tr("Playback Rate"));
    m_slider->hide();
    m_label = new QLabel(RateLabel(1.0), this);
    m_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_label->setStyleSheet(QStringLiteral("background: #DDD; color: #111; border-radius: 3px; font-size: 12px; "
                                          "padding: 2px 3px; font-weight: bold"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, bottomMargin);
    layout->setSpacing(0);
    layout->addWidget(m_slider);
    layout->addWidget(m_label);
    // Every rate's label whole, in the label's font.
    QStringList labels;
    for (int step = 0; step <= MaxStep; ++step)
        labels << RateLabel(StepRate(step));
    // The size is fixed for the whole range of labels, so the control does not shift when the rate
    // changes.
    m_label->setFixedSize(TextRoom(m_label, labels, LabelSize));
    m_restWidth = m_label->width();
    setFixedSize(m_restWidth, qMax(Height, m_label->height() + bottomMargin));
}

void WRate::SetValue(int v, bool relative)
{
    // The slider clamps to its range: 3 steps up from 34 ends at 35.
    m_slider->setValue(relative ? m_slider->value() + v : v);
}

void WRate::SetLabel(const QString &text)
{
    m_label->setText(text);
}

QString WRate::Label() const
{
    return m_label->text();
}

void WRate::enterEvent(QEvent *)
{
    // Widened before the slider appears, so it has room; leaveEvent undoes this in reverse order.
    setFixedWidth(HoverWidth);
    m_slider->show();
}

void WRate::leaveEvent(QEvent *)
{
    m_slider->hide();
    setFixedWidth(m_restWidth);
}
