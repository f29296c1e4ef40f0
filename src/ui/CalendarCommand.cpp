#include <QPointer>

#include "ui/Commands.h"
#include "ui/Tcalendarform.h"
#include "ui/Tmainform.h"

std::optional<Date> RunCalendar(Tmainform& main) {
    // One calendar for the program's life; it keeps its grid between openings.
    static QPointer<Tcalendarform> calendarform;
    if (!calendarform) calendarform = new Tcalendarform(&main);
    return calendarform->Execute(main.shownDate());
}
