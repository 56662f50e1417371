#pragma once
// The drop-down form of the data-entry controls: a small window that opens
// under a field or a grid cell, receives named values from its caller and,
// when closed with OK, hands named values back. Escape, a click elsewhere or
// 取消 close it without handing anything back. Pickers derive from it and
// live as single instances; each opening names its own receiver.
#include <QFrame>
#include <QPointer>
#include <QVariantMap>
#include <functional>

class DataGrid;
class QLineEdit;

// Named values passed to and handed back by a drop-down form.
using DropDownValues = QVariantMap;

// The value of a name, looked up without regard to case; found tells whether
// the name is present at all (an absent name is not the same as an empty value).
QVariant dropDownValue(const DropDownValues &values, const QString &name, bool *found = nullptr);
// A field list as stored in the grid layouts: names separated by ";" or ",".
QStringList dropDownFieldList(const QString &text);

class TDropDownForm : public QFrame {
    Q_OBJECT
public:
    using Receiver = std::function<void(const DropDownValues &)>;

    explicit TDropDownForm(QWidget *parent = nullptr);

    // Opens under the anchor area (global coordinates) of the anchor widget.
    // onOk receives the handed-back values when the form closes with OK.
    void dropDown(QWidget *anchor, const QRect &globalArea, const DropDownValues &passed, Receiver onOk);
    // Opens under the whole anchor widget.
    void dropDown(QWidget *anchor, const DropDownValues &passed, Receiver onOk);
    bool isDropped() const { return dropped_; }
    const DropDownValues &passedValues() const { return passed_; }

    // Closes with OK: the receiver gets CustomDropDownFormEhReturnParams().
    void closeOk();
    // Closes without handing anything back.
    void closeCancel();

    // Where a form of the given size goes: under the anchor, or above it when
    // there is no room below, always inside the screen and, when it fits, the
    // main window; a form larger than that area is shrunk to it.
    static QRect placement(const QSize &size, const QRect &anchor, const QRect &screen, const QRect &mainWindow);

    // The form that cells of a grid-layout button style open (18: the goods
    // picker), registered by the module that owns it.
    using Provider = std::function<TDropDownForm *()>;
    static void registerButtonStyle(int buttonStyle, Provider provider);
    static TDropDownForm *forButtonStyle(int buttonStyle);

signals:
    void closedUp(bool accepted);

protected:
    // Called at each opening before the form shows, with the caller's values.
    virtual void CustomDropDownFormEhInitForm(const DropDownValues &passed) {}
    // Called once the form is on screen.
    virtual void CustomDropDownFormEhShow() {}
    // The values handed back on OK.
    virtual DropDownValues CustomDropDownFormEhReturnParams() = 0;
    // False refuses OK for now (the form stays open); Enter and 确定 ask first.
    virtual bool canCloseOk() { return true; }

    // The usual keys of a grid picker: typed text filters through the grid's
    // search panel while the rows keep the focus, arrows move, Enter takes
    // and Escape closes; in the search box Enter and Escape return to the rows.
    void useGridKeys(DataGrid *grid);

    void keyPressEvent(QKeyEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void finish(bool accepted);
    QPointer<DataGrid> keyGrid_;
    DropDownValues passed_;
    Receiver receiver_;
    bool dropped_ = false;
    bool finishing_ = false;
};
