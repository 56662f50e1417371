#include "LayoutMemory.h"

#include "core/Database.h"
#include "core/LoginState.h"
#include "widgets/DataGrid.h"

#include <QEvent>
#include <QHeaderView>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <functional>

namespace LayoutMemory {

QString key(const QString &windowKey, const QString &part)
{
    const QString who = loginState().operatorCode.isEmpty() ? QStringLiteral("-") : loginState().operatorCode;
    return QStringLiteral("Layout/%1/%2/%3").arg(who, windowKey, part);
}

namespace {

// Whether a mouse button is down on the header: widths the layout sets are
// its own, only a person's drag is kept.
class DragWatch : public QObject {
public:
    using QObject::QObject;
    bool dragging = false;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonPress)
            dragging = true;
        else if (e->type() == QEvent::MouseButtonRelease)
            dragging = false;
        return QObject::eventFilter(o, e);
    }
};

// Writes after the drag has settled, not at every pixel of it.
QTimer *settleTimer(QObject *owner, std::function<void()> write)
{
    auto *t = new QTimer(owner);
    t->setSingleShot(true);
    t->setInterval(400);
    QObject::connect(t, &QTimer::timeout, owner, std::move(write));
    return t;
}

void keepSplitter(QSplitter *s, const QString &windowKey)
{
    const QString k = key(windowKey, s->objectName());
    const QString kept = Settings::value(k, QString());
    if (!kept.isEmpty())
        s->restoreState(QByteArray::fromBase64(kept.toLatin1()));
    // The timer is the splitter's child: it never outlives it.
    QTimer *t = settleTimer(s, [s, k] { Settings::setValue(k, QString::fromLatin1(s->saveState().toBase64())); });
    QObject::connect(s, &QSplitter::splitterMoved, t, qOverload<>(&QTimer::start));
}

// Widths by field name, so a changed layout keeps the widths of the columns it still shows.
void keepColumns(DataGrid *g, const QString &windowKey)
{
    const QString k = key(windowKey, g->objectName());
    const QStringList kept = Settings::value(k, QString()).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &pair : kept) {
        const int eq = int(pair.lastIndexOf(QLatin1Char('=')));
        const int column = eq > 0 ? g->columnOf(pair.left(eq)) : -1;
        const int width = eq > 0 ? pair.mid(eq + 1).toInt() : 0;
        if (column >= 0 && width > 0)
            g->view()->setColumnWidth(column, width);
    }
    QTimer *t = settleTimer(g, [g, k] {
        QStringList pairs;
        const QStringList fields = g->model() ? g->model()->columns() : QStringList();
        for (int c : g->visibleColumns())
            if (c < fields.size())
                pairs << fields.at(c) + QLatin1Char('=') + QString::number(g->view()->columnWidth(c));
        Settings::setValue(k, pairs.join(QLatin1Char(';')));
    });
    QHeaderView *header = g->view()->horizontalHeader();
    auto *watch = new DragWatch(header);
    header->viewport()->installEventFilter(watch);
    QObject::connect(header, &QHeaderView::sectionResized, t, [t, watch](int, int, int) {
        if (watch->dragging)
            t->start();
    });
}

}  // namespace

void attach(QWidget *window, const QString &windowKey)
{
    if (!window)
        return;
    for (QSplitter *s : window->findChildren<QSplitter *>())
        if (!s->objectName().isEmpty())
            keepSplitter(s, windowKey);
    for (DataGrid *g : window->findChildren<DataGrid *>())
        if (!g->objectName().isEmpty())
            keepColumns(g, windowKey);
}

}  // namespace LayoutMemory
