/*
 * A dialog that edits this workstation's cheque print offset. Its two spin boxes are loaded from
 * CheckPrint::offsetMm(), and they are written back through setOffsetMm only when OK is pressed;
 * Cancel closes without writing anything.
 */
#include "CheckOffsetFrm.h"

#include "CheckPrint.h"
#include "widgets/MessageBoxes.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmCheckOffset::TfrmCheckOffset(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCheckOffset"));
    setWindowTitle(QStringLiteral("票据打印偏移"));
    auto box = [this](const char *name) {
        auto *b = new QDoubleSpinBox(this);
        b->setObjectName(QLatin1String(name));
        // The range matches the clamp in CheckPrint, ±kMaxOffsetMm, in steps of 0.5 shown to one
        // decimal.
        b->setRange(-CheckPrint::kMaxOffsetMm, CheckPrint::kMaxOffsetMm);
        b->setDecimals(1);
        b->setSingleStep(0.5);
        b->setSuffix(QStringLiteral(" 毫米"));
        return b;
    };
    edtOffsetX_ = box("edtOffsetX");
    edtOffsetY_ = box("edtOffsetY");
    // Loaded after the range is set, and CheckPrint already clamps what it reads, so the stored
    // value fits the boxes.
    const QPointF now = CheckPrint::offsetMm();
    edtOffsetX_->setValue(now.x());
    edtOffsetY_->setValue(now.y());
    auto *note = new QLabel(QStringLiteral("本设置只对本机有效。先用白纸试打一张，与空白支票叠放对照：\n"
                                           "内容偏左或偏上时填正数，偏右或偏下时填负数。"),
                            this);
    note->setObjectName(QStringLiteral("lblOffsetNote"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("向右移动："), edtOffsetX_);
    form->addRow(QStringLiteral("向下移动："), edtOffsetY_);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("确定 &O"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    QPushButton *cancel = buttons->addButton(QStringLiteral("取消 &C"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(ok, &QPushButton::clicked, this, &TfrmCheckOffset::btnOkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *v = new QVBoxLayout(this);
    v->addWidget(note);
    v->addLayout(form);
    v->addWidget(buttons);
}

void TfrmCheckOffset::btnOkClick()
{
    // Saved before accept(), so the offset is already in the settings when the modal exec returns.
    CheckPrint::setOffsetMm(QPointF(edtOffsetX_->value(), edtOffsetY_->value()));
    accept();
}

void TfrmCheckOffset::showModal()
{
    // A parentless dialog on the stack, destroyed when Modal::exec returns; Entries registers this
    // function as the action actCheckOffset.
    TfrmCheckOffset d;
    Modal::exec(&d);
}
