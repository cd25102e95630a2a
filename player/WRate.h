#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class WSlider;

// The playback rate of a rate step: 5 is 1.0x, each step 0.1x.
double StepRate(int step);
// The rate label text, "%01.1fx" (1.5 gives "1.5x").
QString RateLabel(double rate);

// The rate control: a label that widens into a slider on hover.
class WRate : public QWidget
{
    Q_OBJECT

public:
    explicit WRate(int bottomMargin = 0, QWidget *parent = nullptr);

    WSlider *Slider() const { return m_slider; }
    void SetValue(int v, bool relative);
    void SetLabel(const QString &text);
    QString Label() const;

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    WSlider *m_slider;
    QLabel *m_label;
    int m_restWidth;
};
