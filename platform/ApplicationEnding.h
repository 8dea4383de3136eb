#pragma once

// Closing the main window ends the program at once, also in the middle of a long operation (a
// split run, a folder scan, the scrambling of the sample record). Those operations give the event
// loop a turn now and then; when they get control back and the program is ending, they stop
// without touching anything more.
void EndApplication();
bool ApplicationIsEnding();
// Gives the event loop a turn; answers false when the program is ending.
bool YieldToEventLoop();

// Tests that close a window start the next case with a program that is not ending.
void ResetApplicationEndingForTesting();
