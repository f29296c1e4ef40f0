#pragma once

#include <memory>

class Tmainform;

// The main window on the test's user folder (see TestUserEnv): start-up run, shown, and made the active
// window so that its short cuts act. Null when start-up refused (the test has been told why).
std::unique_ptr<Tmainform> StartMainform();
