#pragma once

class Tmainform;

// The category editor. False when setting.dat could not be read (the user has been told) and the editor did
// not open; the main window reloads the list after it.
bool RunCategoryEditor(Tmainform& main);
