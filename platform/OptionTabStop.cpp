#include "OptionTabStop.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>

namespace {

void placeTabStop(const QButtonGroup* group) {
    const QAbstractButton* checked = group->checkedButton();
    for (QAbstractButton* button : group->buttons()) {
        const bool stop = checked == nullptr || button == checked;
        button->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

// A button that gets the focus takes the group's Tab stop from the toolkit, checked or not (a press
// that is dragged off before the release gives the focus without checking). Leaving it puts the
// stop back on the checked button.
class TabStopKeeper : public QObject {
public:
    explicit TabStopKeeper(QButtonGroup* group) : QObject(group), group_(group) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusOut)
            placeTabStop(group_);
        return false;
    }

private:
    QButtonGroup* group_;
};

} // namespace

void KeepTabStopOnCheckedOption(QButtonGroup* group) {
    auto* keeper = new TabStopKeeper(group);
    for (QAbstractButton* button : group->buttons())
        button->installEventFilter(keeper);
    QObject::connect(group, &QButtonGroup::buttonToggled, keeper, [group] { placeTabStop(group); });
    placeTabStop(group);
}
