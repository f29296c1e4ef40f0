/*
 * Builds the main window on folders resolved from a nonexistent path, runs its start-up, shows and
 * activates it; a refused start-up fails the test.
 */
#include "MainformStart.h"

#include <QApplication>
#include <gtest/gtest.h>

#include "WindowDriver.h"
#include "core/Folders.h"
#include "ui/main/Tmainform.h"

std::unique_ptr<Tmainform> StartMainform() {
    auto form = std::make_unique<Tmainform>(ResolveFolders("/nonexistent"));
    if (!form->FormCreate()) {
        ADD_FAILURE() << "the main window's start-up refused";
        return nullptr;
    }
    form->show();
    Activate(form.get());
    return form;
}
