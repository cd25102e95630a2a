#pragma once

#include "WContent.h"

// A text item ("txt" or "dls"), shown by the text view.
class WText : public WContent
{
    Q_OBJECT

public:
    // dataFolder: the course's "data" folder, where the text's pictures live.
    WText(const ContentEntry &entry, int number, WSegment *segment, WExam *prerequisite, SCourse *course,
          const QString &dataFolder, QWidget *parent = nullptr);

    // The rich text to show, its pictures pointing into the data folder.
    QString Text() const { return m_text; }
    // The only folder the text view may read the text's pictures from.
    QString PictureFolder() const { return m_pictureFolder; }

private:
    QString m_text;
    QString m_pictureFolder;
};
