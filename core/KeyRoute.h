#pragma once

#include <Qt>

// What kind of control holds the keyboard focus, as far as keys go.
enum class FocusKind {
    None,
    // Takes typed text: a line edit, an editable text view.
    Text,
    // A sidebar row (KeyRow).
    Row,
    // A button outside the player's controls: Enter and Space press it.
    Button,
    // A control that uses the arrows itself: a list box, a slider, an
    // answer among answers.
    Field,
    // One of the player's controls: the window's key table acts for it.
    Player,
};

// Where a key goes.
enum class KeyRoute {
    // The window's key table.
    Table,
    // The focused control, and what it leaves to the window's key table.
    Widget,
    PreviousRow,
    NextRow,
    Expand,
    Collapse,
    Activate,
    Menu,
    Press,
    // Back a screen, or what the key table does with Escape where there is
    // no screen to go back from.
    Back,
};

// keyboardUse: the focus was last moved by keys (the focus mark shows);
// after a pointer press every key but typed text goes to the key table as
// before. rightToLeft mirrors Right and Left on rows.
KeyRoute RouteKey(int key, Qt::KeyboardModifiers modifiers, FocusKind focus, bool keyboardUse, bool rightToLeft);
