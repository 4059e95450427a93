#pragma once

class QFont;
class QWidget;

// Gives a window of fixed layout one font: `font` on the window and on every control in it, set
// on each control itself. A style sheet on an owner window (the main window has one) keeps new
// controls from inheriting their window's font, and the captions would no longer fit the places
// given to them. Call once all controls are made; set the few fonts of their own (bold captions,
// a heading) afterwards.
void SetWindowFont(QWidget& window, const QFont& font);

// Makes `window` a white dialog in the small font that lets its captions fit the places given
// to them (8 points, semi-condensed), and returns that font for SetWindowFont once the controls
// are made.
QFont UseWhiteDialogLook(QWidget& window);
