#pragma once

#include <QColor>
#include <QFocusFrame>
#include <QPointer>

// The mark around the control of the window that holds the keyboard focus: a ring two pixels wide,
// one pixel away from the control, drawn the same in the plain and the skinned look. The toolkit's
// own marks are faint or missing: a list shows none, a push button a thin line of the highlight
// colour, and a style sheet shows focus only where its rules for that very control say so.
//
// The ring lies above the window's controls, a child of the window, and takes no mouse input. It is
// a focus frame to the toolkit, so screen readers do not list it among the window's controls.
class FocusMark : public QFocusFrame {
    Q_OBJECT
public:
    static constexpr int Gap = 1;
    static constexpr int Width = 2;

    explicit FocusMark(QWidget* window);

    // The control inside the ring; null while no control of the window has the focus (another
    // window is active, or a message box is open).
    QWidget* markedControl() const { return control_; }
    // Blue that stands out from the white and light grey backgrounds of both looks.
    static QColor colour() { return QColor(0x1a, 0x5f, 0xb4); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow(QWidget* focused);
    void place();

    QWidget* window_;
    QPointer<QWidget> control_;
};
