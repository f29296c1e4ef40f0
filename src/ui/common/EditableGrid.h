#pragma once

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPersistentModelIndex>
#include <QTimer>

#include <functional>

// What the day page and the category editor's table do alike: Enter outside an edit steps to the next cell,
// Insert adds a row, and a refused text gets its editor back, on the old text, once the refused one has
// closed. View is QTableView or QTableWidget.
template <class View>
class EditableGrid : public View {
public:
    using View::View;

    // Ends the edit in progress as if the cell had been left; a refused text then simply leaves the old one.
    void CommitEdit() {
        if (this->state() != QAbstractItemView::EditingState) return;
        QWidget* editor = CurrentEditor();
        if (!editor) return;
        committing_ = true;
        this->commitData(editor);
        this->closeEditor(editor, QAbstractItemDelegate::NoHint);
        committing_ = false;
        reopen_ = QPersistentModelIndex();
    }
    // The text typed into index was refused: its editor opens again when this one has closed, after tell
    // (when given) has told the user why. A message shown while the editor is still open would take its
    // focus, which ends the edit a second time.
    void ReopenAfterClose(const QModelIndex& index, std::function<void()> tell = {}) {
        if (committing_) return;
        reopen_ = index;
        tell_ = std::move(tell);
    }

protected:
    virtual QWidget* CurrentEditor() const { return this->indexWidget(this->currentIndex()); }
    // Enter outside an edit, and an edit ended with Enter.
    virtual void StepNext() = 0;
    // Insert without Ctrl, Shift or Alt.
    virtual void InsertRow() = 0;

    void keyPressEvent(QKeyEvent* e) override {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
            this->state() != QAbstractItemView::EditingState) {
            StepNext();
            return;
        }
        if (e->key() == Qt::Key_Insert &&
            !(e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier))) {
            InsertRow();
            return;
        }
        View::keyPressEvent(e);
    }

    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
        const QPersistentModelIndex again = reopen_;
        std::function<void()> tell = std::move(tell_);
        reopen_ = QPersistentModelIndex();
        tell_ = {};
        // The models keep no cache to submit; the step after Enter is StepNext's.
        View::closeEditor(editor, again.isValid() || hint == QAbstractItemDelegate::SubmitModelCache
                                      ? QAbstractItemDelegate::NoHint
                                      : hint);
        if (again.isValid()) {
            QTimer::singleShot(0, this, [this, again, tell = std::move(tell)] {
                if (!again.isValid() || !this->isVisible()) return;
                if (tell) tell();
                if (!again.isValid() || !this->isVisible()) return;
                this->setCurrentIndex(again);
                this->edit(QModelIndex(again));
            });
            return;
        }
        if (hint == QAbstractItemDelegate::SubmitModelCache && !committing_) StepNext();
    }

private:
    QPersistentModelIndex reopen_;
    std::function<void()> tell_;
    bool committing_ = false;
};
