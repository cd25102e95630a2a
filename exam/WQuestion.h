#pragma once

#include <QByteArray>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class LImage;
struct Question;

// One question of the exam page: its numbered text, an optional picture and
// its options in a two-by-two grid at random cells. The id of an option's
// button is the option's index in "opts" (0 is the right one). Interface
// thread only.
class WQuestion : public QWidget
{
    Q_OBJECT

public:
    // number counts from 1; pictureFolder holds the question's picture.
    WQuestion(int number, const Question &question, const QString &pictureFolder, QWidget *parent = nullptr);

    QByteArray Id() const { return m_id; }
    // The chosen option's index, or -1.
    int Selected() const;
    void ClearAnswer();
    // The button of option index, or null when the option got no cell.
    QAbstractButton *Option(int index) const;
    // Picture `name` is now on disk: shown when it is this question's and
    // none was shown yet.
    void PictureArrived(const QString &name);

private:
    QByteArray m_id;
    QButtonGroup *m_group;
    QString m_pictureFolder;
    QString m_pictureName;
    LImage *m_picture = nullptr;
};
