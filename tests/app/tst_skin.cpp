/*
 * Checks the window's two looks against the skin file o.cjs in the program's x folder: which
 * controls take the button face colour, whether the style sheet and the SkinFramework component
 * appear, and that button, radio and line-edit captions and the progress text fit the controls'
 * fixed sizes under either look. Each case calls putSkin before openWindow, so the file, or a
 * folder in its place, is there when the window is made. A last case checks that the component's
 * own failures name the skin path.
 */
#include "TestEnvironment.h"
#include "WindowFixture.h"
#include "app/Form1.h"
#include "app/SkinFramework.h"
#include "base/Failure.h"
#include "split/SplitRun.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionProgressBar>
#include <QTest>

namespace {

// None leaves no skin, Shipped copies resources/skin.qss into place, and FolderOfThatName puts a
// folder at the skin's path, which must count as no skin.
enum class SkinFile { None, Shipped, FolderOfThatName };

QString shippedSkin() {
    return TestEnvironment::sourcePath(QStringLiteral("resources/skin.qss"));
}

// The application palette's button colour, which the skinned look uses as its background.
QColor buttonFace() {
    return QApplication::palette().color(QPalette::Button);
}

// Grabs the whole form and reads the pixel at a point given in the control's coordinates, mapped
// into the form's.
QColor pixelAt(QWidget* form, QWidget* control, QPoint inControl) {
    const QImage image = form->grab().toImage();
    return image.pixelColor(control->mapTo(form, inControl));
}

} // namespace

// The window's two looks: plain and white without the skin file, button-face backgrounds and the
// shipped style sheet with it.
class TestSkin : public QObject, private WindowFixture {
    Q_OBJECT

private:
    // The skin file beside the program, or a folder in its place.
    void putSkin(SkinFile skin) {
        // The x folder is made in every case, so only the skin file itself varies between rows.
        QVERIFY(QDir().mkpath(programPath(QStringLiteral("x"))));
        if (skin == SkinFile::Shipped)
            QVERIFY(QFile::copy(shippedSkin(), skinPath()));
        else if (skin == SkinFile::FolderOfThatName)
            QVERIFY(QDir().mkpath(skinPath()));
    }

    QString skinPath() const { return programPath(QStringLiteral("x/o.cjs")); }

    // Each of these widgets must have a Window colour that follows the look: white when plain,
    // button face when skinned.
    static QList<QWidget*> takesButtonFace(Form1& form) {
        return {&form,        form.Frame1,  form.Frame2,  form.Frame3, form.Frame5,
                form.Option1, form.Option2, form.Option3, form.Option4};
    }

private Q_SLOTS:
    void initTestCase() {
        // Fails at once, naming the path, if the shipped sheet cannot be found in the source tree.
        QVERIFY2(QFile::exists(shippedSkin()), qPrintable(shippedSkin()));
        enableTestLayers();
    }

    void init() { startCase(); }
    void cleanup() { endCase(); }

    void backgrounds_data() {
        QTest::addColumn<SkinFile>("skin");
        QTest::addColumn<bool>("skinned");
        QTest::newRow("no skin file") << SkinFile::None << false;
        QTest::newRow("skin file") << SkinFile::Shipped << true;
        // A folder with the skin's name is not read as a skin, so the window stays plain.
        QTest::newRow("folder named o.cjs") << SkinFile::FolderOfThatName << false;
    }
    void backgrounds() {
        QFETCH(SkinFile, skin);
        QFETCH(bool, skinned);
        putSkin(skin);
        const auto form = openWindow();
        const QColor expected = skinned ? buttonFace() : QColor(Qt::white);
        // If the button face were white, the two looks could not be told apart and the row would
        // prove nothing.
        QVERIFY(buttonFace() != QColor(Qt::white));

        for (QWidget* control : takesButtonFace(*form))
            QCOMPARE(control->palette().color(QPalette::Window), expected);
        // What the user sees: the window's margin, and a frame beside its caption (inside its
        // border the style shades the frame's panel).
        QCOMPARE(pixelAt(form.get(), form.get(), QPoint(3, 3)), expected);
        QCOMPARE(pixelAt(form.get(), form->Frame3, QPoint(420, 2)), expected);

        // Under either look, the line edits keep the application's Base colour, both active and
        // disabled.
        for (QLineEdit* box : {form->Text1, form->Text2, form->Text3}) {
            for (const auto group : {QPalette::Active, QPalette::Disabled})
                QCOMPARE(box->palette().color(group, QPalette::Base),
                         QApplication::palette().color(group, QPalette::Base));
        }

        const auto* component = form->findChild<SkinFramework*>(QStringLiteral("SkinFramework1"));
        // The component exists, and the style sheet is set, exactly when the row expects the skin.
        QCOMPARE(component != nullptr, skinned);
        QCOMPARE(form->styleSheet().isEmpty(), !skinned);
        if (component) {
            // Bit 1 of the component's options must be set.
            QVERIFY(component->options() & 1);
            QVERIFY(component->applyColors());
            QVERIFY(component->applyMetrics());
            // The component's path, converted back from program text, must be the file putSkin
            // copied.
            QCOMPARE(FromProgramText(component->skinPath()), skinPath());
        }
        // Neither look shows any dialog while opening.
        QVERIFY(DialogsForTesting::takeShown().isEmpty());
    }

    // The window's controls keep their fixed sizes; the skin must leave room for every caption.
    void captionsFit_data() {
        QTest::addColumn<SkinFile>("skin");
        QTest::newRow("plain") << SkinFile::None;
        QTest::newRow("skinned") << SkinFile::Shipped;
    }
    void captionsFit() {
        QFETCH(SkinFile, skin);
        putSkin(skin);
        const auto form = openWindow();
        QCOMPARE(form->styleSheet().isEmpty(), skin == SkinFile::None);
        for (QPushButton* button : form->findChildren<QPushButton*>()) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            // The style's contents rectangle for this button, from an option filled with its own
            // state and caption.
            const QRect contents =
                button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            const QFontMetrics metrics(button->font());
            // The caption's width and the font's height must both fit inside that rectangle.
            QVERIFY2(metrics.horizontalAdvance(button->text()) <= contents.width() &&
                         metrics.height() <= contents.height(),
                     qPrintable(button->objectName()));
        }
        for (QRadioButton* radio : form->findChildren<QRadioButton*>()) {
            QStyleOptionButton option;
            option.initFrom(radio);
            option.text = radio->text();
            const QRect contents =
                radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
            const QFontMetrics metrics(radio->font());
            // The radio's text starts at contents.left() and must end within the widget's width;
            // only the font's ascent is checked against its height.
            QVERIFY2(contents.left() >= 0 &&
                         contents.left() + metrics.horizontalAdvance(radio->text()) <=
                             radio->width() &&
                         metrics.ascent() <= radio->height(),
                     qPrintable(radio->objectName()));
        }
        for (QLineEdit* box : form->findChildren<QLineEdit*>()) {
            // 'Å' reaches above the letters and 'g', 'j', 'y' and '|' reach below, so the font's
            // full height is in play.
            box->setText(QStringLiteral("Ågjy|"));
            // Inner height is the box's height less the frame width at the top and bottom.
            const int inner = box->height() - 2 * box->style()->pixelMetric(
                                                      QStyle::PM_DefaultFrameWidth, nullptr, box);
            QVERIFY2(box->fontMetrics().height() <= inner, qPrintable(box->objectName()));
        }
        // The progress bar shows the status the run sets, at rest and with a file in work.
        Form1ProgressBar* bar = form->ProgressBar1;
        for (const QString& status : {SplitMessages::RestText,
                                      SplitMessages::ProcessingPrefix + "employees-utf8-bom.yml"}) {
            form->setProgressText(status);
            QCOMPARE(bar->text(), status);
            // The option is filled as the bar would fill it to paint, so the style places the
            // label from the bar's real range, value, text and alignment.
            QStyleOptionProgressBar option;
            option.initFrom(bar);
            option.minimum = bar->minimum();
            option.maximum = bar->maximum();
            option.progress = bar->value();
            option.text = bar->text();
            option.textAlignment = bar->alignment();
            option.textVisible = bar->isTextVisible();
            const QRect label =
                bar->style()->subElementRect(QStyle::SE_ProgressBarLabel, &option, bar);
            const QFontMetrics metrics(bar->font());
            // The label must be visible, lie inside the bar, and be wide and tall enough for the
            // status text.
            QVERIFY2(option.textVisible && bar->rect().contains(label) &&
                         metrics.horizontalAdvance(status) <= label.width() &&
                         metrics.height() <= label.height(),
                     qPrintable(status));
        }
    }

    void componentFailuresNameTheSkinFile() {
        SkinFramework component;
        const QString missing = skinPath();
        // No skin was put in place, so the path names nothing on disk; the Failure's description
        // must contain that path.
        try {
            component.LoadSkin(missing, QString());
            QFAIL("a missing skin file was loaded");
        } catch (const Failure& failure) {
            QVERIFY2(failure.description().contains(missing), qPrintable(failure.description()));
        }
        QWidget window;
        // ApplyWindow on a component with no skin loaded throws Failure and leaves the window's
        // style sheet empty.
        QVERIFY_THROWS_EXCEPTION(Failure, component.ApplyWindow(&window));
        QVERIFY(window.styleSheet().isEmpty());
    }
};

// Runs each private slot as a test, with each _data slot supplying the rows of the test of the
// same name.
QTEST_MAIN(TestSkin)
#include "tst_skin.moc"
