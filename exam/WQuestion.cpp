/*
 * Shows one exam question: its numbered text, an optional picture and its options as radio buttons
 * in shuffled cells. The constructor builds it all, and the button group holds the learner's
 * choice, which the exam page reads through Selected and resets through ClearAnswer. A picture
 * whose file comes later is filled in by PictureArrived.
 */
#include "WQuestion.h"

#include "AccessibleRole.h"
#include "CourseDocuments.h"
#include "LImage.h"
#include "OptionPlacement.h"
#include "TextPictures.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Put before the text so that a line opening with a number or a Latin word still runs from right
// to left.
constexpr QChar kRightToLeftMark(0x200F);
constexpr int kRadioWidth = 20;

// Texts come from the course: rich text, but a link in them leads nowhere,
// and a picture in them is not read (the question's own picture is).
QLabel *CourseText(const QString &text)
{
    auto *label = new QLabel(QStringLiteral("<div>") + kRightToLeftMark + WithoutPictures(text) + QStringLiteral("</div>"));
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setOpenExternalLinks(false);
    return label;
}
}

WQuestion::WQuestion(int number, const Question &question, const QString &pictureFolder, QWidget *parent)
    : QWidget(parent)
    , m_id(question.id)
    , m_group(new QButtonGroup(this))
    , m_pictureFolder(pictureFolder)
    , m_pictureName(question.img)
{
    // The dotted line above a question separates it from the one before.
    setObjectName(number == 1 ? QString() : QStringLiteral("question"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 20, 0, 20);
    column->setSpacing(15);
    column->addWidget(CourseText(QString::number(number) + QStringLiteral(". ") + question.desc));

    // A question without a picture gets no label at all, which PictureArrived tests for.
    if (!question.img.isEmpty()) {
        m_picture = new LImage;
        m_picture->setObjectName(QStringLiteral("image"));
        m_picture->SetPicture(pictureFolder, question.img);
        column->addWidget(m_picture, 0, Qt::AlignCenter);
    }

    auto *answers = new QWidget;
    answers->setObjectName(QStringLiteral("answers"));
    auto *grid = new QGridLayout(answers);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    const QVector<AnswerCell> cells = PlaceOptions(question.opts.size());
    for (int index = 0; index < cells.size(); ++index) {
        auto *cell = new QWidget;
        auto *row = new QHBoxLayout(cell);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto *button = new QRadioButton;
        button->setFixedWidth(kRadioWidth);
        // The button's id is the option's index in the question, not its cell: option 0 placed at
        // row 1, column 1 still reports 0. Grading therefore does not depend on the shuffle.
        m_group->addButton(button, index);
        QLabel *text = CourseText(question.opts.at(index));
        button->setAccessibleName(SpokenText(question.opts.at(index)));
        // The exam page colours this name after a passed attempt; option 0 is the right one.
        if (index == 0)
            text->setObjectName(QStringLiteral("answer"));
        row->addWidget(button);
        row->addWidget(text);
        grid->addWidget(cell, cells.at(index).row, cells.at(index).column);
    }
    column->addWidget(answers);
}

int WQuestion::Selected() const
{
    // Gives -1 while no option is chosen.
    return m_group->checkedId();
}

void WQuestion::ClearAnswer()
{
    QAbstractButton *checked = m_group->checkedButton();
    if (!checked)
        return;
    // An exclusive group always keeps one button checked.
    m_group->setExclusive(false);
    // Exclusive mode is lifted just for this change and set again at once, or several options
    // could be chosen together.
    checked->setChecked(false);
    m_group->setExclusive(true);
}

void WQuestion::PictureArrived(const QString &name)
{
    // A picture that already has a width is not read again, so repeated notices for the same name
    // do nothing.
    if (!m_picture || name != m_pictureName || m_picture->PictureWidth() != 0)
        return;
    m_picture->SetPicture(m_pictureFolder, m_pictureName);
}

QAbstractButton *WQuestion::Option(int index) const
{
    // Null for an index without a button, such as 4, since at most four options get a cell.
    return m_group->button(index);
}
