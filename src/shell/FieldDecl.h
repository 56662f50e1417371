#pragma once
// One bound field of an editing window, declared once: the window lists its
// fields as a table of these and FieldForm builds the controls from them.
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

struct FieldDecl {
    enum Kind {
        Text,      // one line of text, maximum length from the schema
        Memo,      // several lines
        Number,    // number shown with format
        Date,      // date only
        DateTime,  // date and time of day
        Check,     // check box
        List,      // combo box over the DicOther list named by list
        Operators, // combo box over the names of the enabled operators
        Category,  // read-only text chosen from the DicType group named by list
        Computed,  // filled by the program, read-only in both states
        Partner,   // counterparty name typed into an editable combo; the window fills its list
        Distinct,  // editable combo offering the values the window's table already holds in the column
        Radio,     // one radio button per value of items; the chosen value is stored
        Picture,   // a picture box: the picture's bytes in the column, or its file's path (storedAsPath)
        ReadOnly   // text shown in both states, never typed into
    };

    QString column;    // record-set field
    QString control;   // the control's objectName (edtClientName ...)
    QString caption;   // label text without "：" (empty: from the window's caption grid)
    Kind kind = Text;
    QString format;    // display format of Number (default "0.##")
    QString list;      // List: DicOther list name; Category: DicType group
    QString codeColumn;  // Category: the field that receives the node's code
    QString page;      // tab page caption (empty: no pages)
    QString group;     // group box caption within the page (empty: none)
    QStringList items; // Radio: the values, each a button captioned with it ...
    QStringList itemCaptions, itemControls;  // ... unless these name captions and objectNames
    bool required = false;
    bool readOnly = false;  // read-only in both states, whatever the kind
    // Picture: the column holds the file's path instead of the picture;
    // a relative path is read from pictureFolder.
    bool pathStorage = false;
    QString pictureFolder;
    QString pictureFilter = QStringLiteral("图片文件(*.png *.jpg *.jpeg *.bmp *.gif)");
    int captionGrid = -1;  // >= 0: the caption configured for column in this grid layout wins
    // Column of the page the field stands in (pages with many fields); -1:
    // the whole width, under the columns.
    int layoutColumn = 0;
    bool fill = false;     // Memo: takes the page's (or column's) whole room, without a label
    bool freeText = false; // List: a value need not be in the list (the combo box is editable)
    bool nowButton = false; // DateTime: a button beside it sets the current time (edit state only)
    // Category: the picker button's objectName (empty: control + "Pick"), and
    // the tree that drops down under the control instead of a picker dialog
    // (empty: the dialog), placed at treeOffset from the control's corner.
    QString picker;
    QString dropTree;
    QPoint treeOffset{0, 20};
    QSize treeSize{168, 200};

    // The fluent helpers let a window read as a table of lines.
    static FieldDecl text(const QString &column, const QString &control, const QString &caption = QString())
    {
        return make(Text, column, control, caption);
    }
    static FieldDecl memo(const QString &column, const QString &control, const QString &caption = QString())
    {
        return make(Memo, column, control, caption);
    }
    static FieldDecl number(const QString &column, const QString &control, const QString &caption = QString(),
                            const QString &format = QStringLiteral("0.##"))
    {
        FieldDecl f = make(Number, column, control, caption);
        f.format = format;
        return f;
    }
    static FieldDecl date(const QString &column, const QString &control, const QString &caption = QString())
    {
        return make(Date, column, control, caption);
    }
    static FieldDecl dateTime(const QString &column, const QString &control, const QString &caption = QString())
    {
        return make(DateTime, column, control, caption);
    }
    static FieldDecl check(const QString &column, const QString &control, const QString &caption = QString())
    {
        return make(Check, column, control, caption);
    }
    static FieldDecl otherList(const QString &column, const QString &control, const QString &listName,
                               const QString &caption = QString())
    {
        FieldDecl f = make(List, column, control, caption);
        f.list = listName;
        return f;
    }
    static FieldDecl category(const QString &column, const QString &control, const QString &group,
                              const QString &codeColumn, const QString &caption = QString())
    {
        FieldDecl f = make(Category, column, control, caption);
        f.list = group;
        f.codeColumn = codeColumn;
        return f;
    }
    static FieldDecl operators(const QString &column, const QString &control, const QString &caption = QString())
    {
        return make(Operators, column, control, caption);
    }
    static FieldDecl computed(const QString &column, const QString &control, const QString &caption = QString())
    {
        return make(Computed, column, control, caption);
    }

    static FieldDecl partner(const QString &column, const QString &control, const QString &caption = QString())
    {
        return make(Partner, column, control, caption);
    }
    static FieldDecl distinct(const QString &column, const QString &control, const QString &caption = QString())
    {
        return make(Distinct, column, control, caption);
    }
    // The buttons are named control + 1, 2, … in the order of values.
    static FieldDecl radio(const QString &column, const QString &control, const QStringList &values,
                           const QString &caption = QString())
    {
        FieldDecl f = make(Radio, column, control, caption);
        f.items = values;
        return f;
    }
    static FieldDecl picture(const QString &column, const QString &control, const QString &caption = QString())
    {
        return make(Picture, column, control, caption);
    }
    static FieldDecl readOnlyText(const QString &column, const QString &control, const QString &caption = QString())
    {
        return make(ReadOnly, column, control, caption);
    }

    FieldDecl &onPage(const QString &p) { page = p; return *this; }
    FieldDecl &inColumn(int c) { layoutColumn = c; return *this; }
    FieldDecl &filling() { fill = true; return *this; }
    FieldDecl &keepsFreeText() { freeText = true; return *this; }
    FieldDecl &withNowButton() { nowButton = true; return *this; }
    FieldDecl &inGroup(const QString &g) { group = g; return *this; }
    FieldDecl &isRequired() { required = true; return *this; }
    FieldDecl &isReadOnly() { readOnly = true; return *this; }
    FieldDecl &storedAsPath(const QString &folder = QString())
    {
        pathStorage = true;
        pictureFolder = folder;
        return *this;
    }
    FieldDecl &filtered(const QString &fileFilter) { pictureFilter = fileFilter; return *this; }
    FieldDecl &buttons(const QStringList &captions, const QStringList &controls)
    {
        itemCaptions = captions;
        itemControls = controls;
        return *this;
    }
    // Always read-only: the program fills it.
    bool isAlwaysReadOnly() const { return readOnly || kind == Computed || kind == Category || kind == ReadOnly; }
    FieldDecl &captionFrom(int gridId) { captionGrid = gridId; return *this; }
    // Category chosen from a tree dropping down under the control, not a dialog.
    FieldDecl &treeDropsDown(const QString &treeName, const QString &buttonName, QPoint offset = QPoint(0, 20),
                             QSize size = QSize(168, 200))
    {
        dropTree = treeName;
        picker = buttonName;
        treeOffset = offset;
        treeSize = size;
        return *this;
    }

private:
    static FieldDecl make(Kind k, const QString &column, const QString &control, const QString &caption)
    {
        FieldDecl f;
        f.kind = k;
        f.column = column;
        f.control = control;
        f.caption = caption;
        return f;
    }
};

using FieldDecls = QVector<FieldDecl>;

// A tab page of declared fields; pages named here come first and in this
// order, even when the window fills one with controls of its own.
struct FieldPage {
    QString caption;
    QString name;     // the page's objectName
    // Fields of the page that name no layout column are dealt out over this
    // many, in order; a memo takes the whole width under them.
    int columns = 1;
};

struct FieldPages {
    QString name = QStringLiteral("pgcFields");  // the tab widget's objectName
    QVector<FieldPage> pages;
};
