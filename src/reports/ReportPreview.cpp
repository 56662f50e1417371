/*
 * Implements the preview dialog: a toolbar of export, navigation and zoom controls above a scroll
 * area holding a PageView, which asks the Report to paint one page at a time. showPage and setZoom
 * both update page_ or zoom_ and pass both values to the view, which resizes itself to fit.
 * Exports ask for a file name and show the report's last error when they fail. Printer setup, URL
 * opening and mail sending go through one process-wide set of PreviewDialogs hooks, and any empty
 * hook falls back to the Qt dialog or the desktop tool.
 */
#include "ReportPreview.h"

#include "widgets/FileChooser.h"

#include "core/Messages.h"
#include "widgets/MessageBoxes.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

namespace Reports {

namespace {

PreviewDialogs &injected()
{
    // A function-local static, so the hooks exist before first use, are shared by every preview
    // and last until they are reset.
    static PreviewDialogs d;
    return d;
}

// Literals in this file are UTF-8, including the non-ASCII captions.
QString S(const char *s) { return QString::fromUtf8(s); }

}  // namespace

void setPreviewDialogs(const PreviewDialogs &dialogs) { injected() = dialogs; }
void resetPreviewDialogs() { injected() = PreviewDialogs(); }

// One page drawn at the preview's zoom.
class PageView : public QWidget {
public:
    explicit PageView(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("pgvPage")); }
    // The widget is the zoomed page plus Pad on every side: a 794x1123 page at 0.5 becomes
    // 421x585, since int() truncates 561.5. A null report or an out-of-range page gets a fixed
    // 400x300 for the message.
    void show(Report *r, int page, double zoom)
    {
        r_ = r;
        page_ = page;
        zoom_ = zoom;
        if (r_ && page_ >= 0 && page_ < r_->pageCount()) {
            const QSizeF s = r_->page(page_).size * zoom_;
            setFixedSize(int(s.width()) + 2 * Pad, int(s.height()) + 2 * Pad);
        } else {
            setFixedSize(400, 300);
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 128, 128));
        if (!r_ || page_ < 0 || page_ >= r_->pageCount()) {
            p.setPen(Qt::white);
            p.drawText(rect(), Qt::AlignCenter, S("报表没有内容"));
            return;
        }
        const QSizeF s = r_->page(page_).size * zoom_;
        const QRectF paper(Pad, Pad, s.width(), s.height());
        // The dark rectangle, offset by 3 pixels, shows as a shadow beside the paper.
        p.fillRect(paper.translated(3, 3), QColor(60, 60, 60));
        p.fillRect(paper, Qt::white);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // Translating before scaling keeps the padding in screen pixels, while the page is painted
        // in template units. The clip stops items outside the page from drawing over the grey
        // border.
        p.translate(Pad, Pad);
        p.scale(zoom_, zoom_);
        p.setClipRect(QRectF(QPointF(0, 0), r_->page(page_).size));
        r_->paintPage(page_, p);
    }

private:
    static constexpr int Pad = 12;
    Report *r_ = nullptr;
    int page_ = 0;
    double zoom_ = 1;
};

ReportPreview::ReportPreview(Report *report, QWidget *parent) : QDialog(parent), report_(report)
{
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(S("报表预览") + (report_->templ().name.isEmpty() ? QString() : QStringLiteral(" - ") + report_->templ().name));
    if (!report_->isPrepared())
        report_->prepare();
    auto *top = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    auto button = [&](const char *name, const char *caption, void (ReportPreview::*slot)()) {
        auto *b = new QPushButton(S(caption), this);
        b->setObjectName(QLatin1String(name));
        // Without auto-default, pressing Enter in the dialog does not click one of these buttons.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button("btnPrint", "打印", &ReportPreview::btnPrintClick);
    button("btnPdf", "PDF", &ReportPreview::btnPdfClick);
    button("btnImage", "图片", &ReportPreview::btnImageClick);
    button("btnCsv", "CSV", &ReportPreview::btnCsvClick);
    button("btnXlsx", "Excel", &ReportPreview::btnXlsxClick);
    button("btnRtf", "RTF", &ReportPreview::btnRtfClick);
    button("btnMail", "邮件", &ReportPreview::btnMailClick);
    bar->addSpacing(12);
    button("btnFirst", "首页", &ReportPreview::btnFirstClick);
    button("btnPrior", "上页", &ReportPreview::btnPriorClick);
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("lblPage"));
    bar->addWidget(pageLabel_);
    button("btnNext", "下页", &ReportPreview::btnNextClick);
    button("btnLast", "末页", &ReportPreview::btnLastClick);
    zoomBox_ = new QComboBox(this);
    zoomBox_->setObjectName(QStringLiteral("cbbZoom"));
    // Each entry holds its factor as item data, and index 2 is 100%. The index is set before the
    // connect, so no setZoom runs during construction; zoom_ already starts at 1.0.
    for (int z : {50, 75, 100, 125, 150, 200})
        zoomBox_->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    zoomBox_->setCurrentIndex(2);
    connect(zoomBox_, &QComboBox::currentIndexChanged, this, [this](int i) { setZoom(zoomBox_->itemData(i).toDouble()); });
    bar->addWidget(zoomBox_);
    bar->addStretch();
    button("btnClose", "关闭", &ReportPreview::reject);
    top->addLayout(bar);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("scrPages"));
    scroll_->setAlignment(Qt::AlignHCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    view_ = new PageView(scroll_);
    scroll_->setWidget(view_);
    top->addWidget(scroll_, 1);
    resize(900, 700);
    // This sizes the view and fills in the page label for the first time.
    showPage(0);
}

void ReportPreview::setZoom(double zoom)
{
    // Zoom is kept between 0.1 and 8.
    zoom_ = qBound(0.1, zoom, 8.0);
    view_->show(report_, page_, zoom_);
}

void ReportPreview::showPage(int index)
{
    // The index is clamped, so Next on the last page stays there. With no pages, the upper bound
    // is 0.
    page_ = qBound(0, index, qMax(0, report_->pageCount() - 1));
    view_->show(report_, page_, zoom_);
    updatePageLabel();
}

void ReportPreview::updatePageLabel()
{
    // An empty report shows page 0 of 0 rather than 1 of 0.
    pageLabel_->setText(S("第 %1 / %2 页").arg(report_->pageCount() ? page_ + 1 : 0).arg(report_->pageCount()));
}

QString ReportPreview::askFile(const QString &caption, const QString &filter, const QString &suffix)
{
    FileChooser::Request r;
    r.caption = caption;
    r.filter = filter;
    r.suffix = suffix;
    // The suggested name is the template name, or a fallback when it is empty, followed by the
    // suffix.
    r.selected = (report_->templ().name.isEmpty() ? S("报表") : report_->templ().name) + QLatin1Char('.') + suffix;
    return FileChooser::save(this, r);
}

void ReportPreview::exported(bool ok)
{
    if (!ok)
        Msg::error(report_->lastError());
}

void ReportPreview::btnPrintClick()
{
    if (report_->pageCount() == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    // Full-page mode places coordinates on the paper itself, which matches the zero margins that
    // print sets.
    printer.setFullPage(true);
    printer.setFromTo(1, report_->pageCount());
    bool go;
    if (injected().printSetup) {
        go = injected().printSetup(&printer, this);
    } else {
        QPrintDialog dlg(&printer, this);
        dlg.setMinMax(1, report_->pageCount());
        go = Modal::exec(&dlg) == QDialog::Accepted;
    }
    if (!go)
        return;
    // Only an explicit page range passes its bounds; otherwise 0 and 0 ask print for every page.
    const bool range = printer.printRange() == QPrinter::PageRange;
    if (!report_->print(&printer, range ? printer.fromPage() : 0, range ? printer.toPage() : 0))
        Msg::error(S("打印失败"));
}

void ReportPreview::btnPdfClick()
{
    const QString f = askFile(S("导出 PDF"), S("PDF 文件(*.pdf)"), QStringLiteral("pdf"));
    if (!f.isEmpty())
        exported(report_->exportPdf(f));
}

void ReportPreview::btnImageClick()
{
    const QString f = askFile(S("导出图片"), S("PNG 图片(*.png);;JPEG 图片(*.jpg *.jpeg)"), QStringLiteral("png"));
    if (!f.isEmpty())
        exported(report_->exportImages(f));
}

void ReportPreview::btnCsvClick()
{
    const QString f = askFile(S("导出 CSV"), S("CSV 文件(*.csv)"), QStringLiteral("csv"));
    if (!f.isEmpty())
        exported(report_->exportCsv(f));
}

void ReportPreview::btnXlsxClick()
{
    const QString f = askFile(S("导出 Excel"), S("Excel 文件(*.xlsx)"), QStringLiteral("xlsx"));
    if (!f.isEmpty())
        exported(report_->exportXlsx(f));
}

void ReportPreview::btnRtfClick()
{
    const QString f = askFile(S("导出 RTF"), S("RTF 文件(*.rtf)"), QStringLiteral("rtf"));
    if (!f.isEmpty())
        exported(report_->exportRtf(f));
}

namespace {

// The desktop's mail opener (xdg-email) attaches files; the mailto: scheme
// has no standard way to.
bool sendMailWith(const QString &pdf, const QString &subject)
{
    if (injected().sendMail)
        return injected().sendMail(pdf, subject);
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (opener.isEmpty())
        return false;
    // The result is only whether the mail program could be started.
    return QProcess::startDetached(opener, {QStringLiteral("--subject"), subject, QStringLiteral("--attach"), pdf});
}

}  // namespace

void ReportPreview::btnMailClick()
{
    // The PDF goes to the temporary directory, named after the template.
    const QString name = report_->templ().name.isEmpty() ? S("报表") : report_->templ().name;
    QString dir = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    // Only the characters of a plain file name: the template name is data.
    QString safe = name;
    // Path separators, reserved characters and whitespace become underscores: "Q1 a/b" becomes
    // "Q1_a_b".
    safe.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\s]")), QStringLiteral("_"));
    const QString pdf = QDir(dir).filePath(safe + QStringLiteral(".pdf"));
    if (!report_->exportPdf(pdf)) {
        exported(false);
        return;
    }
    if (sendMailWith(pdf, name))
        return;
    // No mail program takes attachments here: a new mail without it, and
    // the operator is told where the file is.
    QUrl url(QStringLiteral("mailto:"));
    // The subject is percent-encoded so spaces and non-ASCII characters in the name survive in the
    // URL.
    url.setQuery(QStringLiteral("subject=") + QString::fromUtf8(QUrl::toPercentEncoding(name)));
    if (injected().openUrl)
        injected().openUrl(url);
    else
        QDesktopServices::openUrl(url);
    Msg::info(S("报表已保存为 %1，请将它附加到邮件中发送。").arg(QDir::toNativeSeparators(pdf)));
}

void ShowReport(Report &report, QWidget *parent)
{
    // An empty template with an error means it could not be read, so only the error is shown.
    if (report.templ().isEmpty() && !report.lastError().isEmpty()) {
        Msg::error(report.lastError());
        return;
    }
    // Preparing here means the preview's constructor finds the report already prepared and skips
    // its own call.
    report.prepare();
    ReportPreview preview(&report, parent);
    Modal::exec(&preview);
}

}  // namespace Reports
