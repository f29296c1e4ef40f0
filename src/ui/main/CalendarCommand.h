#pragma once

#include <optional>

#include "core/Dates.h"

class Tmainform;

// Shows the calendar on the shown date; the chosen day on OK, nothing on Esc.
std::optional<Date> RunCalendar(Tmainform& main);
