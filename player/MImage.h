#pragma once

#include <QFrame>
#include <QPixmap>

// The picture of a sound item (or the course picture between items), drawn
// over a blurred, enlarged copy of itself. A picture that does not load
// leaves the overlay hidden. Interface thread only.
class MImage : public QFrame
{
    Q_OBJECT

public:
    explicit MImage(QWidget *parent = nullptr);

    void SetFolder(const QString &folder);
    // Loads folder/name and shows it; an empty name or a picture that does
    // not load hides the overlay.
    void Show(const QString &name);

    QString Folder() const { return m_folder; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_folder;
    QPixmap m_picture;
    QPixmap m_blurred;
};
