#pragma once

#include <QFrame>
#include <QVector>

#include "MediaItem.h"

class BButton;
class LTime;
class QLabel;
class WGain;
class WRate;
class WSlider;

// The control bar over the bottom of the player area. It only shows and
// reports; the main window connects its controls to the engine.
class WFoot : public QFrame
{
    Q_OBJECT

public:
    explicit WFoot(QWidget *parent = nullptr);

    void Setup(const MediaItem &item);   // engine/MediaItem.h: title, duration (s), chapters
    void ShowPosition(int seconds);
    void ShowPlaying(bool playing);

    WSlider *Position() const;   // the position slider (valueChanged → seek, connected by the main window)
    BButton *PlayButton() const;
    WGain *Gain() const;         // WGain::Slider() is the volume WSlider; WGain::SetValue(int v, bool relative)
    WRate *Rate() const;         // WRate::Slider(), WRate::SetValue(int v, bool relative), WRate::SetLabel(const QString&)
    BButton *SideButton() const; // opens the sidebar
    BButton *BookmarkButton() const { return m_bookmark; } // adds a bookmark at the current second

private:
    void ShowChapter(int index);

    bool m_sliderPressed = false;
    QVector<Chapter> m_chapters;  // own copy: the item handed to Setup may be a temporary
    int m_chapter = -1;

    LTime *m_time;
    QLabel *m_title;
    QLabel *m_chapterLabel;
    WSlider *m_position;
    BButton *m_play;
    WGain *m_gain;
    WRate *m_rate;
    BButton *m_side;
    BButton *m_bookmark;
};
