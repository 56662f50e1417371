// vossel-render-icon SVG SIZE PNG: draws the program's icon at one size for
// the icon theme folders of the package.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList a = app.arguments();
    bool sized = false;
    const int size = a.size() == 4 ? a[2].toInt(&sized) : 0;
    if (!sized || size <= 0) {
        QTextStream(stderr) << "usage: vossel-render-icon SVG SIZE PNG\n";
        return 2;
    }
    QSvgRenderer svg(a[1]);
    if (!svg.isValid()) {
        QTextStream(stderr) << "vossel-render-icon: cannot read " << a[1] << "\n";
        return 1;
    }
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    svg.render(&p, QRectF(0, 0, size, size));
    p.end();
    if (!img.save(a[3], "PNG")) {
        QTextStream(stderr) << "vossel-render-icon: cannot write " << a[3] << "\n";
        return 1;
    }
    return 0;
}
