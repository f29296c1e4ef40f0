#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QWidget>

// Answers the modal windows a test's calls open, one step per window in the order they come up. While the
// script lives, every turn of an event loop looks at the active modal window; when it is of the next step's
// type, the step runs on it with the window made active, so that keys reach it. A window its step leaves open
// is closed, so a test never blocks; when the script goes out of scope it stops looking, so a window that
// never opened leaves nothing behind to fire later.
class ModalScript {
public:
    ModalScript();
    ~ModalScript();
    ModalScript(ModalScript&&) noexcept;
    ModalScript& operator=(ModalScript&&) noexcept;

    template <class W>
    ModalScript& Then(std::function<void(W&)> step) {
        Add([](QWidget* w) { return qobject_cast<W*>(w) != nullptr; },
            [step = std::move(step)](QWidget* w) { step(*qobject_cast<W*>(w)); });
        return *this;
    }

    // How many steps have run.
    int Ran() const;
    // Every step has run.
    bool Done() const;

private:
    struct State;
    void Add(std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> run);

    std::unique_ptr<State> state_;
};

// A script of one step, for the next modal window of type W that comes up while it lives.
template <class W>
[[nodiscard]] ModalScript WhenModal(std::function<void(W&)> step) {
    ModalScript script;
    script.Then<W>(std::move(step));
    return script;
}
