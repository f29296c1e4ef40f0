#pragma once

#include "core/FileError.h"
#include "ui/main/Ledger.h"

class QWidget;

// Tells the user about a file that failed; true when there was none.
bool TellFileError(QWidget* parent, const MaybeError& err);
// Tells each file that failed, in order; true when the step on the page went through.
bool TellPageResult(QWidget* parent, const PageResult& result);
