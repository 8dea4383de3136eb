#include "ErrorTrap.h"

void ErrorTrap::report(int line, const QString& description) const {
    Dialogs::errorReport(owner_, ErrorReport{description, location_, line}, title_);
}
