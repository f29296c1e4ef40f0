#pragma once

// Drives the windows as a user at the keyboard does, for the window tests: keys go to the widget that has the
// keyboard focus (or to a chosen one) through the short-cut machinery as real keys do, text is typed a
// character at a time (Japanese too), cells are typed into and picked from, menus are read in order.

#include <QAbstractItemView>
#include <QAction>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

// Makes the window the active one: offscreen no window manager does, and keys and short cuts need it.
void Activate(QWidget* window);
// Lets queued calls run (an edit ended by Return lands through one).
void Settle();
// Handles events until done() holds, however long that takes: a fault shows as a test that never ends (and
// ctest's timeout fails it), never as a deadline missed on a busy machine.
void WaitUntil(const std::function<bool()>& done);

// The widget keys go to now: an open pop-up's focus, else the focus widget, else the active window.
QWidget* Focused();
// What the widget shows as its text: a field's or pick list's text, a button's caption, a grid's current
// cell, a label; else its accessible name.
QString TextOf(const QWidget* w);

// A key click (press and release) at the focused widget or at `to`, then Settle().
void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);
void Press(QWidget* to, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);
void Tab(int times = 1);
void BackTab(int times = 1);
void Space();
void Enter();  // the main keyboard's Return
void Escape();

// Types text at the focused widget, a key a character at a time; a key on a grid cell opens its editor and
// the rest of the text goes there, as it follows the focus.
void TypeText(const QString& text);

// Makes the cell current and opens its editor with the keyboard focus in it; null when it has none.
QWidget* OpenEditor(QAbstractItemView* view, int row, int col);
// Puts text into a text cell's editor and ends the edit with Return.
void TypeInto(QAbstractItemView* view, int row, int col, const QString& text);
// Picks an item of a pick-list cell the way its editor commits a choice.
void Pick(QAbstractItemView* view, int row, int col, const QString& item);

// The menu's items in order, "-" for a separator.
QStringList MenuTexts(const QMenu* menu);
// The first item whose text starts with `start`, or null.
QAction* MenuItem(const QMenu* menu, const QString& start);
