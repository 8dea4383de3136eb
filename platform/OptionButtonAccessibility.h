#pragma once

// Screen readers choose an option button through its toggle action. The toolkit's own answer to
// that action toggles the button, which changes the choice without the click that the window's
// handlers answer, so the choice would be neither stored nor acted on. Once installed, the toggle
// action of every option button clicks it, exactly as the mouse and the keyboard do; what a
// screen reader announces (role, name, checked state) stays as the toolkit gives it.
void InstallOptionButtonAccessibility();
