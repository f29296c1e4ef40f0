/*
 * Implements the keyboard-driving helpers for window tests. Each key helper sends a key click to
 * Focused() or a given widget and then calls Settle(), so that queued slots have run before the
 * test checks anything. TypeText re-reads the focus for every character, because a key can move
 * the focus into a newly opened editor. The cell helpers open a delegate's editor through the view
 * and commit the edit the way a user would. The menu helpers read actions in order.
 */
#include "WindowDriver.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

void Activate(QWidget* window) { QApplication::setActiveWindow(window); }

void Settle() {
    // Three rounds let a queued call that posts another queued call finish as well.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

void WaitUntil(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

QWidget* Focused() {
    // An open pop-up, such as a combo box's drop-down list, receives keys before the window's
    // focus widget does.
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    if (QWidget* w = QApplication::focusWidget()) return w;
    return QApplication::activeWindow();
}

QString TextOf(const QWidget* w) {
    if (!w) return {};
    // A qobject_cast returns null on a mismatch, so the first kind that matches wins; the
    // accessible name covers anything else.
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(w)) return s->text();
    if (auto* v = qobject_cast<const QAbstractItemView*>(w)) return v->currentIndex().data().toString();
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    // queryAccessibleInterface takes a non-const object, so constness is cast away only for the
    // query.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(w));
    return a ? a->text(QAccessible::Name) : QString();
}

void Press(QWidget* to, Qt::Key key, Qt::KeyboardModifiers mods) {
    if (!to) {
        // ADD_FAILURE records the failure but lets the test continue, so later checks still
        // report.
        ADD_FAILURE() << "no widget to take the key";
        return;
    }
    QTest::keyClick(to, key, mods);
    Settle();
}

void Press(Qt::Key key, Qt::KeyboardModifiers mods) { Press(Focused(), key, mods); }

void Tab(int times) {
    for (int i = 0; i < times; ++i) Press(Qt::Key_Tab);
}
void BackTab(int times) {
    for (int i = 0; i < times; ++i) Press(Qt::Key_Backtab, Qt::ShiftModifier);
}
void Space() { Press(Qt::Key_Space); }
void Enter() { Press(Qt::Key_Return); }
void Escape() { Press(Qt::Key_Escape); }

void TypeText(const QString& text) {
    // One key per character (a pair of surrogates is one character). Keys outside ASCII carry their text
    // with no key code, as an input method hands them over: QTest's own typing aborts on them.
    for (qsizetype i = 0; i < text.size();) {
        // A character outside the Basic Multilingual Plane is two UTF-16 units and is sent as one
        // key; a high surrogate at the very end is sent alone.
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString ch = text.mid(i, n);
        i += n;
        // The focus is read again for each character because the previous key may have opened a
        // cell editor that took it.
        QWidget* to = Focused();
        if (!to) {
            ADD_FAILURE() << "no widget to type into";
            return;
        }
        const char16_t u = ch.at(0).unicode();
        // Printable ASCII (0x20 to 0x7E) goes through keyClick with a char, which sets a real key
        // code, for example 'a' becomes Key_A, so short cuts see it; everything else is sent as
        // text with Key_unknown.
        if (n == 1 && u >= 0x20 && u < 0x7F)
            QTest::keyClick(to, static_cast<char>(u));
        else
            QTest::sendKeyEvent(QTest::Click, to, Qt::Key_unknown, ch, Qt::NoModifier);
        Settle();
    }
}

QWidget* OpenEditor(QAbstractItemView* view, int row, int col) {
    const QModelIndex idx = view->model()->index(row, col);
    view->setCurrentIndex(idx);
    view->edit(idx);
    Settle();  // a pick list drops down on the next turn
    QWidget* ed = view->indexWidget(idx);
    // Gives the editor the focus so that Press and TypeText calls that follow land in it.
    if (ed) ed->setFocus();
    return ed;
}

void TypeInto(QAbstractItemView* view, int row, int col, const QString& text) {
    const QModelIndex idx = view->model()->index(row, col);
    view->setCurrentIndex(idx);
    view->edit(idx);
    auto* ed = qobject_cast<QLineEdit*>(view->indexWidget(idx));
    // ASSERT_NE ends this helper on failure but not the calling test.
    ASSERT_NE(ed, nullptr) << "no text editor on " << row << "," << col;
    ed->setText(text);
    // Return commits through the delegate, as a user's key would.
    QTest::keyClick(ed, Qt::Key_Return);
    Settle();
}

void Pick(QAbstractItemView* view, int row, int col, const QString& item) {
    const QModelIndex idx = view->model()->index(row, col);
    view->setCurrentIndex(idx);
    view->edit(idx);
    auto* combo = qobject_cast<QComboBox*>(view->indexWidget(idx));
    ASSERT_NE(combo, nullptr) << "no pick list on " << row << "," << col;
    // Closes any list dropped down when the editor opened before the choice is made.
    combo->hidePopup();
    const int i = combo->findText(item);
    ASSERT_GE(i, 0) << item.toStdString();
    combo->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, so it is emitted by hand to trigger whatever the
    // delegate connects to a user's choice.
    emit combo->activated(i);
    Settle();
    // The list drops down late (a queued call) and would stay open as the active pop-up, keeping the window's
    // short cuts from acting; offscreen, nobody gives the activation back after it.
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    // With the pop-ups closed, activation is handed back to the view's window so its short cuts
    // work again.
    Activate(view->window());
}

QStringList MenuTexts(const QMenu* menu) {
    QStringList out;
    // Separators appear as "-" so a test can compare the whole menu layout in one list.
    for (const QAction* a : menu->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

QAction* MenuItem(const QMenu* menu, const QString& start) {
    for (QAction* a : menu->actions())
        if (!a->isSeparator() && a->text().startsWith(start)) return a;
    return nullptr;
}
