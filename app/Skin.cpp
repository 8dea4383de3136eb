#include "Skin.h"

#include "LightPalette.h"
#include "SkinFramework.h"
#include "platform/ProgramFolder.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QRadioButton>

namespace {

// Only an ordinary file switches the skin on: a folder of that name does not, nor does a hidden
// file.
bool isOrdinaryFile(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && !info.isDir() && !info.isHidden();
}

bool takesButtonFace(const QWidget* control) {
    return qobject_cast<const QRadioButton*>(control) || qobject_cast<const QCheckBox*>(control) ||
           qobject_cast<const QGroupBox*>(control) || qobject_cast<const QLabel*>(control);
}

void setBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

SkinFramework* skinComponent(QWidget* form) {
    const QString name = QStringLiteral("SkinFramework1");
    if (auto* skin = form->findChild<SkinFramework*>(name, Qt::FindDirectChildrenOnly))
        return skin;
    auto* skin = new SkinFramework(form);
    skin->setObjectName(name);
    return skin;
}

} // namespace

QString SkinFilePath() {
    return BesideProgram(QStringLiteral("x/o.cjs"));
}

void ApplySkin(QWidget* form) {
    const QString skinPath = SkinFilePath();
    if (!isOrdinaryFile(skinPath))
        return;

    // The button face of the window's own light colours: like the plain look's white, it stays
    // light on a dark desktop, where the skin's dark text must still be read on it.
    const QColor buttonFace = LightPalette().color(QPalette::Button);
    setBackground(form, buttonFace);
    for (QWidget* control : form->findChildren<QWidget*>()) {
        if (takesButtonFace(control))
            setBackground(control, buttonFace);
    }

    SkinFramework* skin = skinComponent(form);
    skin->LoadSkin(skinPath, QString());
    skin->setOptions(skin->options() | 1);
    skin->setApplyColors(true);
    skin->setApplyMetrics(true);
    skin->ApplyWindow(form);
}
