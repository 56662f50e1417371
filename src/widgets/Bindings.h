#pragma once
// Ties edit controls to the fields of a record set: the controls show the
// current row, and what a person types goes into the row. Read-only state is
// switched by the window state.
#include "core/RecordSet.h"

#include <QObject>
#include <QPointer>
#include <functional>

class PictureBox;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

class DataBinder : public QObject {
    Q_OBJECT
public:
    explicit DataBinder(RecordSet *rs, QObject *parent = nullptr);

    void bindText(QLineEdit *e, const QString &field);
    // Numbers: shown with the display format, checked when the edit is left.
    void bindNumber(QLineEdit *e, const QString &field, const QString &format = QStringLiteral("0.##"));
    // Combo boxes: with key items (item data) the key is stored, else the text.
    void bindCombo(QComboBox *c, const QString &field);
    void bindDate(QDateEdit *e, const QString &field);
    void bindDateTime(QDateTimeEdit *e, const QString &field);
    void bindMemo(QPlainTextEdit *e, const QString &field);
    void bindCheck(QCheckBox *c, const QString &field);
    // A group of radio buttons, each carrying its value in the property
    // "value": the button of the stored value is checked.
    void bindRadio(QWidget *group, const QString &field);
    void bindPicture(PictureBox *box, const QString &field);

    // Every bound control read-only (or writable) at once; controls listed in
    // keepReadOnly stay read-only in both states.
    void setReadOnly(bool ro);
    void setAlwaysReadOnly(QWidget *w, bool on = true);
    bool isReadOnly() const { return readOnly_; }
    // Shows the current row again.
    void refresh();
    // The control bound to a field, or null.
    QWidget *control(const QString &field) const;
    // The bound fields in binding order, and which of them are numbers
    // (walked by tools and tests that reach every field of every window).
    QStringList fields() const;
    bool isNumberField(const QString &field) const;
    RecordSet *recordSet() const { return rs_; }
    // Writes every control's text into the current row (before a save).
    void post();

private:
    struct Binding {
        QPointer<QWidget> w;
        QString field;
        int kind;  // Kind
        QString format;
    };
    enum Kind { Text, Number, Combo, Date, DateTime, Memo, Check, Radio, Picture };
    void add(QWidget *w, const QString &field, int kind, const QString &format = QString());
    void show(const Binding &b);
    void store(const Binding &b);
    void applyReadOnly(const Binding &b);

    RecordSet *rs_;
    QVector<Binding> bindings_;
    QSet<QWidget *> alwaysRO_;
    bool readOnly_ = true;
    bool showing_ = false;
};

// The schema column behind a field of a record set (by its table, else by the
// column's name), or null; its size limits what a person may type.
const ColumnDef *boundColumn(const RecordSet *rs, const QString &field);
// The longest text a person may type into a field: the column's size, but
// never shorter than the text already stored (0: no limit).
int typedLengthLimit(const RecordSet *rs, const QString &field, int storedLength);

// A null date shown in a date edit: the minimum date with blank text.
void setupNullableDate(QDateTimeEdit *e);

// Dictionary lists for combo boxes. Both refill when the box receives the
// focus (a read-only box keeps its list), so a list changed elsewhere is
// offered at once.
void FillOtherList(const QString &listName, bool withKeys, QComboBox *c);
void FillOperatorList(bool withKeys, QComboBox *c);
void FillDistinctList(const QString &table, const QString &column, QComboBox *c);
// Refill the box with filler each time it gets the focus.
void RefillOnFocus(QComboBox *c, std::function<void(QComboBox *)> filler);
