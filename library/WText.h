#pragma once

#include "WContent.h"

// A text item ("txt" or "dls"), shown by the text view.
class WText : public WContent
{
    Q_OBJECT

public:
    // dataFolder: the course's "data" folder, which "/img" in the text stands for.
    WText(const ContentEntry &entry, int number, WSegment *segment, WExam *prerequisite, SCourse *course,
          const QString &dataFolder, QWidget *parent = nullptr);

    // The rich text to show, its pictures pointing into the data folder.
    QString Text() const { return m_text; }

private:
    QString m_text;
};
