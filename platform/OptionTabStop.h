#pragma once

class QButtonGroup;

// Tab reaches a group of option buttons at its chosen option, as in any dialog: only the checked
// button of the group is a Tab stop, or every button while none is checked. The toolkit makes the
// button that last had the focus the group's stop, and before any had it the first one in the Tab
// order, so Tab could land on an unchecked option, where Space would silently change the choice.
// Clicks and arrow keys still move within the group as before.
void KeepTabStopOnCheckedOption(QButtonGroup* group);
