#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>

#include <array>

// A word-wrapped label that remembers its height for the last few widths
// asked. While a long list settles, its layouts ask every wrapped label for
// its height at a handful of widths (before and after the sidebar takes its
// width, with and without the scroll bar), over and over, and a rich-text
// label lays its whole document out again for every answer.
class WrappedLabel : public QLabel
{
public:
    explicit WrappedLabel(QWidget *parent = nullptr) : QLabel(parent) {}
    WrappedLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {}

    int heightForWidth(int width) const override;

protected:
    // The height remembered for width, if any, without laying anything out.
    bool RememberedHeight(int width, int *height) const;

private:
    // Forgets the heights when anything they depend on has changed.
    void CheckLook() const;

    // What the height depends on besides the width, as it was when measured.
    struct Look
    {
        QString text;
        QFont font;
        QMargins margins;
        int margin = 0;
        int indent = 0;
        bool wordWrap = false;
        Qt::TextFormat format = Qt::AutoText;
        bool operator==(const Look &other) const
        {
            return margin == other.margin && indent == other.indent && wordWrap == other.wordWrap
                   && format == other.format && margins == other.margins && text == other.text
                   && font == other.font;
        }
    };
    struct Height
    {
        int width = -1;
        int height = 0;
    };

    mutable Look m_look;
    mutable std::array<Height, 4> m_heights;
    mutable size_t m_next = 0;
};
