#pragma once

#include "WrappedLabel.h"

// A word-wrapped label whose text is not laid out until Measure() is called
// (or it is painted): until then its size hints and height are estimates
// from the length of its text. A list of a thousand rich-text labels can so
// be built and shown at once, and measured a few at a time, the ones in view
// first; once measured it behaves as a WrappedLabel in every respect.
// Defer() returns it to estimates for the widths it has not measured yet.
class DeferredLabel : public WrappedLabel
{
public:
    // characters: about how many characters the text shows.
    DeferredLabel(const QString &text, int characters, QWidget *parent);

    bool Measured() const { return m_measured; }
    void Measure();
    void Defer() { m_measured = false; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_characters;
    bool m_measured = false;
    // Measured once: the size hints are a label's own from then on.
    bool m_hinted = false;
};
