/*
 * Shows the ledger's file errors in dialogs and returns whether the step went through.
 */
#include "ui/main/LedgerErrors.h"

#include "ui/common/Dialogs.h"

bool TellFileError(QWidget* parent, const MaybeError& err) {
    if (!err) return true;
    AppDialogs().FileFailure(parent, *err);
    return false;
}

// Errors are told even when ok is true.
bool TellPageResult(QWidget* parent, const PageResult& result) {
    for (const FileError& e : result.errors) AppDialogs().FileFailure(parent, e);
    return result.ok;
}
