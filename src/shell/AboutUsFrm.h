#pragma once
// The About window: application title and picture. F1 reveals the hidden
// entries of the main menu.
#include <QDialog>

class QLabel;
class QPushButton;

class TfrmAboutUs : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAboutUs(QWidget *parent = nullptr);
    ~TfrmAboutUs() override;
    // Shows the current application title.
    void refreshTitle();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *lblTitle_;
    QLabel *imgAboutUs_;
    QPushButton *btnClose_;
};

// The single About window, made on first use (owned by the main window when
// there is one).
TfrmAboutUs *frmAboutUs();
