#include "app/Form1.h"
#include "app/SkinFramework.h"
#include "base/Failure.h"
#include "platform/Dialogs.h"
#include "platform/FolderWindow.h"
#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

enum class SkinFile { None, Shipped, FolderOfThatName };

QString shippedSkin() {
    return qEnvironmentVariable("VELQUIST_SOURCE_DIR") + QStringLiteral("/resources/skin.qss");
}

QColor buttonFace() {
    return QApplication::palette().color(QPalette::Button);
}

QColor pixelAt(QWidget* form, QWidget* control, QPoint inControl) {
    const QImage image = form->grab().toImage();
    return image.pixelColor(control->mapTo(form, inControl));
}

} // namespace

// The window's two looks: plain and white without the skin file, button-face backgrounds and the
// shipped style sheet with it.
class TestSkin : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> programFolder_;

    std::unique_ptr<Form1> startWindow(SkinFile skin) {
        programFolder_ = std::make_unique<QTemporaryDir>();
        const QString folder = programFolder_->path();
        SetProgramFolderForTesting(folder);
        QDir().mkpath(folder + QStringLiteral("/x"));
        if (skin == SkinFile::Shipped)
            QFile::copy(shippedSkin(), folder + QStringLiteral("/x/o.cjs"));
        else if (skin == SkinFile::FolderOfThatName)
            QDir().mkpath(folder + QStringLiteral("/x/o.cjs"));
        auto form = std::make_unique<Form1>();
        form->show();
        return form;
    }

    static QList<QWidget*> takesButtonFace(Form1& form) {
        return {&form,        form.Frame1,  form.Frame2,  form.Frame3, form.Frame5,
                form.Option1, form.Option2, form.Option3, form.Option4};
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(QFile::exists(shippedSkin()), qPrintable(shippedSkin()));
        DialogsForTesting::enable();
        FolderWindowForTesting::enable();
    }

    void init() {
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Harlwick")).clear();
        DialogsForTesting::reset();
    }

    void backgrounds_data() {
        QTest::addColumn<SkinFile>("skin");
        QTest::addColumn<bool>("skinned");
        QTest::newRow("no skin file") << SkinFile::None << false;
        QTest::newRow("skin file") << SkinFile::Shipped << true;
        QTest::newRow("folder named o.cjs") << SkinFile::FolderOfThatName << false;
    }
    void backgrounds() {
        QFETCH(SkinFile, skin);
        QFETCH(bool, skinned);
        const auto form = startWindow(skin);
        const QColor expected = skinned ? buttonFace() : QColor(Qt::white);
        QVERIFY(buttonFace() != QColor(Qt::white));

        for (QWidget* control : takesButtonFace(*form))
            QCOMPARE(control->palette().color(QPalette::Window), expected);
        // What the user sees: the window's margin, and a frame beside its caption (inside its
        // border the style shades the frame's panel).
        QCOMPARE(pixelAt(form.get(), form.get(), QPoint(3, 3)), expected);
        QCOMPARE(pixelAt(form.get(), form->Frame3, QPoint(420, 2)), expected);

        for (QLineEdit* box : {form->Text1, form->Text2, form->Text3}) {
            for (const auto group : {QPalette::Active, QPalette::Disabled})
                QCOMPARE(box->palette().color(group, QPalette::Base),
                         QApplication::palette().color(group, QPalette::Base));
        }

        const auto* component = form->findChild<SkinFramework*>(QStringLiteral("SkinFramework1"));
        QCOMPARE(component != nullptr, skinned);
        QCOMPARE(form->styleSheet().isEmpty(), !skinned);
        if (component) {
            QVERIFY(component->options() & 1);
            QVERIFY(component->applyColors());
            QVERIFY(component->applyMetrics());
            QCOMPARE(component->skinPath(), programFolder_->path() + QStringLiteral("/x/o.cjs"));
        }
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
        const auto form = startWindow(skin);
        for (QPushButton* button : form->findChildren<QPushButton*>()) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const QRect contents =
                button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            const QFontMetrics metrics(button->font());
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
            QVERIFY2(contents.left() >= 0 &&
                         contents.left() + metrics.horizontalAdvance(radio->text()) <=
                             radio->width() &&
                         metrics.ascent() <= radio->height(),
                     qPrintable(radio->objectName()));
        }
        for (QLineEdit* box : form->findChildren<QLineEdit*>()) {
            box->setText(QStringLiteral("Ågjy|"));
            const int inner = box->height() - 2 * box->style()->pixelMetric(
                                                      QStyle::PM_DefaultFrameWidth, nullptr, box);
            QVERIFY2(box->fontMetrics().height() <= inner, qPrintable(box->objectName()));
        }
        form->ProgressBar1->setFormat(QStringLiteral("Processing: people.yml"));
        QVERIFY(form->ProgressBar1->fontMetrics().height() < form->ProgressBar1->height());
    }

    void componentFailuresNameTheSkinFile() {
        SkinFramework component;
        const QString missing = QStringLiteral("/nonexistent/x/o.cjs");
        try {
            component.LoadSkin(missing, QString());
            QFAIL("a missing skin file was loaded");
        } catch (const Failure& failure) {
            QVERIFY2(failure.description().contains(missing), qPrintable(failure.description()));
        }
        QWidget window;
        QVERIFY_THROWS_EXCEPTION(Failure, component.ApplyWindow(&window));
        QVERIFY(window.styleSheet().isEmpty());
    }
};

QTEST_MAIN(TestSkin)
#include "tst_skin.moc"
