#include "Skin.h"

void ApplySkin(QWidget*) {}
