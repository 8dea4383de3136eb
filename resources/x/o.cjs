/* Velquist skin: a quiet, flat look in slate and blue.
 *
 * The window, its frames and its option buttons take their background from the window's palette
 * (the button-face colour once the skin is on), so no rule here paints them. Fonts stay as the
 * window sets them, and every control keeps its fixed size: paddings are small enough for each
 * caption to fit. */

QPushButton {
    color: #ffffff;
    background-color: #2f6db0;
    border: 1px solid #245790;
    border-radius: 4px;
    padding: 0px 2px;
}
QPushButton:hover {
    background-color: #3b7fc8;
    border-color: #2f6db0;
}
QPushButton:pressed {
    background-color: #234f82;
    border-color: #1b3f69;
}
QPushButton:focus {
    border-color: #15365c;
}
QPushButton:disabled {
    color: #e8edf3;
    background-color: #9fb4cb;
    border-color: #9fb4cb;
}

/* The small help and browse buttons beside the text boxes. */
QPushButton#PushButton2,
QPushButton#PushButton3,
QPushButton#PushButton4 {
    color: #2f6db0;
    background-color: #ffffff;
    border: 1px solid #9aa9ba;
}
QPushButton#PushButton2:hover,
QPushButton#PushButton3:hover,
QPushButton#PushButton4:hover {
    background-color: #e6eef8;
    border-color: #2f6db0;
}
QPushButton#PushButton2:pressed,
QPushButton#PushButton3:pressed,
QPushButton#PushButton4:pressed {
    background-color: #cfdff1;
}
QPushButton#PushButton2:disabled {
    color: #a3adb8;
    border-color: #c9d1da;
}

/* "Start Splitting" is the one action everything leads to. */
QPushButton#PushButton10 {
    background-color: #23885a;
    border-color: #1b6e48;
}
QPushButton#PushButton10:hover {
    background-color: #2a9a67;
}
QPushButton#PushButton10:pressed {
    background-color: #1b6e48;
}

/* Buttons of the message boxes the window opens: the boxes lay them out freely. */
QDialog QPushButton {
    min-width: 72px;
    min-height: 24px;
    padding: 0px 8px;
}

QGroupBox {
    color: #1f3a5a;
    border: 1px solid #b9c4d0;
    border-radius: 5px;
    margin-top: 7px;
}
QGroupBox::title {
    subcontrol-origin: margin;
    subcontrol-position: top left;
    left: 8px;
    padding: 0px 3px;
}
QGroupBox:disabled {
    color: #8c98a6;
    border-color: #d2d9e0;
}

QRadioButton {
    color: #1f2d3d;
    spacing: 5px;
}
QRadioButton:disabled {
    color: #8c98a6;
}
QRadioButton::indicator {
    width: 11px;
    height: 11px;
    border: 1px solid #7d8b9b;
    border-radius: 6px;
    background-color: #ffffff;
}
QRadioButton::indicator:hover {
    border-color: #2f6db0;
}
QRadioButton::indicator:checked {
    border-color: #2f6db0;
    background-color: qradialgradient(cx: 0.5, cy: 0.5, radius: 0.5, fx: 0.5, fy: 0.5,
                                      stop: 0 #2f6db0, stop: 0.5 #2f6db0,
                                      stop: 0.62 #ffffff, stop: 1 #ffffff);
}

QLineEdit {
    color: #1f2d3d;
    border: 1px solid #9aa9ba;
    border-radius: 3px;
    padding: 0px 4px;
    selection-background-color: #2f6db0;
    selection-color: #ffffff;
}
QLineEdit:focus {
    border-color: #2f6db0;
}
QLineEdit:disabled {
    color: #8c98a6;
    border-color: #ccd4dd;
}

QTreeView {
    color: #1f2d3d;
    border: 1px solid #9aa9ba;
    border-radius: 3px;
    selection-background-color: #2f6db0;
    selection-color: #ffffff;
}
QTreeView::item {
    padding: 1px 0px;
}
QTreeView::item:hover {
    background-color: #e6eef8;
}
QTreeView::item:selected {
    color: #ffffff;
    background-color: #2f6db0;
}
QHeaderView {
    background-color: #e9eef4;
    border: none;
}
QHeaderView::section {
    color: #1f3a5a;
    background-color: #e9eef4;
    border: none;
    border-bottom: 1px solid #b9c4d0;
    padding: 2px 4px;
}

QProgressBar {
    color: #1f2d3d;
    background-color: #eef2f6;
    border: 1px solid #9aa9ba;
    border-radius: 4px;
    text-align: center;
}
QProgressBar::chunk {
    background-color: #9cc7ee;
    border-radius: 3px;
}

QToolTip {
    color: #1f2d3d;
    background-color: #fdfdf6;
    border: 1px solid #9aa9ba;
    padding: 2px;
}
