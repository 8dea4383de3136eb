/*
 * Gives every radio button an accessible interface whose toggle action clicks the button, so a
 * screen reader's choice passes through the same click handlers as the mouse.
 * InstallOptionButtonAccessibility registers a factory that the toolkit asks for each object's
 * interface; it answers only for radio buttons and returns null for everything else, leaving those
 * to the toolkit's own interfaces.
 */
#include "OptionButtonAccessibility.h"

#include <QAccessibleWidget>
#include <QKeySequence>
#include <QRadioButton>

namespace {

// The caption as read aloud: "&&" is a literal "&", a single "&" marks the shortcut letter.
QString withoutShortcutMark(const QString& caption) {
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // A lone "&" at the end is kept as written; otherwise the character after "&" is taken, so
        // "&&Save" gives "&Save" and "&Yes" gives "Yes".
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        text += caption[i];
    }
    return text;
}

class AccessibleOptionButton : public QAccessibleWidget {
public:
    explicit AccessibleOptionButton(QRadioButton* button)
        : QAccessibleWidget(button, QAccessible::RadioButton) {}

    QString text(QAccessible::Text kind) const override {
        switch (kind) {
        case QAccessible::Name:
            // An explicit accessible name wins; otherwise the caption is read without its shortcut
            // mark.
            return widget()->accessibleName().isEmpty() ? withoutShortcutMark(button()->text())
                                                        : widget()->accessibleName();
        case QAccessible::Accelerator:
            return QKeySequence::mnemonic(button()->text()).toString(QKeySequence::NativeText);
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        state.pressed = button()->isDown();
        return state;
    }

    QStringList actionNames() const override {
        QStringList names;
        if (widget()->isEnabled())
            names << toggleAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (action != toggleAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        // A disabled button ignores the toggle, matching actionNames, which offers it only while
        // enabled.
        if (widget()->isEnabled())
            button()->click();
    }

private:
    QRadioButton* button() const { return static_cast<QRadioButton*>(widget()); }
};

QAccessibleInterface* optionButtonInterface(const QString& className, QObject* object) {
    if (className == QLatin1String("QRadioButton") && object && object->isWidgetType())
        return new AccessibleOptionButton(static_cast<QRadioButton*>(object));
    return nullptr;
}

} // namespace

void InstallOptionButtonAccessibility() {
    QAccessible::installFactory(optionButtonInterface);
}
