/*
 * Opens the search across months through the find box's own start.
 */
#include "ui/Commands.h"
#include "ui/Tfindform.h"
#include "ui/Tmainform.h"

void RunSearch(Tmainform& main) { findform(main)->Find1Click(); }
