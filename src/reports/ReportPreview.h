#pragma once
// The report preview: pages at a chosen zoom, page navigation, printing and
// the exports (PDF, PNG/JPEG, CSV, Excel, RTF, mail). Opened through
// Modal::exec; the file and print dialogs can be replaced by tests.
#include "Report.h"

#include <QDialog>
#include <QUrl>
#include <functional>

class QComboBox;
class QLabel;
class QPrinter;
class QScrollArea;

namespace Reports {

struct PreviewDialogs {
    // Lets the operator set up the printer; false: cancelled.
    std::function<bool(QPrinter *printer, QWidget *parent)> printSetup;
    std::function<bool(const QUrl &url)> openUrl;
    // Opens a new mail with the file attached; false when no mail program
    // could take the attachment.
    std::function<bool(const QString &attachment, const QString &subject)> sendMail;
};
// Replaces the dialogs (tests); an empty member keeps the standard one.
void setPreviewDialogs(const PreviewDialogs &dialogs);
void resetPreviewDialogs();

class PageView;

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    // The report must outlive the window; it is prepared when it is not yet.
    explicit ReportPreview(Report *report, QWidget *parent = nullptr);

    Report *report() const { return report_; }
    int currentPage() const { return page_; }  // 0-based
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    void showPage(int index);

    void btnFirstClick() { showPage(0); }
    void btnPriorClick() { showPage(page_ - 1); }
    void btnNextClick() { showPage(page_ + 1); }
    void btnLastClick() { showPage(report_->pageCount() - 1); }
    void btnPrintClick();
    void btnPdfClick();
    void btnImageClick();
    void btnCsvClick();
    void btnXlsxClick();
    void btnRtfClick();
    void btnMailClick();

private:
    QString askFile(const QString &caption, const QString &filter, const QString &suffix);
    void exported(bool ok);
    void updatePageLabel();

    Report *report_;
    PageView *view_;
    QScrollArea *scroll_;
    QComboBox *zoomBox_;
    QLabel *pageLabel_;
    int page_ = 0;
    double zoom_ = 1.0;
};

// Prepares the report and shows it in the preview, modally; a template that
// could not be read shows its error instead.
void ShowReport(Report &report, QWidget *parent = nullptr);

}  // namespace Reports
