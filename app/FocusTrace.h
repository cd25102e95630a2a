#pragma once

class QWidget;

// With QL_TRACE_FOCUS set, writes to the standard output what a screen
// reader would say each time the keyboard focus moves ("focus", the area:
// side, player or other, the accessible role, name and value, tab-separated), and
// a "pointer" line for every pointer event the program receives. The
// keyboard walk test reads it; it also helps checking the program by ear
// without a screen reader.
void TraceFocusIfAsked(QWidget *window, QWidget *sidebar);
