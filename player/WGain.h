#pragma once

#include <QByteArray>
#include <QWidget>

class BButton;
class WSlider;

// The volume picture for volume v (0..100): the inner wave's "opacity: 1;"
// becomes v / 50 and the outer wave's "opacity: 0;" becomes (v - 50) / 50.
// The renderer clamps opacity to 0..1, so the inner wave fades in over 0-50
// and the outer one over 50-100.
QByteArray GainSvg(const QByteArray &svg, int volume);

// The volume control: a mute button that widens into a slider on hover, or
// while the keyboard is on it.
class WGain : public QWidget
{
    Q_OBJECT

public:
    explicit WGain(QWidget *parent = nullptr);

    WSlider *Slider() const { return m_slider; }
    BButton *Button() const { return m_button; }
    void SetValue(int v, bool relative);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Mute();
    void ShowVolume(int volume);
    void Open();
    // Back to the button alone, unless the pointer or the keyboard is still on it.
    void CloseUnlessUsed();

    BButton *m_button;
    WSlider *m_slider;
    QByteArray m_svg;
};
