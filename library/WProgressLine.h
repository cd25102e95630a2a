#pragma once

#include <QWidget>

// A thin line filled in the accent colour up to a fraction of its width.
class WProgressLine : public QWidget
{
    Q_OBJECT

public:
    explicit WProgressLine(QWidget *parent = nullptr);

    void SetFraction(double fraction);
    double Fraction() const { return m_fraction; }
    // Columns filled at the current width.
    int FilledWidth() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_fraction = 0;
};
