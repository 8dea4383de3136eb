#include "Form1.h"

#include "FocusMark.h"
#include "LightPalette.h"
#include "input/InputList.h"
#include "platform/ApplicationEnding.h"
#include "platform/OptionButtonAccessibility.h"
#include "platform/OptionTabStop.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace {

// The window is a plain widget to the toolkit, which screen readers would be told is a pane; it is
// the program's main window.
QAccessibleInterface* mainWindowInterface(const QString& className, QObject* object) {
    if (className == QLatin1String("Form1") && object != nullptr && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

// The design measures everything in twips; 15 twips are one pixel at 96 dots per inch.
constexpr int pixels(int twips) {
    return twips / 15;
}

void place(QWidget* control, const char* name, int left, int top, int width, int height) {
    control->setObjectName(QLatin1String(name));
    control->setGeometry(pixels(left), pixels(top), pixels(width), pixels(height));
}

QFont designFont(qreal points) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

QPushButton* pushButton(QWidget* container, const char* name, const QString& caption, int left,
                        int top, int width, int height) {
    auto* button = new QPushButton(caption, container);
    place(button, name, left, top, width, height);
    button->setFont(designFont(11.25));
    return button;
}

QGroupBox* frame(QWidget* container, const char* name, const QString& caption, int left, int top,
                 int width, int height) {
    auto* box = new QGroupBox(caption, container);
    place(box, name, left, top, width, height);
    box->setAutoFillBackground(true);
    return box;
}

QRadioButton* optionButton(QWidget* container, const char* name, const QString& caption, int left,
                           int top, int width, int height) {
    auto* option = new QRadioButton(caption, container);
    place(option, name, left, top, width, height);
    return option;
}

QLineEdit* textBox(QWidget* container, const char* name, int left, int top, int width, int height) {
    auto* box = new QLineEdit(container);
    place(box, name, left, top, width, height);
    return box;
}

} // namespace

Form1::Form1(QWidget* parent) : QWidget(parent), run_(*this, *this) {
    // Before any option button exists: a running screen reader asks for a button's interface as
    // soon as the button is made or changed, and the first answer is kept.
    InstallOptionButtonAccessibility();
    QAccessible::installFactory(mainWindowInterface);
    setObjectName(QStringLiteral("Form1"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(pixels(8040), pixels(8655));
    setFont(designFont(9));
    useWindowFamilyInOtherWindows();

    // The design is white on every desktop, dark schemes included.
    QPalette white = LightPalette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Button, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    createControls();
    arrangeTabOrder();
    describeForScreenReaders();
    connectHandlers();
    new FocusMark(this);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Form_Load();
}

Form1::~Form1() = default;

// Message boxes, tooltips and menus are windows of their own and take the application's font, whose
// family the desktop names. Where that family is not installed (a system with only the program's
// own fonts), the toolkit falls back to any face, a monospace one among them. They take the
// window's family instead, at the desktop's size.
void Form1::useWindowFamilyInOtherWindows() {
    QFont others = QApplication::font();
    others.setFamilies(font().families());
    others.setStyleHint(QFont::SansSerif);
    QApplication::setFont(others);
}

void Form1::createControls() {
    ListView1 = new InputList(this);
    place(ListView1, "ListView1", 120, 120, 7800, 2535);
    // The column keeps its own width instead of filling the list, so its right divider can be
    // dragged out of the window to reveal long paths.
    ListView1->header()->setStretchLastSection(false);

    PushButton7 =
        pushButton(this, "PushButton7", QStringLiteral("Add YAML File(s)"), 120, 2750, 3840, 405);
    PushButton8 = pushButton(this, "PushButton8", QStringLiteral("Add All YAML File(s) In Folder"),
                             4080, 2750, 3840, 405);
    PushButton9 =
        pushButton(this, "PushButton9", QStringLiteral("Clear List"), 120, 3260, 3840, 405);
    PushButton1 = pushButton(this, "PushButton1", QStringLiteral("Load Sample/Example Files"), 4080,
                             3260, 3840, 405);

    Frame1 = frame(this, "Frame1", QStringLiteral("Split By This Tag"), 120, 3705, 7800, 800);
    Text2 = textBox(Frame1, "Text2", 240, 300, 6660, 345);
    PushButton3 = pushButton(Frame1, "PushButton3", QStringLiteral("?"), 6960, 300, 600, 345);

    Frame3 = frame(this, "Frame3", QStringLiteral("Split frequency"), 120, 4560, 7800, 1065);
    Option1 = optionButton(Frame3, "Option1", QStringLiteral("Split at each tag (where x is 1)"),
                           240, 300, 5100, 225);
    Option2 = optionButton(Frame3, "Option2",
                           QStringLiteral("Split every 1st, 2nd, 3rd or x tags where x is:"), 240,
                           660, 4260, 225);
    Text3 = textBox(Frame3, "Text3", 4560, 600, 900, 345);
    PushButton4 = pushButton(Frame3, "PushButton4", QStringLiteral("?"), 6960, 300, 600, 345);

    Frame5 = frame(this, "Frame5", QStringLiteral("Save Option"), 120, 5685, 7800, 1815);
    Option3 = optionButton(Frame5, "Option3", QStringLiteral("Save results to this folder:"), 240,
                           240, 3615, 255);
    Frame2 = frame(Frame5, "Frame2", QString(), 360, 480, 7200, 825);
    Text1 = textBox(Frame2, "Text1", 240, 300, 5940, 345);
    PushButton2 = pushButton(Frame2, "PushButton2", QStringLiteral("..."), 6360, 300, 600, 345);
    Option4 =
        optionButton(Frame5, "Option4", QStringLiteral("Save results in folder of original file"),
                     240, 1410, 3615, 255);

    PushButton10 =
        pushButton(this, "PushButton10", QStringLiteral("Start Splitting"), 120, 7620, 7800, 405);
    ProgressBar1 = new Form1ProgressBar(this);
    place(ProgressBar1, "ProgressBar1", 120, 8140, 7800, 405);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(true);
    ProgressBar1->setAlignment(Qt::AlignCenter);
    setProgressText(SplitMessages::RestText);

    // Each pair is one group: choosing one clears the other. The design starts with the first of
    // each pair chosen; start-up may change that.
    frequencyGroup_ = new QButtonGroup(this);
    frequencyGroup_->addButton(Option1);
    frequencyGroup_->addButton(Option2);
    outputGroup_ = new QButtonGroup(this);
    outputGroup_->addButton(Option3);
    outputGroup_->addButton(Option4);
    Option1->setChecked(true);
    Option3->setChecked(true);
    KeepTabStopOnCheckedOption(frequencyGroup_);
    KeepTabStopOnCheckedOption(outputGroup_);
}

void Form1::arrangeTabOrder() {
    const QList<QWidget*> order = {ListView1,    PushButton7, PushButton8, PushButton9,
                                   PushButton10, PushButton1, Text2,       PushButton3,
                                   Text3,        PushButton4, Option1,     Option2,
                                   Option4,      Option3,     Text1,       PushButton2};
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    ProgressBar1->setFocusPolicy(Qt::NoFocus);
}

void Form1::describeForScreenReaders() {
    Text2->setAccessibleName(QStringLiteral("Split tag"));
    Text3->setAccessibleName(QStringLiteral("x, how many tags a piece holds"));
    Text1->setAccessibleName(QStringLiteral("Output folder"));
    ListView1->setAccessibleName(QStringLiteral("YAML files"));
    ProgressBar1->setAccessibleName(QStringLiteral("Progress"));
    // The two "?" captions say nothing read aloud on their own.
    PushButton3->setAccessibleName(QStringLiteral("Help on the split tag"));
    PushButton3->setAccessibleDescription(QStringLiteral("Shows help on the split tag"));
    PushButton4->setAccessibleName(QStringLiteral("Help on x"));
    PushButton4->setAccessibleDescription(
        QStringLiteral("Shows help on x, how many tags a piece holds"));
    PushButton2->setAccessibleName(QStringLiteral("Choose output folder"));
}

void Form1::connectHandlers() {
    connect(Option1, &QRadioButton::clicked, this, &Form1::Option1_Click);
    connect(Option2, &QRadioButton::clicked, this, &Form1::Option2_Click);
    connect(Option3, &QRadioButton::clicked, this, &Form1::Option3_Click);
    connect(Option4, &QRadioButton::clicked, this, &Form1::Option4_Click);
    connect(Text3, &QLineEdit::textChanged, this, &Form1::Text3_Change);
    connect(Text1, &QLineEdit::textChanged, this, &Form1::Text1_Change);
    connect(PushButton1, &QPushButton::clicked, this, &Form1::PushButton1_Click);
    connect(PushButton2, &QPushButton::clicked, this, &Form1::PushButton2_Click);
    connect(PushButton3, &QPushButton::clicked, this, &Form1::PushButton3_Click);
    connect(PushButton4, &QPushButton::clicked, this, &Form1::PushButton4_Click);
    connect(PushButton7, &QPushButton::clicked, this, &Form1::PushButton7_Click);
    connect(PushButton8, &QPushButton::clicked, this, &Form1::PushButton8_Click);
    connect(PushButton9, &QPushButton::clicked, this, &Form1::PushButton9_Click);
    connect(PushButton10, &QPushButton::clicked, this, &Form1::PushButton10_Click);

    Text3->installEventFilter(this);

    // Mouse moves reach the window, the frames and the push buttons without a pressed button, so
    // the pointer can follow what it is over.
    setMouseTracking(true);
    for (QWidget* area : {static_cast<QWidget*>(Frame1), static_cast<QWidget*>(Frame2),
                          static_cast<QWidget*>(Frame3), static_cast<QWidget*>(Frame5)}) {
        area->setMouseTracking(true);
        area->installEventFilter(this);
    }
    for (QPushButton* button : {PushButton1, PushButton2, PushButton3, PushButton4, PushButton7,
                                PushButton8, PushButton9, PushButton10}) {
        button->setMouseTracking(true);
        button->installEventFilter(this);
    }
}

void Form1::closeEvent(QCloseEvent* event) {
    // A long operation in progress sees this when it next gives the event loop a turn, and stops
    // there; the window is not deleted under it. Nothing needs saving: every choice was stored
    // when it was made.
    event->accept();
    EndApplication();
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text3 && event->type() == QEvent::FocusOut) {
        // Switching to another program or opening a menu is not leaving the box; nor is the box
        // being disabled because "Split at each tag" was chosen, which makes its value unused.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
            !Text3->isEnabled())
            return false;
        // The box finishes losing the focus before the warning takes it back there.
        static_cast<QObject*>(Text3)->event(event);
        Text3_LostFocus();
        return true;
    }
    if (event->type() == QEvent::KeyPress && qobject_cast<QPushButton*>(watched)) {
        // Enter presses the focused button, as Space does; the toolkit leaves Enter to the default
        // button of a dialog, and this window has none.
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (!key->isAutoRepeat())
                static_cast<QPushButton*>(watched)->click();
            return true;
        }
    }
    if (event->type() == QEvent::MouseMove) {
        auto* area = static_cast<QWidget*>(watched);
        if (qobject_cast<QPushButton*>(area)) {
            showHandPointer();
        } else if (area->childAt(static_cast<QMouseEvent*>(event)->position().toPoint()) ==
                   nullptr) {
            // A frame's own background; moves over its controls are passed up to it as well.
            showDefaultPointer();
        }
    }
    return false;
}

void Form1::mouseMoveEvent(QMouseEvent* event) {
    if (childAt(event->position().toPoint()) == nullptr)
        showDefaultPointer();
    QWidget::mouseMoveEvent(event);
}
