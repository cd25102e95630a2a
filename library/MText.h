#pragma once

#include <QList>
#include <QTextBrowser>

// The reader of text items in the player area: the item's title as a centred
// heading over its text, every picture (or run of adjacent pictures) in a
// centred paragraph of its own, pictures shrunk to fit the view.
class MText : public QTextBrowser
{
    Q_OBJECT

public:
    explicit MText(QWidget *parent = nullptr);

    // title: the item's lower-cased title; text: its markup with picture
    // paths already pointing into pictureFolder, the only folder the view
    // reads files from while it shows this text.
    void Show(const QString &title, const QString &text, const QString &pictureFolder);

    // Document positions of the picture characters, in document order.
    QList<int> Pictures() const { return m_pictures; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Texts come from outside: they load nothing but their own pictures.
    QVariant loadResource(int type, const QUrl &name) override;

private:
    void FindPictures();
    void PlacePictures();
    void FitPictures();
    int NaturalWidth(QTextImageFormat &format) const;

    QList<int> m_pictures;
    QString m_pictureFolder;
};
