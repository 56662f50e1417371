/*
 * Limits the length of text boxes by their object name. A table of text column sizes, keyed by
 * lowercased column name, is built once from the built-in schema's business and links stores.
 * After install, an application-wide event filter calls apply on each widget's Polish event. apply
 * finds the line edit, a combo box's own edit included, derives the limit from the name and sets
 * it only while the edit still has QLineEdit's default maximum.
 */
#include "ColumnLimits.h"

#include "core/Schema.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHash>
#include <QLineEdit>

namespace ColumnLimits {

namespace {

constexpr int kUnlimited = 32767;  // QLineEdit's own maximum

const QHash<QString, int> &textColumns()
{
    // Built on the first call and reused; two columns of one name with sizes 20 and 10 give 10.
    static const QHash<QString, int> columns = [] {
        QHash<QString, int> out;
        const Schema &s = Schema::builtin();
        for (const QString &store : {QStringLiteral("business"), QStringLiteral("links")})
            for (const TableDef *t : s.tables(store))
                for (const ColumnDef &c : t->columns) {
                    if (c.type != ColumnDef::Text || c.size <= 0)
                        continue;
                    const QString key = c.name.toLower();
                    const auto it = out.constFind(key);
                    if (it == out.constEnd() || c.size < it.value())
                        out.insert(key, c.size);
                }
        return out;
    }();
    return columns;
}

class Watcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Returns false below, so every widget still receives its polish.
        if (e->type() == QEvent::Polish && o->isWidgetType())
            apply(static_cast<QWidget *>(o));
        return false;
    }
};

}  // namespace

int limitForName(const QString &objectName)
{
    // The name needs a lowercase first and an uppercase fourth character; the rest, lowercased, is
    // the key, so "edtTypeName" looks up "typename" and "ed" gives 0.
    if (objectName.size() <= 3 || !objectName.at(0).isLower() || !objectName.at(3).isUpper())
        return 0;
    return textColumns().value(objectName.mid(3).toLower(), 0);
}

void apply(QWidget *box)
{
    QLineEdit *edit = qobject_cast<QLineEdit *>(box);
    QString name = box->objectName();
    if (auto *combo = qobject_cast<QComboBox *>(box)) {
        edit = combo->lineEdit();
    } else if (edit && name.isEmpty()) {
        // An unnamed line edit inside a combo box takes the combo's name.
        if (auto *combo = qobject_cast<QComboBox *>(edit->parentWidget()))
            name = combo->objectName();
    }
    if (!edit)
        return;
    const int limit = limitForName(name);
    // Only an unlimited box: a binding's own limit stays.
    if (limit > 0 && edit->maxLength() == kUnlimited)
        edit->setMaxLength(limit);
}

void install(QApplication &app)
{
    // A second install does nothing; the watcher is parented to the application.
    static Watcher *watcher = nullptr;
    if (watcher)
        return;
    watcher = new Watcher(&app);
    app.installEventFilter(watcher);
}

}  // namespace ColumnLimits
