#pragma once

#include <QObject>
#include <QString>

class QWidget;

// SkinFramework1: the window's skin component. A skin file holds a Qt style sheet; the component
// loads it and then draws a window with it. The window switches the component on with a fixed
// sequence of calls: load the skin file, set bit 0 of the options, switch on the colours and the
// metrics, apply to the window.
class SkinFramework : public QObject {
    Q_OBJECT
    Q_PROPERTY(int options READ options WRITE setOptions)
    Q_PROPERTY(bool applyColors READ applyColors WRITE setApplyColors)
    Q_PROPERTY(bool applyMetrics READ applyMetrics WRITE setApplyMetrics)

public:
    explicit SkinFramework(QObject* parent = nullptr);

    // Reads the skin file. The second argument names a section of the skin file and is kept for
    // the caller's sake; a style sheet has no sections. Throws Failure naming the file and the
    // reason when it cannot be read.
    void LoadSkin(const QString& path, const QString& section);
    // Draws the window and its controls with the loaded style sheet. Throws Failure when no skin
    // has been loaded.
    void ApplyWindow(QWidget* window);

    const QString& skinPath() const { return skinPath_; }
    const QString& styleSheet() const { return styleSheet_; }

    // The switches the window sets before applying: option bits, colours, metrics.
    // None of options, applyColors and applyMetrics has an effect: the style sheet carries them
    // all.
    int options() const { return options_; }
    void setOptions(int options) { options_ = options; }
    bool applyColors() const { return applyColors_; }
    void setApplyColors(bool on) { applyColors_ = on; }
    bool applyMetrics() const { return applyMetrics_; }
    void setApplyMetrics(bool on) { applyMetrics_ = on; }

private:
    QString skinPath_;
    QString styleSheet_;
    bool loaded_ = false;
    int options_ = 0;
    bool applyColors_ = false;
    bool applyMetrics_ = false;
};
