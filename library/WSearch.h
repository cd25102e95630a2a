#pragma once

#include <QFrame>
#include <QString>

// A row of the content tree that takes part in the search.
class WSearch : public QFrame
{
    Q_OBJECT

public:
    using QFrame::QFrame;

    // Shows or hides the row for text (already lower-cased; empty shows
    // everything) and returns whether it is visible.
    virtual bool Search(const QString &text) = 0;

    QString NameKey() const { return m_nameKey; }
    QString DescKey() const { return m_descKey; }

protected:
    // Changes the row's visibility only when it differs: showing a row
    // polishes it, which would make and style the rows of every collapsed
    // segment.
    void SetShown(bool shown)
    {
        if (isHidden() == shown)
            setVisible(shown);
    }

    // Lower-cased "name" and "desc".
    QString m_nameKey;
    QString m_descKey;
};
