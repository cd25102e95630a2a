#pragma once

class QColor;

// The colours of the interface, as style-sheet colour texts. The program
// paints with its own colours; a learner who asked the system for high
// contrast gets a second set in which every text stands out from its
// background by at least 7:1.
namespace Colors {

struct Palette {
    const char *Window;
    const char *SideBackground;
    const char *HeadBackground;
    // Checked boxes, chosen entries and the busy ring.
    const char *Accent;
    // Lines drawn over the sidebar and the player: progress, watched parts,
    // the played part of the position bar.
    const char *Mark;
    const char *TextLight;
    const char *TextDim;
    // Field borders, slider grooves, scroll bar handles, section rules.
    const char *Border;
    const char *CurrentBackground;
    const char *CurrentText;
    const char *Confirm;
    const char *AlertBackground;
    const char *AlertText;
    const char *Match;
    // The two ends of a slider handle's gradient.
    const char *HandleStart;
    const char *HandleEnd;
    // Bookmark ticks on the position bar and the times of the bookmark rows.
    const char *Bookmark;
    // The ring around the control that has the keyboard focus.
    const char *Focus;
    // The track of a progress line.
    const char *Track;
    // On the exam page's white paper.
    const char *PaperAnswer;
    const char *PaperError;
    const char *PaperIndicator;
    // The exam's conditions, on the page head's grey.
    const char *PaperConditions;
    // Behind the exam's countdown, over the paper.
    const char *PaperTimer;
    // Letter that selects the light variant of the segment arrow icons.
    const char *IconVariant;
};

const Palette &Normal();
const Palette &HighContrast();

// The set in use; the normal one until the start-up chooses.
const Palette &Current();
void UseHighContrast(bool on);
bool HighContrastInUse();

// WCAG contrast ratio of two opaque colours, 1 to 21.
double ContrastRatio(const QColor &first, const QColor &second);

} // namespace Colors
