#include "ModalScript.h"

#include <QApplication>
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "WindowDriver.h"

struct ModalScript::State {
    struct Step {
        std::function<bool(QWidget*)> matches;
        std::function<void(QWidget*)> run;
    };
    std::vector<Step> steps;
    size_t next = 0;
    QObject looking;  // the context of the pending look: it goes with the script
    bool lookPending = false;
    QPointer<QWidget> active = QApplication::activeWindow();

    void LookSoon() {
        if (lookPending) return;
        lookPending = true;
        QTimer::singleShot(0, &looking, [this] { Look(); });
    }

    void Look() {
        lookPending = false;
        if (next >= steps.size()) return;
        // The next look is due before the step runs, so windows the step itself opens are answered too.
        LookSoon();
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !steps[next].matches(modal)) return;
        const QPointer<QWidget> window = modal;
        const auto run = steps[next++].run;  // a copy: the step may add steps
        Activate(window);
        run(window);
        // Closed without the window's own leaving rules (a question about unsaved changes would block).
        if (window && window->isVisible()) {
            if (auto* dialog = qobject_cast<QDialog*>(window.data()))
                dialog->done(QDialog::Rejected);
            else
                window->close();
        }
        // Offscreen nobody gives the activation back.
        if (active && active->isVisible()) Activate(active);
    }
};

ModalScript::ModalScript() : state_(std::make_unique<State>()) {}
ModalScript::~ModalScript() = default;
ModalScript::ModalScript(ModalScript&&) noexcept = default;
ModalScript& ModalScript::operator=(ModalScript&&) noexcept = default;

void ModalScript::Add(std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> run) {
    state_->steps.push_back({std::move(matches), std::move(run)});
    state_->LookSoon();
}

int ModalScript::Ran() const { return static_cast<int>(state_->next); }
bool ModalScript::Done() const { return state_->next == state_->steps.size(); }
