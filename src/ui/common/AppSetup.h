#pragma once

class QApplication;

// Names, Japanese translations of the standard buttons, and the font substitutions every window relies on.
// Called before any window is made.
void SetUpApplication(QApplication& app);
