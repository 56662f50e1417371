#include "Styles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMetaEnum>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>
#include <QSvgRenderer>

namespace Styles {
namespace {
struct Entry {
    const char *name;
    const char *file;
};
constexpr Entry kStyles[] = {
    {"Cyan Night", "CyanNight"},
    {"Iceberg Classico", "IcebergClassico"},
    {"Luna", "Luna"},
    {"Sapphire Kamri", "SapphireKamri"},
    {"Silver", "Silver"},
    {"Turquoise Gray", "TurquoiseGray"},
};

QString g_current;

// Fusion, except that a tool box header gives its caption the whole header: the
// common style keeps 17 pixels aside, which elides the group captions of a
// narrow navigation bar.
class VosselStyle : public QProxyStyle {
public:
    VosselStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const override
    {
        if (element == SE_ToolBoxTabContents)
            return option->rect;
        return QProxyStyle::subElementRect(element, option, widget);
    }
};

const Entry *find(const QString &name)
{
    const QString wanted = name.trimmed();
    for (const Entry &e : kStyles)
        if (wanted.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

// The palette travels in the sheet's leading comment as "@palette Role=#rrggbb ..."
// (all colour groups) and "@disabled Role=#rrggbb ..." lines, so one file holds a style.
bool readPalette(const QString &sheet, QPalette &pal)
{
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    static const QRegularExpression line(QStringLiteral("@(palette|disabled)\\s+([^\\n]*)"));
    static const QRegularExpression pair(QStringLiteral("(\\w+)=(#[0-9a-fA-F]{6})"));
    int found = 0;
    for (auto it = line.globalMatch(sheet); it.hasNext();) {
        const auto m = it.next();
        const bool disabled = m.captured(1) == QLatin1String("disabled");
        for (auto p = pair.globalMatch(m.captured(2)); p.hasNext();) {
            const auto kv = p.next();
            bool ok = false;
            const int role = roles.keyToValue(kv.captured(1).toLatin1().constData(), &ok);
            if (!ok)
                return false;
            const QColor c(kv.captured(2));
            if (disabled)
                pal.setColor(QPalette::Disabled, QPalette::ColorRole(role), c);
            else
                pal.setColor(QPalette::ColorRole(role), c);
            ++found;
        }
    }
    return found > 0;
}

QString readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}
}  // namespace

QStringList names()
{
    QStringList out;
    for (const Entry &e : kStyles)
        out << QLatin1String(e.name);
    return out;
}

bool apply(const QString &name)
{
    const Entry *e = find(name);
    if (!e || !qApp)
        return false;
    const QString sheet = readText(QStringLiteral(":/styles/%1.qss").arg(QLatin1String(e->file)));
    if (sheet.isEmpty())
        return false;
    QPalette pal;
    if (!readPalette(sheet, pal))
        return false;
    auto *style = new VosselStyle;
    if (!style->baseStyle() || style->baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) {
        delete style;
        return false;
    }
    // Style first: setting a style resets the palette to the style's own.
    QApplication::setStyle(style);
    QApplication::setPalette(pal);
    qApp->setStyleSheet(sheet);
    g_current = QLatin1String(e->name);
    return true;
}

QString current()
{
    return g_current;
}

QIcon icon(const QString &name)
{
    static QHash<QString, QIcon> cache;
    if (const auto it = cache.constFind(name); it != cache.constEnd())
        return *it;
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    // Drawn here rather than through the SVG icon engine plug-in, so pictures
    // show even where that plug-in is missing.
    QSvgRenderer svg(QStringLiteral(":/icons/%1.svg").arg(name));
    if (!svg.isValid())
        return {};
    QIcon out;
    for (int size : {16, 24, 32, 48}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p, QRectF(0, 0, size, size));
        p.end();
        out.addPixmap(pm);
    }
    cache.insert(name, out);
    return out;
}

QStringList iconNames()
{
    QStringList out;
    const QStringList files = QDir(QStringLiteral(":/icons")).entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
    // The program's own icon lives beside the command pictures but is none of them.
    for (const QString &f : files)
        if (f != QLatin1String("vossel.svg"))
            out << f.chopped(4);
    return out;
}
}  // namespace Styles
